// Texts as the host program prints them: one line each, so that a reader can split the
// output at line ends and undo the escapes.
#pragma once
#include <string>

#include "host/string.h"

namespace host {

// The text in UTF-8 with a line break (LF, or CR LF) written as \n, a lone CR as \r, a tab
// as \t, a backslash as \\, any other control character U+0000-U+001F and U+007F as \xHH and
// U+0080-U+009F as \uHHHH, and a byte of a file name that is no UTF-8 (a lone
// U+DC80..U+DCFF, String::FromFileBytes) as \xHH. With a quote character given, that character
// is also written with a backslash before it (for texts printed between quotes that are read
// back).
std::string OneLineText(const String& text, char quote = '\0');

// The text between double quotes, its own quotes escaped, so that it reads back whole.
std::string QuotedText(const String& text);

}  // namespace host
