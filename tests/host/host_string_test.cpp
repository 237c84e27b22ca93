// The host's String: bounds, number conversions, encodings, case and the one-line form.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "host/filename.h"
#include "host/one_line_text.h"
#include "host/string.h"

namespace {

using host::Encoding;
using host::Int32;
using host::String;

String U16(const std::u16string& s) { return String(s); }

// Sub keeps only the part of [start, start + count) that lies inside 0..Length() and answers the
// empty string when nothing is left, whatever the signs or sizes of the arguments.
TEST(StringBounds, SubKeepsOnlyWhatLiesInside) {
  const String text("abcdef");
  struct Case {
    Int32 start, count;
    const char* expected;
  };
  // Worked cases: {-2, 4} covers -2..2, and clipping gives 0..2, which is "ab". {INT_MIN, INT_MAX}
  // ends at -1, so it gives nothing. {1, INT_MAX} must still give "bcdef", so the end cannot be
  // computed as a plain 32-bit sum: 1 + INT_MAX would wrap negative and select nothing.
  const Case cases[] = {
      {2, 3, "cde"},   {0, 6, "abcdef"}, {-2, 4, "ab"},     {4, 10, "ef"},  {6, 1, ""},
      {10, 2, ""},     {3, -1, ""},      {-5, -1, ""},      {0, 0, ""},     {INT_MAX, INT_MAX, ""},
      {1, INT_MAX, "bcdef"}, {INT_MIN, INT_MAX, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text.Sub(c.start, c.count), String(c.expected)) << c.start << "," << c.count;
  }
  // A negative start counts as 0, so the whole text comes back. A start past the end gives the
  // empty string.
  EXPECT_EQ(text.From(-1), text);
  EXPECT_EQ(text.From(9), String());
}

TEST(StringBounds, AtAnswersZeroOutside) {
  const String text("ab");
  EXPECT_EQ(text.At(0), 'a');
  EXPECT_EQ(text.At(1), 'b');
  // At answers 0 for any index outside the text, on both sides and on the empty string, so a
  // caller can read one past the end without checking the length first.
  EXPECT_EQ(text.At(2), 0);
  EXPECT_EQ(text.At(-1), 0);
  EXPECT_EQ(String().At(0), 0);
}

TEST(StringBounds, FindGivesFlagAndPosition) {
  const String text("a,b,c");
  struct Case {
    const char* what;
    Int32 start;
    bool found;
    Int32 pos;
  };
  // Find returns whether it found the text and writes the position, or -1 when it did not. A
  // negative start counts as 0, so {",", -3} finds 1. A start past the end finds nothing. "c,"
  // fails because the text ends in 'c'.
  const Case cases[] = {
      {",", 0, true, 1}, {",", 2, true, 3},  {",", 4, false, -1}, {",", -3, true, 1},
      {",", 100, false, -1}, {"x", 0, false, -1}, {"b,c", 0, true, 2}, {"c,", 0, false, -1},
  };
  for (const Case& c : cases) {
    // The preset 99 proves that Find writes the position on a miss too, not only on a hit.
    Int32 pos = 99;
    EXPECT_EQ(text.Find(String(c.what), &pos, c.start), c.found) << c.what << " from " << c.start;
    EXPECT_EQ(pos, c.pos) << c.what << " from " << c.start;
  }
}

TEST(StringEdit, InsertClampsAndCompareGivesSign) {
  // Insert clamps its position into 0..Length(). Trace: "bd" becomes "bcd", then "abcd", then
  // "abcde". The position 100 appends to give "abcdef", and -4 puts '>' in front.
  String s("bd");
  s.Insert(1, String("c"));
  s.Insert(0, String("a"));
  s.Insert(s.Length(), String("e"));
  s.Insert(100, String("f"));
  s.Insert(-4, String(">"));
  EXPECT_EQ(s, String(">abcdef"));

  // Compare answers only a sign, so the checks use less and greater rather than -1 and 1. A proper
  // prefix sorts first, and upper and lower case differ.
  EXPECT_EQ(String("abc").Compare(String("abc")), 0);
  EXPECT_LT(String("abc").Compare(String("abd")), 0);
  EXPECT_GT(String("abd").Compare(String("abc")), 0);
  EXPECT_LT(String("ab").Compare(String("abc")), 0);
  EXPECT_NE(String("Paris").Compare(String("paris")), 0);
}

TEST(StringNumbers, ToFloatReadsTheLongestNumberPrefix) {
  struct Case {
    const char* text;
    double expected;
  };
  // ToFloat skips leading spaces and reads the longest prefix that forms a number. "1e" and "1e+"
  // stop before the incomplete exponent and give 1. "-.e5" has no digit at all, so it gives 0, as
  // do "- 5" (a space after the sign) and ":30". "1e-400" underflows to 0.
  const Case cases[] = {
      {"48.8566", 48.8566}, {"  -2.3522", -2.3522}, {"+7", 7.0},   {".5", 0.5},      {"5.", 5.0},
      {"1e3", 1000.0},      {"2.5E-1x", 0.25},      {"1e", 1.0},   {"1e+", 1.0},     {"12abc", 12.0},
      {"51", 51.0},         {"23.5", 23.5},         {"", 0.0},     {"abc", 0.0},     {"+", 0.0},
      {"-", 0.0},           {".", 0.0},             {"-.e5", 0.0}, {"- 5", 0.0},     {":30", 0.0},
      {"0.000", 0.0},       {"1e-400", 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(String(c.text).ToFloat(), c.expected) << '"' << c.text << '"';
  }
  // Values that overflow become infinity and keep their sign.
  EXPECT_TRUE(std::isinf(String("1e999").ToFloat()));
  EXPECT_LT(String("-1e999").ToFloat(), 0.0);
  // Digits beyond the ASCII range are not digits.
  EXPECT_DOUBLE_EQ(U16(u"\uFF11").ToFloat(), 0.0);
}

TEST(StringNumbers, ToInt32ReadsADecimalPrefixAndSaturates) {
  struct Case {
    const char* text;
    Int32 expected;
  };
  // ToInt32 reads decimal digits only and stops at '.', so "3.9" gives 3. Values outside 32 bits
  // saturate: "2147483648", one past INT_MAX, gives INT_MAX.
  const Case cases[] = {
      {"42", 42},     {" -7x", -7},       {"+3", 3},       {"3.9", 3},       {"abc", 0},
      {"", 0},        {"-", 0},           {"99999999999", INT_MAX},           {"-99999999999", INT_MIN},
      {"2147483647", INT_MAX},            {"-2147483648", INT_MIN},           {"2147483648", INT_MAX},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(String(c.text).ToInt32(), c.expected) << '"' << c.text << '"';
  }
}

TEST(StringNumbers, FromFloatHasNoExponentForm) {
  struct Case {
    double value;
    const char* expected;
  };
  // FromFloat never writes an exponent. 1e20 comes out as all 21 digits, and 1e-7 as 0.0000001.
  // Trailing zeros and a bare point are dropped, so 100.0 is "100".
  const Case cases[] = {
      {1e20, "100000000000000000000"}, {1e-7, "0.0000001"}, {0.5, "0.5"}, {-2.25, "-2.25"},
      {100.0, "100"},                  {0.0, "0"},          {48.8566, "48.8566"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(String::FromFloat(c.value), String(c.expected)) << c.value;
  }
  // For the extremes the text must hold no 'e' and still read back exactly. 1e300 needs 301
  // digits, and 5e-324 needs hundreds of leading zeros after the point.
  for (double v : {1e300, -1e300, 5e-324, std::numeric_limits<double>::max(), 123456789.125}) {
    const String text = String::FromFloat(v);
    Int32 pos = 0;
    EXPECT_FALSE(text.Find(String("e"), &pos)) << text.ToUtf8();
    EXPECT_EQ(text.ToFloat(), v) << text.ToUtf8();  // the automatic digits round-trip
  }
  // Values that are not finite get plain names, with a minus sign only for negative infinity.
  EXPECT_EQ(String::FromFloat(std::nan("")), String("nan"));
  EXPECT_EQ(String::FromFloat(std::numeric_limits<double>::infinity()), String("inf"));
  EXPECT_EQ(String::FromFloat(-std::numeric_limits<double>::infinity()), String("-inf"));
}

TEST(StringNumbers, FromIntIsPlainDecimal) {
  EXPECT_EQ(String::FromInt(0), String("0"));
  EXPECT_EQ(String::FromInt(48), String("48"));
  EXPECT_EQ(String::FromInt(-74), String("-74"));
  // The lowest Int64 has no positive partner, so a plain negation before printing would overflow.
  // This case checks that its digits still come out right.
  EXPECT_EQ(String::FromInt(std::numeric_limits<host::Int64>::min()), String("-9223372036854775808"));
}

TEST(StringEncoding, Latin1KeepsEachByteAndTheLowEightBits) {
  std::string all;
  // Bytes start at 1 because a zero byte would end the C string handed to the constructor.
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  const String s(all.c_str());
  // A length of 255 shows that the char* constructor makes one character of each byte.
  ASSERT_EQ(s.Length(), 255);
  EXPECT_EQ(s.At(232), 233);  // byte 233 (é) is character 233
  EXPECT_EQ(s.ToLatin1(), all);
  EXPECT_EQ(s.EncodedLength(Encoding::kLatin1), 255);

  const String wide = U16(u"x\u0141\u00E9");  // code 321 keeps its low eight bits: 65
  EXPECT_EQ(wide.ToLatin1(), std::string("xA\xE9"));
  char buf[8];
  // The '#' fill shows that Encode writes the terminating zero right after the three bytes.
  std::memset(buf, '#', sizeof buf);
  wide.Encode(buf, sizeof buf, Encoding::kLatin1);
  EXPECT_STREQ(buf, "xA\xE9");

  const std::string bytes("a\0b", 3);  // FromBytes takes a count, zero bytes included
  EXPECT_EQ(String::FromBytes(bytes.data(), 3).Length(), 3);
  // A null pointer or a negative count both give the empty string rather than a read.
  EXPECT_EQ(String::FromBytes(nullptr, 5).Length(), 0);
  EXPECT_EQ(String::FromBytes("abc", -1).Length(), 0);
}

TEST(StringEncoding, Utf8RoundTripsAndCombinesSurrogatePairs) {
  const std::string utf8 = "Z\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // Z, é, €, U+1F600
  const String s = String::FromUtf8(utf8);
  // Four characters take five UTF-16 units: U+1F600 is stored as the pair 0xD83D 0xDE00, checked
  // at indexes 3 and 4.
  ASSERT_EQ(s.Length(), 5);
  EXPECT_EQ(s.At(1), 0xE9);
  EXPECT_EQ(s.At(2), 0x20AC);
  EXPECT_EQ(s.At(3), 0xD83D);
  EXPECT_EQ(s.At(4), 0xDE00);
  EXPECT_EQ(s.ToUtf8(), utf8);
  // 1 + 2 + 3 + 4 = 10 bytes. EncodedLength does not count the terminating zero, so Encode needs
  // the 11-byte buffer below.
  EXPECT_EQ(s.EncodedLength(Encoding::kUtf8), 10);

  std::string buf(11, '#');
  s.Encode(buf.data(), 11, Encoding::kUtf8);
  EXPECT_EQ(buf, utf8 + '\0');
}

TEST(StringEncoding, Utf8BadInputBecomesReplacementCharacters) {
  struct Case {
    std::string bytes;
    std::u16string expected;
  };
  // An invalid lead byte or an overlong, surrogate or too-high sequence gives one U+FFFD per byte.
  // A sequence cut short gives a single U+FFFD for the whole cut part, so "\xE2\x82" gives one. An
  // ASCII byte after a bad lead is kept, not swallowed.
  const Case cases[] = {
      {"\xFF" "a", u"\uFFFDa"},
      {"a\xC3", u"a\uFFFD"},                    // cut off at the end: never read beyond the count
      {"\xE2\x82", u"\uFFFD"},
      {"\xC0\xAF", u"\uFFFD\uFFFD"},            // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xC3" "A", u"\uFFFDA"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(String::FromUtf8(c.bytes).Chars(), c.expected);
  }
  // The count bounds the read even when the bytes after it would complete a sequence.
  EXPECT_EQ(String::FromBytes("\xC3\xA9", 1, Encoding::kUtf8).Chars(), u"\uFFFD");

  // Lone surrogates have no UTF-8 form, so each one is written as U+FFFD (three bytes): 3 + 1 + 3
  // = 7.
  const String lone = U16(std::u16string(1, static_cast<char16_t>(0xD800)) + u"x" +
                          std::u16string(1, static_cast<char16_t>(0xDC00)));
  EXPECT_EQ(lone.ToUtf8(), "\xEF\xBF\xBDx\xEF\xBF\xBD");
  EXPECT_EQ(lone.EncodedLength(Encoding::kUtf8), 7);
}

// A file name's bytes that are no UTF-8 stand as U+DC80..U+DCFF in the host string and come
// back as the same bytes through every UTF-8 conversion and through a Filename.
TEST(FileNameBytes, EachByteOutsideUtf8IsKeptAndComesBack) {
  // Each case checks the whole chain: the characters, ToUtf8, the byte count, Encode into a buffer
  // of exactly the bytes plus the zero, and the same bytes through Filename. A valid three-byte
  // encoding of U+DC80 is itself kept as three bytes, so a real character never reads back as a
  // kept byte.
  struct Case {
    std::string bytes;
    std::u16string expected;
  };
  const Case cases[] = {
      {"caf\xE9", u"caf\xDCE9"},                          // Latin-1 é
      {"caf\xC3\xA9", u"caf\u00E9"},                      // UTF-8 é stays a letter
      {"\xFF" "a\x80", u"\xDCFF" "a\xDC80"},
      {"a\xC3", u"a\xDCC3"},                              // cut off at the end
      {"\xE2\x82" "b", u"\xDCE2\xDC82" "b"},             // each byte of a cut sequence
      {"\xC0\xAF", u"\xDCC0\xDCAF"},                      // overlong
      {"\xED\xB2\x80", u"\xDCED\xDCB2\xDC80"},            // U+DC80 encoded: not a kept byte
      {"\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},  // above U+10FFFF
      {"\xF0\x90\x82\x80", u"\xD800\xDC80"},              // U+10080: a pair, not a kept byte
      {"\n\x01", u"\n\x01"},                              // ASCII is never a kept byte
  };
  for (const Case& c : cases) {
    const String s = String::FromFileBytes(c.bytes);
    EXPECT_EQ(s.Chars(), c.expected) << c.bytes;
    EXPECT_EQ(s.ToUtf8(), c.bytes);
    EXPECT_EQ(s.EncodedLength(Encoding::kUtf8), static_cast<Int32>(c.bytes.size())) << c.bytes;
    // One byte more than the text holds the terminating zero. A shorter buffer would make Encode
    // drop whole sequences, as the Encode test below shows.
    std::string encoded(c.bytes.size() + 1, '#');
    s.Encode(encoded.data(), static_cast<Int32>(encoded.size()), Encoding::kUtf8);
    EXPECT_EQ(encoded, c.bytes + '\0');
    EXPECT_EQ(host::Filename(host::Filename(c.bytes).ToString()).Path(), c.bytes);
  }
}

TEST(FileNameBytes, AnyBytesRoundTrip) {
  auto expectRoundTrip = [](const std::string& bytes) {
    const String s = String::FromFileBytes(bytes);
    ASSERT_EQ(s.ToUtf8(), bytes);
    ASSERT_EQ(s.EncodedLength(Encoding::kUtf8), static_cast<Int32>(bytes.size()));
  };
  // Every two-byte string, 65536 in all, covers each pairing of lead, continuation and ASCII
  // bytes.
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) expectRoundTrip({static_cast<char>(a), static_cast<char>(b)});
  }
  // Strings of bytes around the UTF-8 lead and continuation ranges, from a fixed seed.
  const unsigned char pool[] = {'a', 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC2, 0xDF,
                                0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
  // A linear congruential generator with a fixed seed makes any failure repeat on every run. The
  // high bits (state >> 16) are used because the low bits of such a generator cycle quickly. A
  // length of n % 9 gives 0 to 8 bytes, which is room for two four-byte sequences.
  unsigned state = 12345;
  for (int n = 0; n < 20000; ++n) {
    std::string bytes;
    for (int len = n % 9; len > 0; --len) {
      state = state * 1103515245u + 12345u;
      bytes.push_back(static_cast<char>(pool[(state >> 16) % sizeof pool]));
    }
    expectRoundTrip(bytes);
  }
}

TEST(StringEncoding, EncodeStopsBeforeTheBufferEndsAndNeverSplitsASequence) {
  const String s = String::FromUtf8("a\xE2\x82\xAC" "b");  // a € b: 1 + 3 + 1 bytes
  struct Case {
    Int32 size;
    std::string expected;
  };
  // Encode keeps one byte for the terminating zero and writes only whole sequences. With size 4
  // there is room for 3 bytes, but "a" plus the euro sign needs 4, so the output stops at "a".
  // Size 5 fits the 4 bytes and the zero.
  const Case cases[] = {{1, ""}, {2, "a"}, {4, "a"}, {5, "a\xE2\x82\xAC"}, {6, "a\xE2\x82\xAC" "b"}};
  for (const Case& c : cases) {
    char buf[16];
    std::memset(buf, '#', sizeof buf);
    s.Encode(buf, c.size, Encoding::kUtf8);
    EXPECT_STREQ(buf, c.expected.c_str()) << c.size;
    // The byte at index size is just past the buffer that Encode was given, so it must still be
    // '#'.
    EXPECT_EQ(buf[c.size], '#') << "wrote past the buffer of " << c.size;
  }
  char untouched = '#';
  // A size of 0 leaves no room even for the zero, so nothing is written.
  s.Encode(&untouched, 0, Encoding::kUtf8);
  EXPECT_EQ(untouched, '#');
  char small[3] = {'#', '#', '#'};
  // Latin-1 follows the same rule: a size of 2 holds "a" and the zero.
  String("abcdef").Encode(small, 2, Encoding::kLatin1);
  EXPECT_STREQ(small, "a");
  EXPECT_EQ(small[2], '#');
}

TEST(StringCase, AsciiAndLatin1Letters) {
  // ToUpper and ToLower map ASCII letters and the Latin-1 letters that have a one-character
  // partner, and leave digits and spaces alone.
  EXPECT_EQ(String("fr").ToUpper(), String("FR"));
  EXPECT_EQ(String("\xE9").ToUpper(), String("\xC9"));  // é -> É
  EXPECT_EQ(String("Paris 75\xE9").ToUpper(), String("PARIS 75\xC9"));
  EXPECT_EQ(String("GB \xC0\xDE").ToLower(), String("gb \xE0\xFE"));
  // ÷, ×, ß and ÿ have no single-character partner here.
  EXPECT_EQ(String("\xF7\xDF\xFF").ToUpper(), String("\xF7\xDF\xFF"));
  EXPECT_EQ(String("\xD7").ToLower(), String("\xD7"));
  // U+0141 lies outside Latin-1 and is left unchanged by ToLower.
  EXPECT_EQ(U16(u"\u0141").ToLower(), U16(u"\u0141"));
}

TEST(StringOneLine, EscapesBackslashesAndControlsAndKeepsEverythingElse) {
  struct Case {
    std::u16string text;
    char quote;
    std::string expected;
  };
  const Case cases[] = {
      {u"plain text, \"quoted\" and #1", '\0', "plain text, \"quoted\" and #1"},
      {u"a\nb\r\nc", '\0', "a\\nb\\nc"},
      {u"a\rb\r\r\n", '\0', "a\\rb\\r\\n"},
      {u"tab\there", '\0', "tab\\there"},
      {u"C:\\dir\\n", '\0', "C:\\\\dir\\\\n"},
      {std::u16string{u'\0', u'\x01', u'\x1B', u'\x1F', u'\x7F'}, '\0', "\\x00\\x01\\x1B\\x1F\\x7F"},
      {u"\u0080\u0085\u009F", '\0', "\\u0080\\u0085\\u009F"},
      {u"\u00A0\u00E9\u20AC~ ", '\0', "\xC2\xA0\xC3\xA9\xE2\x82\xAC~ "},
      {u"say \"hi\\\"", '"', "say \\\"hi\\\\\\\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::OneLineText(U16(c.text), c.quote), c.expected) << c.expected;
  }
}

TEST(StringOneLine, BytesOfAFileNameThatAreNoUtf8ShowAsHex) {
  struct Case {
    std::string bytes;
    std::string expected;
  };
  const Case cases[] = {
      {"caf\xE9.json", "caf\\xE9.json"},
      {"\xC3\xA9\xE9", "\xC3\xA9\\xE9"},                 // é as UTF-8, then a lone byte
      {"a\xFF\nb\\\x80", "a\\xFF\\nb\\\\\\x80"},      // escapes around the byte stay
      {"\xC2\x85|\xC2", "\\u0085|\\xC2"},                   // a C1 control, a cut sequence
      {"\xF0\x90\x82\x80", "\xF0\x90\x82\x80"},           // U+10080 stays a character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::OneLineText(String::FromFileBytes(c.bytes)), c.expected) << c.expected;
  }
}

}  // namespace
