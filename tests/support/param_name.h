// Test names for parameters that are texts: the names ctest lists must be the same from build
// to build and may hold only letters, digits and underscores.
#pragma once
#include <cctype>
#include <cstdio>
#include <string>

namespace vtest {

// "+48:51:24" gives "Plus48_51_24", " 1" "Blank1", "abc" "abc"; a text that starts with a
// digit is named "Text" and the rest ("0.2" gives "Text0Dot2"), so that no name looks like a
// case numbered by its place. nullptr gives "Unset" and "" gives "Empty". Any other byte is
// written as "X" and two hexadecimal digits.
inline std::string TextParamName(const char* text) {
  if (!text) return "Unset";
  if (!*text) return "Empty";
  std::string name = std::isdigit(static_cast<unsigned char>(*text)) ? "Text" : "";
  for (const char* p = text; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    switch (c) {
      case '+': name += "Plus"; break;
      case '-': name += "Minus"; break;
      case ':': name += "_"; break;
      case '.': name += "Dot"; break;
      case ',': name += "Comma"; break;
      case ' ': name += "Blank"; break;
      default:
        if (std::isalnum(c)) {
          name += static_cast<char>(c);
        } else {
          char hex[4];
          std::snprintf(hex, sizeof hex, "X%02X", c);
          name += hex;
        }
    }
  }
  return name;
}

}  // namespace vtest
