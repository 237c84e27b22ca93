#include "host/one_line_text.h"

#include <cstdio>

namespace host {

std::string OneLineText(const String& text, char quote) {
  const std::string utf8 = text.ToUtf8();
  std::string out;
  out.reserve(utf8.size());
  char hex[8];
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') {
      out += "\\n";
      ++i;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\\' || (quote != '\0' && c == static_cast<unsigned char>(quote))) {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
      // U+0080-U+009F, the C1 controls (a few readers take U+0085 as a line end).
      std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned char>(utf8[i + 1]));
      out += hex;
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string QuotedText(const String& text) { return "\"" + OneLineText(text, '"') + "\""; }

}  // namespace host
