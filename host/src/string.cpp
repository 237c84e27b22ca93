// The host's text type: conversions between 16-bit characters, 8-bit text and numbers.
#include "host/string.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace host {

namespace {

// Used for ill-formed UTF-8 when bytes are not kept, and for lone surrogates when encoding.
constexpr char16_t kReplacement = 0xFFFD;

bool IsHighSurrogate(UInt32 c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(UInt32 c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
// Space plus the control characters 0x09 to 0x0D: tab, line feed, vertical tab, form feed and
// carriage return.
bool IsSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// Code points above the BMP become a surrogate pair. Example: U+1F600 minus 0x10000 is 0xF600;
// 0xF600 >> 10 = 0x3D gives the high half 0xD83D, and 0xF600 & 0x3FF = 0x200 gives the low half
// 0xDE00.
void AppendCodePoint(std::u16string* out, UInt32 cp) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out->push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out->push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out->push_back(static_cast<char16_t>(cp));
  }
}

// A byte of a file name that is no UTF-8 stands as one of these lone low surrogates, which
// UTF-8 cannot encode, so that it turns back into the same byte.
constexpr char16_t kEscapedByteBase = 0xDC00;
// The high bit lies outside every Unicode code point, so Utf8Length and PutUtf8 can tell a raw
// byte from a real character.
constexpr UInt32 kEscapedByteFlag = 0x80000000u;  // a walked "code point" that is one raw byte

// Only U+DC80..U+DCFF, because every escaped byte is at least 0x80; lone surrogates below that
// range are still replaced.
bool IsEscapedByte(UInt32 c) { return c >= kEscapedByteBase + 0x80 && c <= kEscapedByteBase + 0xFF; }

// Decodes UTF-8. An ill-formed sequence becomes one U+FFFD per maximal invalid part, or, when
// bytes are kept, each of its bytes its own U+DC80..U+DCFF.
std::u16string DecodeUtf8(const unsigned char* s, Int64 count, bool keepBytes) {
  std::u16string out;
  Int64 i = 0;
  while (i < count) {
    const unsigned char b = s[i];
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    int need = 0;
    UInt32 cp = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    // C0 and C1 are excluded because they could only start overlong encodings of ASCII.
    if (b >= 0xC2 && b <= 0xDF) {
      need = 1;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need = 2;
      cp = b & 0x0F;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;  // no encoded surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      need = 3;
      cp = b & 0x07;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
      out.push_back(keepBytes ? static_cast<char16_t>(kEscapedByteBase + b) : kReplacement);
      ++i;
      continue;
    }
    Int64 j = i + 1;
    bool ok = true;
    // A bad or missing byte breaks out before j advances, so it is not consumed and is read again
    // as the next lead. Example: E2 82 41 yields one U+FFFD for E2 82, then 'A'.
    for (int k = 0; k < need; ++k, ++j) {
      if (j >= count) {
        ok = false;
        break;
      }
      const unsigned char c = s[j];
      const unsigned char min = k == 0 ? lo : 0x80;
      const unsigned char max = k == 0 ? hi : 0xBF;
      if (c < min || c > max) {
        ok = false;
        break;
      }
      // Example: C3 A9 starts from cp = 3, and (3 << 6) | 0x29 = 0xE9.
      cp = (cp << 6) | (c & 0x3F);
    }
    if (ok) {
      AppendCodePoint(&out, cp);
    } else if (keepBytes) {
      // Emits the lead byte and the continuation bytes already accepted, one escape for each.
      for (Int64 k = i; k < j; ++k) out.push_back(static_cast<char16_t>(kEscapedByteBase + s[k]));
    } else {
      out.push_back(kReplacement);
    }
    i = j;
  }
  return out;
}

// Walks the text as code points: surrogate pairs combined, a lone U+DC80..U+DCFF as its byte
// (flagged), other lone surrogates as U+FFFD.
template <typename Fn>
void ForEachCodePoint(const std::u16string& chars, Fn fn) {
  const std::size_t n = chars.size();
  for (std::size_t i = 0; i < n; ++i) {
    UInt32 c = chars[i];
    // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high surrogate at the
    // end, or one not followed by a low surrogate, falls through to U+FFFD.
    if (IsHighSurrogate(c) && i + 1 < n && IsLowSurrogate(chars[i + 1])) {
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<UInt32>(chars[i + 1]) - 0xDC00);
      ++i;
    } else if (IsEscapedByte(c)) {
      c = kEscapedByteFlag | (c - kEscapedByteBase);
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      c = kReplacement;
    }
    // The walk stops as soon as fn returns false.
    if (!fn(c)) return;
  }
}

// Surrogates never reach this function as themselves, because ForEachCodePoint has already
// combined, flagged or replaced them.
int Utf8Length(UInt32 cp) {
  if (cp & kEscapedByteFlag) return 1;
  return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

// out must have room for Utf8Length(cp) bytes; a flagged byte writes exactly one.
void PutUtf8(UInt32 cp, char* out) {
  if (cp & kEscapedByteFlag) {
    out[0] = static_cast<char>(cp & 0xFF);
    return;
  }
  switch (Utf8Length(cp)) {
    case 1:
      out[0] = static_cast<char>(cp);
      break;
    case 2:
      out[0] = static_cast<char>(0xC0 | (cp >> 6));
      out[1] = static_cast<char>(0x80 | (cp & 0x3F));
      break;
    case 3:
      out[0] = static_cast<char>(0xE0 | (cp >> 12));
      out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out[2] = static_cast<char>(0x80 | (cp & 0x3F));
      break;
    default:
      out[0] = static_cast<char>(0xF0 | (cp >> 18));
      out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out[3] = static_cast<char>(0x80 | (cp & 0x3F));
      break;
  }
}

// Maps ASCII and Latin-1 à..þ to upper case, skipping ÷ (0xF7); ß and ÿ stay unchanged.
char16_t UpperOf(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);
  return c;
}

// Maps ASCII and Latin-1 À..Þ to lower case, skipping × (0xD7).
char16_t LowerOf(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
  return c;
}

}  // namespace

// Each byte becomes one character of the same value; a null pointer leaves the text empty.
String::String(const char* latin1) {
  if (!latin1) return;
  const auto* bytes = reinterpret_cast<const unsigned char*>(latin1);
  chars_.assign(bytes, bytes + std::strlen(latin1));
}

// Any encoding other than UTF-8 is read as one byte per character. A null pointer or a count of
// zero or less gives empty text.
String String::FromBytes(const char* bytes, Int64 count, Encoding enc) {
  String s;
  if (!bytes || count <= 0) return s;
  const auto* u = reinterpret_cast<const unsigned char*>(bytes);
  if (enc == Encoding::kUtf8) {
    s.chars_ = DecodeUtf8(u, count, false);
  } else {
    s.chars_.assign(u, u + count);
  }
  return s;
}

// Because ill-formed bytes are escaped rather than replaced, ToUtf8 turns this text back into the
// same bytes.
String String::FromFileBytes(const std::string& bytes) {
  String s;
  s.chars_ = DecodeUtf8(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<Int64>(bytes.size()), true);
  return s;
}

// 32 bytes hold any Int64; the widest value, the minimum, takes 20 characters.
String String::FromInt(Int64 value) {
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  return FromBytes(buf, res.ptr - buf);
}

// to_chars with fixed and no precision writes the shortest digits that round-trip, without an
// exponent; for example 1e20 becomes "100000000000000000000".
String String::FromFloat(Float value) {
  if (std::isnan(value)) return String("nan");
  if (std::isinf(value)) return String(value < 0 ? "-inf" : "inf");
  // The widest fixed form of a double (the smallest subnormal) needs about 330 characters.
  char buf[512];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  // If the buffer should still prove too small, the text "0" is returned.
  if (res.ec != std::errc()) return String("0");
  return FromBytes(buf, res.ptr - buf);
}

// An index out of range answers 0 rather than failing.
UInt16 String::At(Int32 index) const {
  if (index < 0 || index >= Length()) return 0;
  return chars_[static_cast<std::size_t>(index)];
}

// A negative start counts as 0, and a start past the end finds nothing. *pos is -1 when nothing is
// found. An empty what is found at start.
bool String::Find(const String& what, Int32* pos, Int32 start) const {
  if (start < 0) start = 0;
  std::size_t found = std::u16string::npos;
  if (start <= Length()) found = chars_.find(what.chars_, static_cast<std::size_t>(start));
  const bool ok = found != std::u16string::npos;
  if (pos) *pos = ok ? static_cast<Int32>(found) : -1;
  return ok;
}

void String::Insert(Int32 pos, const String& what) {
  // A position outside the text is clamped, so the insertion lands at the start or the end.
  pos = std::clamp(pos, 0, Length());
  chars_.insert(static_cast<std::size_t>(pos), what.chars_);
}

// Example: Sub(-2, 5) gives lo 0 and hi 3, which is the first three characters. A count of zero or
// less gives empty text.
String String::Sub(Int32 start, Int32 count) const {
  // 64-bit so that start + count cannot overflow.
  const Int64 lo = std::max<Int64>(start, 0);
  const Int64 hi = std::min<Int64>(static_cast<Int64>(start) + count, Length());
  String s;
  if (hi > lo) s.chars_ = chars_.substr(static_cast<std::size_t>(lo), static_cast<std::size_t>(hi - lo));
  return s;
}

// Compares raw 16-bit values, so characters above the BMP sort below U+E000..U+FFFF.
Int32 String::Compare(const String& other) const {
  const int c = chars_.compare(other.chars_);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Skips leading white space and an optional sign, then parses the longest numeric prefix and
// ignores the rest. No digits gives 0.0, and an "e" without digits is not part of the number, so
// "1e" parses as 1.
Float String::ToFloat() const {
  const std::size_t n = chars_.size();
  std::size_t i = 0;
  while (i < n && IsSpace(chars_[i])) ++i;
  bool negative = false;
  if (i < n && (chars_[i] == u'+' || chars_[i] == u'-')) negative = chars_[i++] == u'-';

  // The longest prefix of the form digits[.digits][e[sign]digits], as ASCII.
  std::string number;
  Int64 intDigits = 0;      // significant digits before the point
  Int64 leadingZeros = 0;   // zeros right after the point before the first significant digit
  bool seenSignificant = false;
  std::size_t mantissaDigits = 0;
  while (i < n && IsDigit(chars_[i])) {
    if (chars_[i] != u'0' || seenSignificant) {
      seenSignificant = true;
      ++intDigits;
    }
    number.push_back(static_cast<char>(chars_[i++]));
    ++mantissaDigits;
  }
  if (i < n && chars_[i] == u'.') {
    number.push_back('.');
    ++i;
    while (i < n && IsDigit(chars_[i])) {
      // Counts zeros after the point only until the first nonzero digit, so the magnitude reflects
      // values such as 0.001.
      if (!seenSignificant && chars_[i] == u'0') ++leadingZeros;
      if (chars_[i] != u'0') seenSignificant = true;
      number.push_back(static_cast<char>(chars_[i++]));
      ++mantissaDigits;
    }
  }
  if (mantissaDigits == 0) return 0.0;
  Int64 exponent = 0;
  if (i < n && (chars_[i] == u'e' || chars_[i] == u'E')) {
    std::size_t j = i + 1;
    bool expNegative = false;
    if (j < n && (chars_[j] == u'+' || chars_[j] == u'-')) expNegative = chars_[j++] == u'-';
    if (j < n && IsDigit(chars_[j])) {
      number.push_back('e');
      if (expNegative) number.push_back('-');
      while (j < n && IsDigit(chars_[j])) {
        number.push_back(static_cast<char>(chars_[j]));
        // The exponent is capped near 100000 so it cannot overflow; it is only used to pick
        // between infinity and zero.
        if (exponent < 100000) exponent = exponent * 10 + (chars_[j] - u'0');
        ++j;
      }
      if (expNegative) exponent = -exponent;
    }
  }

  Float value = 0.0;
  const auto res = std::from_chars(number.data(), number.data() + number.size(), value);
  if (res.ec == std::errc::result_out_of_range) {
    // Too large becomes infinity, too small becomes zero.
    const Int64 magnitude = exponent + (intDigits > 0 ? intDigits : -leadingZeros);
    value = magnitude > 0 ? std::numeric_limits<Float>::infinity() : 0.0;
  } else if (res.ec != std::errc()) {
    value = 0.0;
  }
  // The sign is applied last, so "-1e400" becomes negative infinity.
  return negative ? -value : value;
}

Int32 String::ToInt32() const {
  const std::size_t n = chars_.size();
  std::size_t i = 0;
  while (i < n && IsSpace(chars_[i])) ++i;
  bool negative = false;
  if (i < n && (chars_[i] == u'+' || chars_[i] == u'-')) negative = chars_[i++] == u'-';
  Int64 value = 0;
  const Int64 limit = negative ? -static_cast<Int64>(std::numeric_limits<Int32>::min())
                               : static_cast<Int64>(std::numeric_limits<Int32>::max());
  while (i < n && IsDigit(chars_[i])) {
    // Saturates at every step: "99999999999" gives 2147483647 and "-3000000000" gives -2147483648.
    // Parsing stops at the first non-digit, and no digits gives 0.
    value = std::min(value * 10 + (chars_[i++] - u'0'), limit);
  }
  return static_cast<Int32>(negative ? -value : value);
}

String String::ToUpper() const {
  String s(*this);
  std::transform(s.chars_.begin(), s.chars_.end(), s.chars_.begin(), UpperOf);
  return s;
}

String String::ToLower() const {
  String s(*this);
  std::transform(s.chars_.begin(), s.chars_.end(), s.chars_.begin(), LowerOf);
  return s;
}

// Other encodings count one byte per character. The UTF-8 total is capped at the Int32 maximum.
Int32 String::EncodedLength(Encoding enc) const {
  if (enc != Encoding::kUtf8) return Length();
  Int64 total = 0;
  ForEachCodePoint(chars_, [&total](UInt32 cp) {
    total += Utf8Length(cp);
    return true;
  });
  return static_cast<Int32>(std::min<Int64>(total, std::numeric_limits<Int32>::max()));
}

// size includes the terminating NUL, so at most size - 1 bytes are written. The result is always
// terminated when buffer is non-null and size is positive. Other encodings keep only the low 8
// bits of each character.
void String::Encode(char* buffer, Int32 size, Encoding enc) const {
  if (!buffer || size <= 0) return;
  const Int32 room = size - 1;
  Int32 used = 0;
  if (enc != Encoding::kUtf8) {
    for (; used < room && used < Length(); ++used) {
      buffer[used] = static_cast<char>(chars_[static_cast<std::size_t>(used)] & 0xFF);
    }
  } else {
    ForEachCodePoint(chars_, [&](UInt32 cp) {
      const int len = Utf8Length(cp);
      // Example: with room 3 and the text "aé€", 'a' and 'é' fill 3 bytes, '€' needs 3 more and is
      // dropped, and the buffer holds "aé" plus NUL.
      if (used + len > room) return false;  // never split a sequence
      PutUtf8(cp, buffer + used);
      used += len;
      return true;
    });
  }
  buffer[used] = '\0';
}

std::string String::ToUtf8() const {
  std::string out;
  // One byte per character is a lower bound; text that is not ASCII grows past it.
  out.reserve(chars_.size());
  ForEachCodePoint(chars_, [&out](UInt32 cp) {
    char buf[4];
    PutUtf8(cp, buf);
    out.append(buf, static_cast<std::size_t>(Utf8Length(cp)));
    return true;
  });
  return out;
}

std::string String::ToLatin1() const {
  std::string out(chars_.size(), '\0');
  // Keeps only the low 8 bits, so characters above U+00FF turn into unrelated bytes.
  for (std::size_t i = 0; i < chars_.size(); ++i) out[i] = static_cast<char>(chars_[i] & 0xFF);
  return out;
}

}  // namespace host
