// The search request: one GET of the search service, its answer stored in the answer file.
#include "vartelv3/search/search_request.h"

#include <curl/curl.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "host/feedback.h"
#include "host/filename.h"
#include "host/memory.h"
#include "vartelv3/search/answer_file.h"
#include "vartelv3/search/request_spacing.h"

namespace vartel {

using host::Int32;
using host::Int64;
using host::String;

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

bool CurlReady() {
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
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

// The answer as it arrives, and whether it outgrew what is kept.
struct Arriving {
  std::string* body;
  bool tooLarge = false;
  bool outOfMemory = false;
};

// Taking less than handed over makes libcurl stop the transfer with an error.
size_t KeepBytes(char* data, size_t size, size_t count, void* arrivingPointer) {
  auto* arriving = static_cast<Arriving*>(arrivingPointer);
  std::string* answer = arriving->body;
  const size_t bytes = size * count;
  if (static_cast<Int64>(answer->size() + bytes) > kLargestAnswerBytes) {
    arriving->tooLarge = true;
    return 0;
  }
  try {
    answer->append(data, bytes);
  } catch (const std::bad_alloc&) {
    arriving->outOfMemory = true;
    return 0;
  }
  return bytes;
}

// Why a transfer failed, in libcurl's words with the system's reason where it gave one
// ("Connection refused"), or the module's own for an answer it would not keep.
std::string TransferFailure(CURL* curl, CURLcode result, const char* details, const Arriving& arriving) {
  if (arriving.tooLarge) return "The answer is larger than " + std::to_string(kLargestAnswerBytes >> 20) + " MiB";
  if (arriving.outOfMemory) return std::strerror(ENOMEM);
  std::string reason = *details ? details : curl_easy_strerror(result);
  long systemError = 0;
  if (curl_easy_getinfo(curl, CURLINFO_OS_ERRNO, &systemError) == CURLE_OK && systemError != 0) {
    const std::string system = std::strerror(static_cast<int>(systemError));
    if (reason.find(system) == std::string::npos) reason += " (" + system + ")";
  }
  return reason;
}

// One GET of address, its body appended to body. True when the final status is below 400;
// status is the final status, 0 when none came. A failed transfer says why in *reason; a
// refusal leaves it empty, for its status tells.
bool Get(const std::string& address, std::string* body, long* status, std::string* reason) {
  CURL* curl = curl_easy_init();
  if (!curl) {
    *reason = "The HTTP client cannot start";
    return false;
  }
  Arriving arriving{body};
  char details[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, details);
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
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, KeepBytes);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &arriving);

  const CURLcode result = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, status);
  if (result != CURLE_OK) *reason = TransferFailure(curl, result, details, arriving);
  curl_easy_cleanup(curl);
  return result == CURLE_OK && *status > 0 && *status < 400;
}

// Every request of the module, from any dialog or run, shares one spacing.
std::optional<RequestSpacing>& SharedSpacing() {
  static std::optional<RequestSpacing> spacing;
  return spacing;
}

RequestSpacing& SearchSpacing() {
  std::optional<RequestSpacing>& spacing = SharedSpacing();
  if (!spacing) spacing.emplace(SteadyTimer());
  return *spacing;
}

bool DownloadInto(const std::string& address, const host::Filename& answerFile, long* status, std::string* reason) {
  if (!CurlReady()) {
    *reason = "The HTTP client cannot start";
    return false;
  }
  return StoreAnswer(
      answerFile,
      [&](std::string* answer, std::string* why) {
        SearchSpacing().WaitForTurn(SpacingFromText(std::getenv(kSpacingVariable), kDefaultSpacing));
        const bool ok = Get(address, answer, status, why);
        SearchSpacing().RequestEnded();
        return ok;
      },
      reason);
}

// Why nothing could be sent: the answer file's place, the query, the address; empty when all
// are there.
String UnsentReason(const String& answerProblem, const String& query, const std::string& kitAddress) {
  if (!answerProblem.IsEmpty()) return answerProblem;
  if (query.IsEmpty()) return String("The searched texts cannot be sent");
  if (kitAddress.empty()) return String(std::strerror(ENOMEM));
  return String();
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

void SpaceSearchesWith(RequestSpacing::Timer& timer) { SharedSpacing().emplace(timer); }

bool DownloadOsmResult(const String& query, bool verbose) {
  host::SetPointer(host::kPointerBusy);
  String answerProblem;
  const host::Filename answer = AnswerFile(&answerProblem);
  const String address = BaseAddress() + "/search?format=xml&" + query;
  if (verbose) host::ConsoleLine("urlstring: " + address);

  const std::string kitAddress = ToCkString(address);
  long status = 0;
  String reason = UnsentReason(answerProblem, query, kitAddress);
  std::string failure;
  const bool stored = reason.IsEmpty() && DownloadInto(kitAddress, answer, &status, &failure);
  if (!failure.empty()) reason = String::FromFileBytes(failure);
  if (stored) {
    if (verbose) host::ConsoleLine("Download ok");
    host::SetPointer(host::kPointerNormal);
    return true;
  }
  if (verbose) {
    host::ConsoleLine("Error download: ");
    // A refusal (403, 429) tells a blocked address apart from a lost connection.
    if (status >= 400) host::ConsoleLine("HTTP status: " + String::FromInt(status));
    if (!reason.IsEmpty()) host::ConsoleLine(reason);
  }
  host::SetPointer(host::kPointerNormal);
  host::MessageBox("Error downloading OSM result! \n(Internet Connection?)");
  return false;
}

}  // namespace vartel
