// The search service client. The answer travels through a file in the host's writable
// folder: the download writes it, the parse reads it back line by line.
#include "vartelv3/osm_client.h"

#include <curl/curl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/feedback.h"
#include "host/filename.h"
#include "host/memory.h"
#include "host/plainfile.h"
#include "vartelv3/place_coordinates.h"
#include "vartelv3/request_spacing.h"
#include "vartelv3/text_lines.h"

using host::Int32;
using host::Int64;

namespace {

constexpr char kDefaultBaseAddress[] = "http://nominatim.openstreetmap.org";
constexpr char kBaseAddressVariable[] = "VARTEL_SEARCH_URL";
constexpr char kConnectTimeoutVariable[] = "VARTEL_SEARCH_CONNECT_TIMEOUT";
constexpr char kStallTimeoutVariable[] = "VARTEL_SEARCH_STALL_TIMEOUT";
constexpr char kTotalTimeoutVariable[] = "VARTEL_SEARCH_TOTAL_TIMEOUT";
constexpr char kSpacingVariable[] = "VARTEL_SEARCH_INTERVAL";
// The public service allows one request a second from an application and blocks offenders.
constexpr std::chrono::seconds kDefaultSpacing{1};
constexpr long kDefaultTimeoutSeconds = 30;
// A real answer takes seconds and a few kilobytes; a server that trickles or floods must not
// hold the host or fill the disk.
constexpr long kDefaultTotalSeconds = 300;
constexpr Int64 kLargestAnswerBytes = Int64{16} << 20;
constexpr long kMaxRedirects = 5;
// The public service refuses requests that do not say who sends them.
constexpr char kUserAgent[] = "Vartel/3.0 (plug-in module)";
constexpr char kWebProtocols[] = "http,https";
// Longer than any number the service writes. A record whose lon or display_name comes only
// at the end of the line would otherwise give it a coordinate reaching there, and every such
// record its own copy: memory by the square of the line's length.
constexpr Int64 kLongestCoordinate = 64;

bool CurlReady() {
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

// The answer file; its folder is made on the way, and a failure shows when the file is used.
host::Filename AnswerFile() {
  const host::Filename folder = host::HostFolder(host::kFolderWritable) + host::Filename("vartelv3");
  host::CreateFolder(folder);
  return folder + host::Filename("vartelv3.tmp");
}

String BaseAddress() {
  const char* configured = std::getenv(kBaseAddressVariable);
  if (configured && *configured) return String::FromUtf8(configured);
  return String(kDefaultBaseAddress);
}

// A whole number of seconds above 0 from the environment; anything else keeps the default.
long SecondsFromEnvironment(const char* variable, long fallback = kDefaultTimeoutSeconds) {
  const char* text = std::getenv(variable);
  if (!text || !*text) return fallback;
  char* end = nullptr;
  errno = 0;
  const long seconds = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || seconds <= 0) return fallback;
  return seconds;
}

struct AnswerSink {
  std::FILE* file;
  Int64 written = 0;
};

// Writing less than handed over makes libcurl stop the transfer with an error.
size_t WriteToFile(char* data, size_t size, size_t count, void* sinkPointer) {
  auto* sink = static_cast<AnswerSink*>(sinkPointer);
  const Int64 bytes = static_cast<Int64>(size * count);
  if (sink->written + bytes > kLargestAnswerBytes) return 0;
  sink->written += bytes;
  return std::fwrite(data, size, count, sink->file);
}

// One GET of address, its body written to out. True when the final status is below 400;
// status is the final status, 0 when none came.
bool Get(const std::string& address, std::FILE* out, long* status) {
  CURL* curl = curl_easy_init();
  if (!curl) return false;
  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, kWebProtocols);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, kWebProtocols);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // A silent server must not hold the host for ever, nor a trickling one.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, SecondsFromEnvironment(kConnectTimeoutVariable));
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, SecondsFromEnvironment(kStallTimeoutVariable));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, SecondsFromEnvironment(kTotalTimeoutVariable, kDefaultTotalSeconds));
  AnswerSink sink{out};
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToFile);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);

  const CURLcode result = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, status);
  curl_easy_cleanup(curl);
  return result == CURLE_OK && *status > 0 && *status < 400;
}

// Every request of the module, from any dialog or run, shares one spacing.
RequestSpacing& SearchSpacing() {
  static RequestSpacing spacing(SteadyTimer());
  return spacing;
}

// Writes a new answer into a file beside answerPath and puts it in the answer's place only
// when write succeeded, so that a failure leaves the previous answer as it was.
template <typename Write>
bool ReplaceAnswer(const std::string& answerPath, Write write) {
  std::string pattern = answerPath + ".XXXXXX";
  std::vector<char> partPath(pattern.begin(), pattern.end());
  partPath.push_back('\0');
  const int fd = ::mkstemp(partPath.data());
  if (fd < 0) return false;
  ::fchmod(fd, 0644);  // as readable as a file the host writes
  std::FILE* part = ::fdopen(fd, "wb");
  if (!part) {
    ::close(fd);
    ::unlink(partPath.data());
    return false;
  }
  bool ok = write(part);
  if (std::fclose(part) != 0) ok = false;
  if (ok && std::rename(partPath.data(), answerPath.c_str()) != 0) ok = false;
  if (!ok) ::unlink(partPath.data());
  return ok;
}

bool DownloadInto(const std::string& address, const std::string& answerPath, long* status) {
  if (!CurlReady()) return false;
  return ReplaceAnswer(answerPath, [&](std::FILE* part) {
    SearchSpacing().WaitForTurn(SpacingFromText(std::getenv(kSpacingVariable), kDefaultSpacing));
    const bool ok = Get(address, part, status);
    SearchSpacing().RequestEnded();
    return ok;
  });
}

std::string PercentEncoded(const String& text) {
  const std::string bytes = text.ToUtf8();
  if (bytes.size() > static_cast<size_t>(INT_MAX) || !CurlReady()) return std::string();
  char* escaped = curl_easy_escape(nullptr, bytes.data(), static_cast<int>(bytes.size()));
  if (!escaped) return std::string();
  std::string out(escaped);
  curl_free(escaped);
  return out;
}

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

String BuildSearchQuery(const String& city, const String& country) {
  const std::string cityPart = PercentEncoded(city);
  const std::string countryPart = PercentEncoded(country);
  // An empty result stands for a text that could not be encoded; the download refuses it.
  if ((cityPart.empty() && !city.IsEmpty()) || (countryPart.empty() && !country.IsEmpty())) return String();
  return String::FromUtf8("city=" + cityPart + "&country=" + countryPart);
}

std::string ToCkString(const String& text) {
  const Int32 length = text.EncodedLength(host::Encoding::kUtf8);
  if (length < 0 || length == INT_MAX) return std::string();
  char* buffer = static_cast<char*>(host::Alloc(Int64{length} + 1));
  if (!buffer) return std::string();
  text.Encode(buffer, length + 1, host::Encoding::kUtf8);
  std::string out(buffer, static_cast<size_t>(length));
  host::Free(buffer);
  return out;
}

bool DownloadOsmResult(const String& query, bool verbose) {
  host::SetPointer(host::kPointerBusy);
  const host::Filename answer = AnswerFile();
  const String address = BaseAddress() + "/search?format=xml&" + query;
  if (verbose) host::ConsoleLine("urlstring: " + address);

  const std::string kitAddress = ToCkString(address);
  const std::string kitPath = ToCkString(answer.ToString());
  long status = 0;
  const bool stored =
      !query.IsEmpty() && !kitAddress.empty() && !kitPath.empty() && DownloadInto(kitAddress, kitPath, &status);
  if (stored) {
    if (verbose) host::ConsoleLine("Download ok");
    host::SetPointer(host::kPointerNormal);
    return true;
  }
  if (verbose) {
    host::ConsoleLine("Error download: ");
    // A refusal (403, 429) tells a blocked address apart from a lost connection.
    if (status >= 400) host::ConsoleLine("HTTP status: " + String::FromInt(status));
  }
  host::SetPointer(host::kPointerNormal);
  host::MessageBox("Error downloading OSM result! \n(Internet Connection?)");
  return false;
}

bool ReadOsmAnswer(std::string* bytes) {
  const std::string path = ToCkString(AnswerFile().ToString());
  std::FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
  if (!file) return false;
  bytes->clear();
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes->append(buffer, n);
  const bool ok = !std::ferror(file);
  std::fclose(file);
  return ok;
}

bool RestoreOsmAnswer(const std::string& bytes) {
  const std::string path = ToCkString(AnswerFile().ToString());
  if (path.empty()) return false;
  const auto writeBytes = [&](std::FILE* part) { return std::fwrite(bytes.data(), 1, bytes.size(), part) == bytes.size(); };
  return ReplaceAnswer(path, writeBytes);
}

bool ParseOsmResult(OsmPlaceArray& results, const String& country, const String& city) {
  FlushCityEntries(results);
  const host::Filename answer = AnswerFile();
  host::PlainFile* file = host::PlainFile::Alloc();
  if (!file) return false;
  if (!OpenTextFile(file, answer, host::kFileRead, 0)) {
    host::PlainFile::Free(file);
    return false;
  }
  // The service writes every place record on the third line.
  String text;
  for (int line = 0; line < 3; ++line) text = ReadTextLine(file);
  file->Close();
  host::PlainFile::Free(file);

  Int32 record = FindFrom(text, "<place", 0);
  bool offered = false;  // a record with a place, whether or not there was memory to keep it
  ForwardFinder displayName(text, "display_name=");
  ForwardFinder placeClass(text, "class=");
  ForwardFinder latitude(text, "lat=");
  ForwardFinder longitude(text, "lon=");
  while (record >= 0) {
    const Int32 d = displayName.From(record);
    const Int32 c = placeClass.From(record);
    const Int32 a = latitude.From(record);
    const Int32 o = longitude.From(record);
    OsmPlace place;
    place.displayName = Cut(text, d, c, 14, 16, text.Length());
    place.longitude = Cut(text, o, d, 5, 7, kLongestCoordinate);
    place.latitude = Cut(text, a, o, 5, 7, kLongestCoordinate);
    // A record whose coordinates are no place on the earth is not offered.
    if (IsQuotedValue(text, a, 4, o) && IsQuotedValue(text, o, 4, d) && HasPlaceCoordinates(place)) {
      offered = true;
      AppendCityEntry(results, place);
    }
    // Without a class attribute there is no known end of this record: stop rather than
    // search from the start again.
    const Int32 next = c < 0 ? -1 : FindFrom(text, "<place", c);
    record = next > record ? next : -1;
  }
  if (!offered) {
    host::MessageBox("Country - City not found: " + country + " - " + city);
    return false;
  }
  return true;
}
