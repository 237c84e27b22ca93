#include "host/one_line_text.h"

#include <cstdio>

namespace host {

namespace {

// A lone U+DC80..U+DCFF: a byte of a file name that is no UTF-8 (String::FromFileBytes).
bool IsEscapedByte(const std::u16string& chars, std::size_t i) {
  const char16_t c = chars[i];
  return c >= 0xDC80 && c <= 0xDCFF && (i == 0 || chars[i - 1] < 0xD800 || chars[i - 1] > 0xDBFF);
}

void AppendHex(std::string* out, const char* format, unsigned value) {
  char hex[8];
  std::snprintf(hex, sizeof hex, format, value);
  *out += hex;
}

// Escapes a stretch of UTF-8 text.
void AppendOneLine(const std::string& utf8, char quote, std::string* out) {
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') {
      *out += "\\n";
      ++i;
    } else if (c == '\n') {
      *out += "\\n";
    } else if (c == '\r') {
      *out += "\\r";
    } else if (c == '\t') {
      *out += "\\t";
    } else if (c == '\\' || (quote != '\0' && c == static_cast<unsigned char>(quote))) {
      *out += '\\';
      *out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      AppendHex(out, "\\x%02X", c);
    } else if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
      // U+0080-U+009F, the C1 controls (a few readers take U+0085 as a line end).
      AppendHex(out, "\\u%04X", static_cast<unsigned char>(utf8[i + 1]));
      ++i;
    } else {
      *out += static_cast<char>(c);
    }
  }
}

}  // namespace

std::string OneLineText(const String& text, char quote) {
  const std::u16string& chars = text.Chars();
  std::string out;
  out.reserve(chars.size());
  std::size_t i = 0;
  while (i < chars.size() && !IsEscapedByte(chars, i)) ++i;
  if (i == chars.size()) {
    AppendOneLine(text.ToUtf8(), quote, &out);
    return out;
  }
  // The stretches between bytes of a file name that are no UTF-8, each such byte written
  // \xHH; a CR LF never spans one.
  std::size_t start = 0;
  for (; i <= chars.size(); ++i) {
    if (i < chars.size() && !IsEscapedByte(chars, i)) continue;
    if (i > start) AppendOneLine(String(chars.substr(start, i - start)).ToUtf8(), quote, &out);
    if (i < chars.size()) AppendHex(&out, "\\x%02X", static_cast<unsigned>(chars[i] - 0xDC00));
    start = i + 1;
  }
  return out;
}

std::string QuotedText(const String& text) { return "\"" + OneLineText(text, '"') + "\""; }

}  // namespace host
