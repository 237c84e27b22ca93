// The host's text type: 16-bit characters, positions from 0.
#pragma once
#include <string>
#include <utility>

#include "host/types.h"

namespace host {

// Encodings for converting from and to 8-bit text.
enum class Encoding : Int32 {
  kLatin1 = 0,  // each byte one character; characters keep their low eight bits
  kUtf8 = 2,
};

class String {
 public:
  String() = default;
  // 8-bit text in encoding 0: each byte becomes one character.
  String(const char* latin1);  // NOLINT(google-explicit-constructor): literals read naturally
  explicit String(const std::u16string& chars) : chars_(chars) {}

  static String FromBytes(const char* bytes, Int64 count, Encoding enc = Encoding::kLatin1);
  static String FromUtf8(const std::string& utf8) { return FromBytes(utf8.data(), static_cast<Int64>(utf8.size()), Encoding::kUtf8); }
  // A file name's bytes: UTF-8, with each byte that is no part of it kept as the lone
  // surrogate U+DC80..U+DCFF ("surrogateescape"), which the UTF-8 conversions below turn back
  // into that byte, so that any name survives the trip.
  static String FromFileBytes(const std::string& bytes);
  static String FromInt(Int64 value);
  // Automatic digits, never the exponent form (like printf "%f" without trailing zeros).
  static String FromFloat(Float value);

  Int32 Length() const { return static_cast<Int32>(chars_.size()); }
  bool IsEmpty() const { return chars_.empty(); }
  // Character at index; 0 outside the text.
  UInt16 At(Int32 index) const;
  // Finds `what` at or after `start`; pos is -1 when absent.
  bool Find(const String& what, Int32* pos, Int32 start = 0) const;
  void Insert(Int32 pos, const String& what);
  void Append(const String& what) { chars_ += what.chars_; }
  void AppendChar(UInt16 c) { chars_.push_back(static_cast<char16_t>(c)); }
  // Only the part of [start, start+count) that lies inside the text; never reads beyond it.
  String Sub(Int32 start, Int32 count) const;
  // Everything from start to the end.
  String From(Int32 start) const { return Sub(start, Length() - start); }
  // 0 when equal, negative or positive by the first differing character.
  Int32 Compare(const String& other) const;

  // Unreadable text gives 0, no error.
  Float ToFloat() const;
  Int32 ToInt32() const;
  String ToUpper() const;
  String ToLower() const;

  // In UTF-8 below, a lone U+DC80..U+DCFF is its byte again (see FromFileBytes) and any other
  // lone surrogate is U+FFFD.

  // Length in the given 8-bit encoding (without terminator).
  Int32 EncodedLength(Encoding enc) const;
  // Writes at most size-1 bytes and a terminating zero.
  void Encode(char* buffer, Int32 size, Encoding enc) const;
  std::string ToUtf8() const;
  std::string ToLatin1() const;

  const std::u16string& Chars() const { return chars_; }

  bool operator==(const String& o) const { return chars_ == o.chars_; }
  bool operator!=(const String& o) const { return chars_ != o.chars_; }
  bool operator<(const String& o) const { return chars_ < o.chars_; }
  String& operator+=(const String& o) {
    chars_ += o.chars_;
    return *this;
  }
  // One block of the joint length; a temporary on the left lends its own.
  friend String operator+(const String& a, const String& b) {
    String s;
    s.chars_.reserve(a.chars_.size() + b.chars_.size());
    s.chars_ += a.chars_;
    s.chars_ += b.chars_;
    return s;
  }
  friend String operator+(String&& a, const String& b) {
    a.chars_ += b.chars_;
    return std::move(a);
  }

 private:
  std::u16string chars_;
};

struct StringHash {
  std::size_t operator()(const String& s) const { return std::hash<std::u16string>()(s.Chars()); }
};

}  // namespace host
