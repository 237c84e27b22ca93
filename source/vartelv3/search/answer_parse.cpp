// The search service's answer read as places: each "<place" record's display name and
// coordinates, cut from between its attributes.
#include "vartelv3/search/answer_parse.h"

#include "host/feedback.h"
#include "vartelv3/search/answer_file.h"
#include "vartelv3/search/place_coordinates.h"

namespace vartel {

using host::Int32;
using host::Int64;
using host::String;

namespace {

// The service writes every place record on the third line.
constexpr int kRecordLine = 3;

// The third line of the answer, read as a text file is: each byte one character, lines ending
// at a line feed, which is dropped; empty when the answer has fewer lines.
String RecordLine(const std::string& answer) {
  size_t start = 0;
  for (int line = 1; line < kRecordLine; ++line) {
    const size_t end = answer.find('\n', start);
    if (end == std::string::npos) return String();
    start = end + 1;
  }
  const size_t end = answer.find('\n', start);
  const size_t length = (end == std::string::npos ? answer.size() : end) - start;
  return String::FromBytes(answer.data() + start, static_cast<Int64>(length), host::Encoding::kLatin1);
}

// The attributes of a record, each with its "=". A record reads
// <place ... lat="LAT" lon="LON" display_name="NAME" class="..." ...
// so each value ends one quote and one blank before the next attribute.
constexpr char kPlaceRecord[] = "<place";
constexpr char kDisplayName[] = "display_name=";
constexpr char kPlaceClass[] = "class=";
constexpr char kLatitude[] = "lat=";
constexpr char kLongitude[] = "lon=";

template <int N>
constexpr Int32 NameLength(const char (&)[N]) { return N - 1; }
// Where the value starts: past the name and the opening quote.
template <int N>
constexpr Int32 ValueStart(const char (&name)[N]) { return NameLength(name) + 1; }
// What lies between the attribute and the next besides the value: the name, both quotes and
// the blank.
template <int N>
constexpr Int32 ValueOverhead(const char (&name)[N]) { return NameLength(name) + 3; }
static_assert(ValueStart(kDisplayName) == 14 && ValueOverhead(kDisplayName) == 16, "display_name cut");
static_assert(ValueStart(kLatitude) == 5 && ValueOverhead(kLongitude) == 7, "coordinate cut");

// Longer than any number the service writes. A record whose lon or display_name comes only
// at the end of the line would otherwise give it a coordinate reaching there, and every such
// record its own copy: memory by the square of the line's length.
constexpr Int64 kLongestCoordinate = 64;

// The characters [start, start + count) when the cut lies inside the text and its length is
// neither negative nor above longest; otherwise the empty text. from and to are attribute
// positions, -1 when absent.
String Cut(const String& text, Int32 from, Int32 to, Int32 skip, Int32 drop, Int64 longest) {
  if (from < 0 || to < 0) return String();
  const Int64 start = Int64{from} + skip;
  const Int64 count = Int64{to} - from - drop;
  if (count < 0 || count > longest || start + count > text.Length()) return String();
  return text.Sub(static_cast<Int32>(start), static_cast<Int32>(count));
}

// Whether the value of the attribute at `at` (a name of nameLength characters with its "=")
// stands in quotes and is followed by one blank before the attribute at `next`. An unquoted
// value would be cut one character off at each end and could still read as a number.
bool IsQuotedValue(const String& text, Int32 at, Int32 nameLength, Int32 next) {
  if (at < 0 || next < at + nameLength + 3) return false;
  const host::UInt16 quote = text.At(at + nameLength);
  return (quote == '"' || quote == '\'') && text.At(next - 2) == quote && text.At(next - 1) == ' ';
}

// The service answers in UTF-8, while the line was read one character per byte. A byte
// sequence that is no UTF-8 becomes U+FFFD, one for each ill-formed part, and the rest of the
// text reads as before. Entities stay as written.
String DecodedUtf8(const String& bytes) { return String::FromUtf8(bytes.ToLatin1()); }

Int32 FindFrom(const String& text, const char* what, Int32 start) {
  Int32 pos = -1;
  text.Find(what, &pos, start);
  return pos;
}

// The first occurrence of a text at or after a start that only moves forward. The last
// answer still holds while it lies at or after the start, and an attribute missing from the
// rest of the line stays missing, so a long line of records that lack one is not searched to
// its end once per record.
class ForwardFinder {
 public:
  ForwardFinder(const String& text, const char* what) : text_(text), what_(what) {}
  Int32 From(Int32 start) {
    if (!searched_ || (found_ >= 0 && found_ < start)) found_ = FindFrom(text_, what_, start);
    searched_ = true;
    return found_;
  }

 private:
  const String& text_;
  const char* what_;
  bool searched_ = false;
  Int32 found_ = -1;
};

}  // namespace

void ShowNotFound(const String& country, const String& city) {
  host::MessageBox("Country - City not found: " + country + " - " + city);
}

bool ParseOsmAnswer(const std::string& answer, OsmPlaceArray& results, const String& country, const String& city) {
  FlushCityEntries(results);
  const String text = RecordLine(answer);

  Int32 record = FindFrom(text, kPlaceRecord, 0);
  bool offered = false;  // a record with a place, whether or not there was memory to keep it
  ForwardFinder displayName(text, kDisplayName);
  ForwardFinder placeClass(text, kPlaceClass);
  ForwardFinder latitude(text, kLatitude);
  ForwardFinder longitude(text, kLongitude);
  while (record >= 0) {
    const Int32 d = displayName.From(record);
    const Int32 c = placeClass.From(record);
    const Int32 a = latitude.From(record);
    const Int32 o = longitude.From(record);
    OsmPlace place;
    place.displayName = DecodedUtf8(Cut(text, d, c, ValueStart(kDisplayName), ValueOverhead(kDisplayName), text.Length()));
    place.longitude = Cut(text, o, d, ValueStart(kLongitude), ValueOverhead(kLongitude), kLongestCoordinate);
    place.latitude = Cut(text, a, o, ValueStart(kLatitude), ValueOverhead(kLatitude), kLongestCoordinate);
    // A record whose coordinates are no place on the earth is not offered.
    if (IsQuotedValue(text, a, NameLength(kLatitude), o) && IsQuotedValue(text, o, NameLength(kLongitude), d) && HasPlaceCoordinates(place)) {
      offered = true;
      AppendCityEntry(results, place);
    }
    // Without a class attribute there is no known end of this record: stop rather than
    // search from the start again.
    const Int32 next = c < 0 ? -1 : FindFrom(text, kPlaceRecord, c);
    record = next > record ? next : -1;
  }
  if (!offered) {
    ShowNotFound(country, city);
    return false;
  }
  return true;
}

bool ParseOsmResult(OsmPlaceArray& results, const String& country, const String& city) {
  // The answer file of another process's search may stand there by now: this process reads
  // what it stored itself.
  const std::string* answer = StoredAnswer(AnswerFile());
  if (answer) return ParseOsmAnswer(*answer, results, country, city);
  FlushCityEntries(results);
  return false;
}

}  // namespace vartel
