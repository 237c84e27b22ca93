// The search client against a local fixture server: the request it sends, the answer file it
// leaves, and the places it reads back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "host/faults.h"
#include "host/feedback.h"
#include "host/filename.h"
#include "support/fixture_http_server.h"
#include "support/module_fixture.h"
#include "support/osm_answer.h"
#include "support/search_settings.h"
#include "vartelv3/search/answer_file.h"
#include "vartelv3/search/answer_parse.h"
#include "vartelv3/search/search_request.h"

using namespace vartel;

namespace fs = std::filesystem;
using host::String;
using vtest::FixturePlace;
using vtest::FixtureRoute;

namespace {

// The one message the user sees for any failed download; the tests compare Messages() against
// exactly this one entry.
const char kDownloadError[] = "Error downloading OSM result! \n(Internet Connection?)";
// The message a parse gives when it offers no place; its text names the country and city, and
// every parse here is given "France" and "Paris".
const char kNotFound[] = "Country - City not found: France - Paris";

// Three places in a fixed order, used both as a whole answer and one at a time; their coordinates
// cover positive and negative latitudes and longitudes.
const std::vector<FixturePlace> kParisPlaces = {
    {"48.8566", "2.3522", "Paris, \xC3\x8Ele-de-France, France"},
    {"33.6617962", "-95.555513", "Paris, Lamar County, Texas, United States"},
    {"-21.4", "-47.6", "Paris, S\xC3\xA3o Paulo, Brasil"},
};

// One place's texts as UTF-8 std::strings, so gtest can compare and print whole vectors. The order
// is name, longitude, latitude: {"A", "2", "1"} means lat='1' lon='2'.
struct PlaceTexts {
  std::string displayName, longitude, latitude;
  // EXPECT_EQ on std::vector<PlaceTexts> needs this member-wise equality.
  bool operator==(const PlaceTexts& o) const {
    return displayName == o.displayName && longitude == o.longitude && latitude == o.latitude;
  }
};

// gtest finds this printer by argument-dependent lookup, so a failing comparison shows readable
// texts instead of raw object bytes.
void PrintTo(const PlaceTexts& p, std::ostream* os) {
  *os << "{" << p.displayName << " | " << p.longitude << " | " << p.latitude << "}";
}

// The places' texts written as UTF-8, the encoding of the answer.
std::vector<PlaceTexts> Texts(const OsmPlaceArray& results) {
  // Count() is an Int64, hence the Int64 index; the conversion keeps the array's order.
  std::vector<PlaceTexts> out;
  for (Int64 i = 0; i < results.Count(); ++i) {
    out.push_back({results[i].displayName.ToUtf8(), results[i].longitude.ToUtf8(), results[i].latitude.ToUtf8()});
  }
  return out;
}

// Puts a FixturePlace's fields into the PlaceTexts order, so the served places can be compared
// with what the parse read.
std::vector<PlaceTexts> Expected(const std::vector<FixturePlace>& places) {
  std::vector<PlaceTexts> out;
  for (const FixturePlace& p : places) out.push_back({p.displayName, p.longitude, p.latitude});
  return out;
}

// Each test gets its own fixture server, an empty temporary writable folder, short search timeouts
// and an empty event log.
class OsmClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears any injected failures first, so a fault left by an earlier test cannot fail this
    // setup.
    host::faults::Reset();
    tempDir = vtest::MakeTempDir();
    // The answer file lives under this folder, at tempDir/vartelv3/vartelv3.tmp, as AnswerPath
    // gives it.
    host::SetWritableFolder(tempDir);
    vtest::UseLocalSearch(server.BaseUrl());
    // Short enough for the silent server, long enough for the loopback.
    ::setenv("VARTEL_SEARCH_CONNECT_TIMEOUT", "2", 1);
    ::setenv("VARTEL_SEARCH_STALL_TIMEOUT", "1", 1);
    ::setenv("VARTEL_SEARCH_TOTAL_TIMEOUT", "3", 1);
    // Any events that setup itself raised are dropped, so each test sees only its own.
    host::ClearEvents();
  }

  // Undoes SetUp in reverse: search settings, then faults and events, then the folder.
  void TearDown() override {
    vtest::ForgetSearchSettings();
    host::faults::Reset();
    host::ClearEvents();
    // The error_code overload reports a failed removal instead of throwing from TearDown.
    std::error_code ec;
    fs::remove_all(tempDir, ec);
  }

  std::string AnswerFolder() const { return tempDir + "/vartelv3"; }
  std::string AnswerPath() const { return AnswerFolder() + "/vartelv3.tmp"; }
  // An answer file as another process would leave it.
  void WriteAnswer(const std::string& bytes) {
    // The folder may not exist yet; create_directories succeeds whether or not it does.
    fs::create_directories(AnswerFolder());
    vtest::WriteFile(AnswerPath(), bytes);
  }
  // The answer that the parse reads next: served and downloaded, as a search does.
  void Downloaded(const std::string& bytes) {
    // The fixture answers /search with status 200 and these bytes; the trailing false lets it send
    // them, whereas true is the silent server of the failure tests.
    server.Serve("/search", {200, bytes, {}, false});
    // An ASSERT in a void helper returns only from the helper: the test goes on, and its parse
    // checks then fail as well.
    ASSERT_TRUE(DownloadOsmResult(BuildSearchQuery("Paris", "France"), false));
    // Drops the download's pointer and console events, so the test sees only what the parse
    // raises.
    host::ClearEvents();
  }
  std::vector<std::string> FolderContents() const {
    std::vector<std::string> names;
    // Only the file names are kept, so a test can check that nothing but the answer file is left
    // in the folder.
    for (const auto& entry : fs::directory_iterator(AnswerFolder())) names.push_back(entry.path().filename().string());
    return names;
  }
  std::string SearchAddress(const std::string& query) const {
    // The address a verbose download prints: the client puts format=xml before the typed query.
    return server.BaseUrl() + "/search?format=xml&" + query;
  }

  // Event texts are turned into Latin-1 bytes; every expected text here is ASCII.
  static std::vector<std::string> Strings(host::EventKind kind) {
    std::vector<std::string> out;
    for (const String& s : host::EventTexts(kind)) out.push_back(s.ToLatin1());
    return out;
  }
  static std::vector<std::string> Console() { return Strings(host::EventKind::kConsole); }
  static std::vector<std::string> Messages() { return Strings(host::EventKind::kMessage); }
  // Pointer changes in the order they were raised; a download is expected to give busy and then
  // normal.
  static std::vector<host::Int32> Pointers() {
    std::vector<host::Int32> codes;
    for (const host::Event& e : host::Events()) {
      if (e.kind == host::EventKind::kPointer) codes.push_back(e.code);
    }
    return codes;
  }

  // Members are built before SetUp runs, so server.BaseUrl() can already be used there.
  vtest::FixtureHttpServer server;
  std::string tempDir;
};

// ---- Reading the answer ----

TEST_F(OsmClientTest, ThreePlacesOnTheThirdLineComeBackInAnswerOrder) {
  // Served, downloaded and then parsed, as the search itself does.
  Downloaded(vtest::SearchAnswer(kParisPlaces));
  OsmPlaceArray results;
  EXPECT_TRUE(ParseOsmResult(results, "France", "Paris"));
  EXPECT_EQ(Texts(results), Expected(kParisPlaces));
  // A successful parse raises no message.
  EXPECT_TRUE(Messages().empty());
}

TEST_F(OsmClientTest, AnswerWithoutRecordsOnItsThirdLineIsNotFound) {
  // Two records on one line, with no line feed between them.
  const std::string records = vtest::PlaceRecord(kParisPlaces[0]) + vtest::PlaceRecord(kParisPlaces[1]);
  const std::string decl = vtest::kAnswerDeclaration;
  const std::string open = vtest::kAnswerListOpen;
  const std::string close = vtest::kAnswerListClose;
  const struct {
    const char* name;
    std::string answer;
  } cases[] = {
      {"records on line 1", records + "\n" + open + "\n\n" + close + "\n"},
      {"records on line 2", decl + "\n" + open + records + "\n" + close + "\n"},
      {"only two lines", decl + "\n" + open + "\n"},
      {"one line without a line feed", decl + open + records},
      {"no place", decl + "\n" + open + "\n" + close + "\n"},
      {"empty file", ""},
  };
  // Each case serves its own answer and parses it from an array that already holds a place.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, because exactly one message is expected per failed parse.
    host::ClearEvents();
    Downloaded(c.answer);
    OsmPlaceArray results;
    // A stale entry; the parse must empty the array even when it finds nothing.
    AppendCityEntry(results, OsmPlace{"stale", "1", "2"});
    EXPECT_FALSE(ParseOsmResult(results, "France", "Paris"));
    EXPECT_EQ(results.Count(), 0);
    // One not-found message for each failed parse, not one for each missing record.
    EXPECT_EQ(Messages(), std::vector<std::string>{kNotFound});
  }
}

// Names are decoded from UTF-8 into the host's 16-bit strings: Length counts 16-bit units.
TEST_F(OsmClientTest, DisplayNamesAreReadAsUtf8) {
  const std::vector<FixturePlace> places = {
      {"64.1466", "-21.9426", vtest::kReykjavikUtf8},
      // Entities are not the parse's business: they stay as the service wrote them.
      {"48.85", "2.33", "Caf\xC3\xA9 Rouge &amp; Noir, 12, Rue de l&apos;Ancienne, 75006 Paris"},
      // Four bytes, one character beyond 16 bits.
      {"35.6586", "139.7454", "\xF0\x9F\x97\xBC Tokyo Tower"},
      // Real names run longer than any coordinate: 73 characters in 74 bytes.
      {"-34.6", "-58.38", "Buenos Aires, Comuna 1, Ciudad Aut\xC3\xB3noma de Buenos Aires, C1001, Argentina"},
  };
  Downloaded(vtest::SearchAnswer(places));
  OsmPlaceArray results;
  ASSERT_TRUE(ParseOsmResult(results, "France", "Paris"));
  // ASSERT stops the test here, so the indexed checks below never reach past the array.
  ASSERT_EQ(results.Count(), 4);
  EXPECT_EQ(Texts(results), Expected(places));
  EXPECT_EQ(results[0].displayName, String(vtest::kReykjavikChars));
  EXPECT_EQ(results[0].displayName.Length(), 36);  // 43 bytes
  // The two-byte sequence after "Caf" becomes a single unit, 0xE9; the entity "&amp;" that follows
  // stays as five characters.
  EXPECT_EQ(results[1].displayName.At(3), 0xE9);
  EXPECT_EQ(results[2].displayName.Length(), 2 + 12);  // a surrogate pair and the rest
  EXPECT_EQ(results[3].displayName.Length(), 73);
}

// Bytes that are no UTF-8 each become U+FFFD (one for each ill-formed part); the rest of the
// name, the coordinates and the records after it read as they would without them.
TEST_F(OsmClientTest, DisplayNamesWithInvalidUtf8KeepTheirRest) {
  // U+FFFD in UTF-8, as Texts gives it back.
  const std::string replacement = "\xEF\xBF\xBD";
  const struct {
    const char* name;
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"a Latin-1 byte", "France m\xE9tropolitaine", "France m" + replacement + "tropolitaine"},
      {"a sequence cut at the end", "Ende \xC3", "Ende " + replacement},
      {"a sequence cut before ASCII", "A\xE2\x82" "B", "A" + replacement + "B"},
      {"a lone continuation byte", "\x80" "C1", replacement + "C1"},
      {"an overlong slash", "a\xC0\xAF" "b", "a" + replacement + replacement + "b"},
      {"an encoded surrogate", "\xED\xA0\x80", replacement + replacement + replacement},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80!", replacement + replacement + replacement + replacement + "!"},
  };
  // A well-formed record after the bad one shows that the parse resumes after the bad bytes.
  const FixturePlace after = kParisPlaces[0];
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Latitude 1.5, longitude 2.5: the expected texts below list them as "2.5", "1.5".
    Downloaded(vtest::SearchAnswer({{"1.5", "2.5", c.bytes}, after}));
    OsmPlaceArray results;
    ASSERT_TRUE(ParseOsmResult(results, "France", "Paris"));
    EXPECT_EQ(Texts(results), (std::vector<PlaceTexts>{{c.shown, "2.5", "1.5"},
                                                       {after.displayName, after.longitude, after.latitude}}));
  }
}

// Odd records are cut without reading beyond the line; only those whose coordinates are
// quoted numbers are offered, and an answer offering none is not found.
TEST_F(OsmClientTest, OddRecordsAreCutSafelyAndOfferedOnlyWithTheirCoordinates) {
  // 64 characters ("4." and 62 fives) is the longest coordinate offered; the 65 characters of
  // longitude65 keep its record out.
  const std::string latitude64 = "4." + std::string(62, '5');
  const std::string longitude65 = "2." + std::string(63, '5');
  const struct {
    const char* name;
    std::string records;
    std::vector<PlaceTexts> expected;
  } cases[] = {
      {"double quotes", "<place lat=\"1.5\" lon=\"2.5\" display_name=\"A, B\" class=\"place\"/>", {{"A, B", "2.5", "1.5"}}},
      {"no class attribute", "<place lat='1' lon='2' display_name='A'/>", {{"", "2", "1"}}},
      {"a record without class reaches into the next",
       "<place lat='1' lon='2' display_name='A' class='c'/><place lat='3' lon='4' display_name='B'/>"
       "<place lat='5' lon='6' display_name='C' class='c'/>",
       {{"A", "2", "1"}, {"B'/><place lat='5' lon='6' display_name='C", "4", "3"}}},
      {"no lat attribute", "<place lon='2' display_name='A' class='c'/>", {}},
      {"attributes out of order", "<place display_name='A' class='c' lat='1' lon='2'/>", {}},
      {"line ends inside the record", "<place lat='48.8566' lon=", {}},
      {"empty values", "<place lat='' lon='' display_name='' class=''/>", {}},
      {"bare record", "<place", {}},
      {"a bare record before a place", "<place<place lat='1' lon='2' display_name='A' class='c'/>", {{"A", "2", "1"}}},
      // Cut to the end of the line, every record would hold its own copy of the rest.
      {"coordinates up to 64 characters",
       "<place lat='1' class='c'/><place lat='" + latitude64 + "' lon='2' display_name='A' class='c'/>"
       "<place lat='1' lon='" + longitude65 + "' display_name='B' class='c'/>",
       {{"A", "2", latitude64}}},
  };
  // The answer here has no list-closing line: the records' line is the last, ended by a line feed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host::ClearEvents();
    Downloaded(std::string(vtest::kAnswerDeclaration) + "\n" + vtest::kAnswerListOpen + "\n" + c.records + "\n");
    OsmPlaceArray results;
    // The parse returns true exactly when it offers at least one place.
    EXPECT_EQ(ParseOsmResult(results, "France", "Paris"), !c.expected.empty());
    EXPECT_EQ(Texts(results), c.expected);
    // The not-found message comes only when no place is offered.
    EXPECT_EQ(Messages(), c.expected.empty() ? std::vector<std::string>{kNotFound} : std::vector<std::string>{});
  }
}

// A coordinate is offered only if the whole quoted text is a decimal number, with optional sign,
// fraction and exponent, and its latitude lies in [-90, 90] and its longitude in [-180, 180]. Hex,
// nan, inf, spaces and trailing text are refused. 1e308 is finite but off the earth.
TEST_F(OsmClientTest, OnlyRecordsWithCoordinatesOnTheEarthAreOffered) {
  const struct {
    const char* latitude;
    const char* longitude;
    bool offered;
  } cases[] = {
      {"48.8566", "2.3522", true},   {"-90", "180", true},       {"90.0", "-180.0", true},
      {"+1.5", "-0.25", true},       {"4.88e1", "2E-1", true},   {".5", "5.", true},
      {"1e308", "2", false},         {"1", "1e308", false},      {"90.0001", "0", false},
      {"0", "-180.5", false},        {"nan", "0", false},        {"0", "inf", false},
      {"48.8566abc", "2", false},    {" 48.8", "2", false},      {"48.8", "2 ", false},
      {"0x10", "2", false},          {"1.2.3", "2", false},      {"-", "2", false},
      {"1e", "2", false},            {"", "2", false},           {"48", "2,3", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.latitude) + " " + c.longitude);
    // Paris follows each tried record, so a refused record must leave exactly one place.
    Downloaded(vtest::SearchAnswer({{c.latitude, c.longitude, "Somewhere"}, kParisPlaces[0]}));
    OsmPlaceArray results;
    ASSERT_TRUE(ParseOsmResult(results, "France", "Paris"));
    EXPECT_EQ(results.Count(), c.offered ? 2 : 1);
    // The last place is always Paris: a refused record adds nothing and disturbs nothing after it.
    EXPECT_EQ(results[results.Count() - 1].displayName.ToUtf8(), kParisPlaces[0].displayName);
  }

  // Unquoted values would be cut a character short at each end: lat=48.8566 gives 8.856.
  Downloaded(std::string(vtest::kAnswerDeclaration) + "\n" + vtest::kAnswerListOpen + "\n" +
              "<place lat=48.8566 lon=2.3522 display_name='Paris' class='c'/>" +
              "<place lat='48.8566' lon=12.3522 display_name='Paris' class='c'/>\n");
  // In the second record, lon=12.3522 cut at both ends would give 2.352, a valid longitude; only
  // refusing unquoted values keeps that record out.
  OsmPlaceArray results;
  EXPECT_FALSE(ParseOsmResult(results, "France", "Paris"));
  EXPECT_EQ(results.Count(), 0);
}

TEST_F(OsmClientTest, RecordsLackingAttributesDoNotSlowTheParseDown) {
  // No record has a lon or a display_name: looking for them afresh from every record would
  // scan the rest of this long line once per record, minutes in all.
  constexpr int kRecords = 40000;
  // 40000 records of 26 bytes: a line of about a million bytes.
  std::string records;
  for (int i = 0; i < kRecords; ++i) records += "<place lat='1' class='c'/>";
  Downloaded(std::string(vtest::kAnswerDeclaration) + "\n" + vtest::kAnswerListOpen + "\n" + records + "\n");
  OsmPlaceArray results;
  // Only the parse is timed; the download before it is not.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(ParseOsmResult(results, "France", "Paris"));  // no record has a longitude
  // Ten seconds is far above a single pass over the line and far below one scan per record.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(results.Count(), 0);
}

// The parse reads the answer that this process downloaded, never one that another process
// left in the shared answer file, and none before this process downloaded one.
TEST_F(OsmClientTest, ParseReadsOnlyTheAnswerThisProcessDownloaded) {
  // No download has happened yet in this fixture.
  OsmPlaceArray results;
  AppendCityEntry(results, OsmPlace{"stale", "1", "2"});
  // Without a downloaded answer the parse fails with no message at all, unlike a found-nothing
  // answer.
  EXPECT_FALSE(ParseOsmResult(results, "France", "Paris"));
  EXPECT_EQ(results.Count(), 0);
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(fs::is_directory(AnswerFolder()));  // made on the way, as for a download

  // Another process's answer in the shared file still gives nothing.
  WriteAnswer(vtest::SearchAnswer(kParisPlaces));
  EXPECT_FALSE(ParseOsmResult(results, "France", "Paris"));
  EXPECT_EQ(results.Count(), 0);
  EXPECT_TRUE(Messages().empty());

  // After a download of one place, a file rewritten with three is ignored: the parse reads what
  // was downloaded.
  Downloaded(vtest::SearchAnswer({kParisPlaces[1]}));
  WriteAnswer(vtest::SearchAnswer(kParisPlaces));
  EXPECT_TRUE(ParseOsmResult(results, "France", "Paris"));
  EXPECT_EQ(Texts(results), Expected({kParisPlaces[1]}));
}

// Host failures while parsing an answer that is already downloaded.
TEST_F(OsmClientTest, HostFailuresWhileReading) {
  Downloaded(vtest::SearchAnswer(kParisPlaces));
  OsmPlaceArray results;

  // The answer is in hand: the parse needs no file of the host.
  host::faults::FailAll(host::AllocKind::kPlainFile);
  EXPECT_TRUE(ParseOsmResult(results, "France", "Paris"));
  // Reset before the checks, so the test's own allocations cannot fail.
  host::faults::Reset();
  EXPECT_EQ(Texts(results), Expected(kParisPlaces));

  // The first allocation from here is the first place's storage: that place is left out, the
  // later ones still come.
  host::faults::FailNth(1);
  // Still true: two places remain to offer.
  EXPECT_TRUE(ParseOsmResult(results, "France", "Paris"));
  host::faults::Reset();
  EXPECT_EQ(Texts(results), Expected({kParisPlaces[1], kParisPlaces[2]}));
  EXPECT_TRUE(Messages().empty());
}

// ---- The request ----

TEST_F(OsmClientTest, QueryTextsArePercentEncoded) {
  const struct {
    String city, country;
    const char* query;
  } cases[] = {
      {"New York", "United States", "city=New%20York&country=United%20States"},
      {"A&country=X", "France", "city=A%26country%3DX&country=France"},
      {String::FromUtf8("Z\xC3\xBCrich"), "Schweiz", "city=Z%C3%BCrich&country=Schweiz"},
      {"az-AZ_09.~", "#?=/+%", "city=az-AZ_09.~&country=%23%3F%3D%2F%2B%25"},
      {"line\nfeed\r", "", "city=line%0Afeed%0D&country="},
  };
  // The expected queries hold no format=xml; that prefix is added when the address is built.
  for (const auto& c : cases) {
    EXPECT_EQ(BuildSearchQuery(c.city, c.country).ToUtf8(), c.query);
  }
}

// ToCkString gives UTF-8 bytes, and an empty string when its allocation fails, without leaving a
// block behind.
TEST_F(OsmClientTest, ToCkStringGivesUtf8AndNothingWithoutMemory) {
  EXPECT_EQ(ToCkString(String::FromUtf8("Z\xC3\xBCrich")), "Z\xC3\xBCrich");
  EXPECT_EQ(ToCkString(String("S\xE3o")), "S\xC3\xA3o");  // one Latin-1 character, two UTF-8 bytes
  EXPECT_EQ(ToCkString(String()), "");
  // Live blocks before the failing call; the count must match after it.
  const host::Int64 blocks = host::LiveBlocks();
  // Only the first allocation fails, the one ToCkString makes for "Paris".
  host::faults::FailNth(1);
  EXPECT_EQ(ToCkString("Paris"), "");
  EXPECT_EQ(host::LiveBlocks(), blocks);
}

// Both modes must overwrite an older answer, leave only the answer file, and set the pointer busy
// then normal; only verbose mode prints.
TEST_F(OsmClientTest, DownloadStoresTheAnswerAndSaysSoWhenVerbose) {
  const std::string answer = vtest::SearchAnswer(kParisPlaces);
  // Served once; the fixture answers both iterations from it.
  server.Serve("/search", {200, answer, {}, false});
  for (bool verbose : {false, true}) {
    SCOPED_TRACE(verbose ? "verbose" : "quiet");
    host::ClearEvents();
    // An older answer is placed before each download, so the check below proves it was replaced.
    WriteAnswer("old answer\n");
    EXPECT_TRUE(DownloadOsmResult(BuildSearchQuery("Paris", "France"), verbose));
    EXPECT_EQ(vtest::ReadFile(AnswerPath()), answer);
    // No temporary or partial file is left beside the answer.
    EXPECT_EQ(FolderContents(), std::vector<std::string>{"vartelv3.tmp"});
    const std::vector<std::string> lines = {"urlstring: " + SearchAddress("city=Paris&country=France"), "Download ok"};
    EXPECT_EQ(Console(), verbose ? lines : std::vector<std::string>{});
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Pointers(), (std::vector<host::Int32>{host::kPointerBusy, host::kPointerNormal}));
  }
  // One request per iteration.
  const std::vector<vtest::FixtureRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // The whole request line is checked: format=xml first, then the encoded city and country.
  EXPECT_EQ(requests[0].line, "GET /search?format=xml&city=Paris&country=France HTTP/1.1");
  // at() throws when the header is missing, which fails the test.
  EXPECT_EQ(requests[0].headers.at("user-agent"), "Vartel/3.0 (plug-in module)");
}

// The plain path without helpers: download, then parse.
TEST_F(OsmClientTest, DownloadedAnswerParses) {
  server.Serve("/search", {200, vtest::SearchAnswer(kParisPlaces), {}, false});
  ASSERT_TRUE(DownloadOsmResult(BuildSearchQuery("Paris", "France"), false));
  OsmPlaceArray results;
  EXPECT_TRUE(ParseOsmResult(results, "France", "Paris"));
  EXPECT_EQ(Texts(results), Expected(kParisPlaces));
}

// A 302 to another path on the same server is followed, and the answer file holds the target's
// body.
TEST_F(OsmClientTest, RedirectToAnotherPathIsFollowed) {
  const std::string answer = vtest::SearchAnswer(kParisPlaces);
  server.Serve("/search", {302, "", {{"Location", "/v2/search?format=xml&city=Paris"}}, false});
  server.Serve("/v2/search", {200, answer, {}, false});
  EXPECT_TRUE(DownloadOsmResult(BuildSearchQuery("Paris", "France"), false));
  EXPECT_EQ(vtest::ReadFile(AnswerPath()), answer);
  const std::vector<vtest::FixtureRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // The second request goes to the Location's path and query unchanged.
  EXPECT_EQ(requests[1].target, "/v2/search?format=xml&city=Paris");
}

TEST_F(OsmClientTest, TypedTextsCannotChangeTheRequest) {
  server.Serve("/search", {200, vtest::SearchAnswer(kParisPlaces), {}, false});
  // Only this download is verbose, so Console().at(0) is its address line.
  ASSERT_TRUE(DownloadOsmResult(BuildSearchQuery("New York", "United States"), true));
  ASSERT_TRUE(DownloadOsmResult(BuildSearchQuery("A&country=X#frag", "France"), false));

  const std::vector<vtest::FixtureRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].query, "format=xml&city=New%20York&country=United%20States");
  EXPECT_EQ(Console().at(0), "urlstring: " + SearchAddress("city=New%20York&country=United%20States"));

  // The typed &, = and # add no pair and no fragment: the query still splits into exactly three
  // pairs.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"format", "xml"}, {"city", "A%26country%3DX%23frag"}, {"country", "France"}};
  EXPECT_EQ(vtest::QueryPairs(requests[1].query), expected);
  // Decoding the city's value gives back the typed text exactly.
  EXPECT_EQ(vtest::PercentDecoded(expected[1].second), "A&country=X#frag");
}

TEST_F(OsmClientTest, NothingIsRequestedWithoutMemoryForTheAddress) {
  server.Serve("/search", {200, vtest::SearchAnswer(kParisPlaces), {}, false});
  WriteAnswer("old answer\n");
  // Every block allocation fails, so the address cannot be built.
  host::faults::FailAll(host::AllocKind::kBlock);
  EXPECT_FALSE(DownloadOsmResult(BuildSearchQuery("Paris", "France"), false));
  host::faults::Reset();
  EXPECT_EQ(Messages(), std::vector<std::string>{kDownloadError});
  // The fixture was never reached, and the old answer below stays as it was.
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_EQ(vtest::ReadFile(AnswerPath()), "old answer\n");
  // Whatever happened on the way, the pointer ends up normal.
  EXPECT_EQ(host::CurrentPointer(), host::kPointerNormal);
}

// ---- Failed downloads: (failure, verbose) ----

enum class Failure {
  // FailureName indexes its names by these values, so both lists must keep the same order.
  kNotFound404,
  kServerError500,
  kForbidden403,
  kTooManyRequests429,
  kRefused,
  kSilent,
  kRedirectToFile,
  kTrickle,
  kFlood
};

// Reuses OsmClientTest's setup, parameterised by failure kind and verbose flag.
class OsmDownloadFailureTest : public OsmClientTest,
                               public ::testing::WithParamInterface<std::tuple<Failure, bool>> {};

TEST_P(OsmDownloadFailureTest, LeavesTheOldAnswerAndTellsTheUser) {
  const auto [failure, verbose] = GetParam();
  // Built for every case, but only kRefused points the download at it.
  vtest::RefusingPort refusing;
  // The base address also goes into the expected "urlstring" line, so the refused case expects the
  // refusing port's address.
  std::string base = server.BaseUrl();
  std::string status;  // the refusing status, which verbose mode names
  std::string reason;  // else a part of the reason it gives on a line of its own
  switch (failure) {
    case Failure::kNotFound404:
      server.Serve("/search", {404, "<html>no such page</html>", {}, false});
      status = "404";
      break;
    case Failure::kServerError500:
      server.Serve("/search", {500, "<html>overloaded</html>", {}, false});
      status = "500";
      break;
    case Failure::kForbidden403:  // how the public service answers a blocked address
      server.Serve("/search", {403, "<html>Access blocked</html>", {}, false});
      status = "403";
      break;
    case Failure::kTooManyRequests429:
      // Retry-After asks for 60 seconds; the ten-second bound below shows that the client does not
      // wait for it.
      server.Serve("/search", {429, "<html>Too Many Requests</html>", {{"Retry-After", "60"}}, false});
      status = "429";
      break;
    case Failure::kRefused:
      base = refusing.BaseUrl();
      reason = "(Connection refused)";
      break;
    case Failure::kSilent:
      // The true flag makes the server send nothing, so the one-second stall timeout ends the
      // download.
      server.Serve("/search", {200, "", {}, true});
      reason = "Operation too slow";
      break;
    case Failure::kRedirectToFile:
      // The redirect points at a local file; the download must refuse the file protocol and never
      // send its contents.
      vtest::WriteFile(tempDir + "/secret", "not for the request");
      server.Serve("/search", {302, "", {{"Location", "file://" + tempDir + "/secret"}}, false});
      reason = "Protocol \"file\" not supported";
      break;
    case Failure::kTrickle:  // fast enough never to stall, but without end
      // One byte at a time with 100 as the pace: it never stalls, so the three-second total
      // timeout ends it.
      server.Serve("/search", {200, "<", {}, false, 100});
      reason = "Operation timed out after ";
      break;
    case Failure::kFlood:  // an answer without end, as fast as the loopback goes
      // 64 KiB bodies sent with pace 0, again and again.
      server.Serve("/search", {200, std::string(1 << 16, 'x'), {}, false, 0});
      ::setenv("VARTEL_SEARCH_TOTAL_TIMEOUT", "60", 1);  // the size limit, not the clock, ends it
      reason = "The answer is larger than 16 MiB";
      break;
  }
  ::setenv("VARTEL_SEARCH_URL", base.c_str(), 1);
  // An older answer that every failure must leave untouched.
  WriteAnswer("old answer\n");

  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(DownloadOsmResult(BuildSearchQuery("Paris", "France"), verbose));
  // Each failure ends well inside this bound: one second for the silent server, three for the
  // trickle.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));

  // Neither a partial answer nor a leftover temporary file is left behind.
  EXPECT_EQ(vtest::ReadFile(AnswerPath()), "old answer\n");
  EXPECT_EQ(FolderContents(), std::vector<std::string>{"vartelv3.tmp"});
  EXPECT_EQ(Messages(), std::vector<std::string>{kDownloadError});
  // Verbose mode prints the address, then an error line, then either the status or the reason.
  std::vector<std::string> lines = {"urlstring: " + base + "/search?format=xml&city=Paris&country=France",
                                    "Error download: "};
  // An HTTP status failure names its status on a line of its own.
  if (!status.empty()) lines.push_back("HTTP status: " + status);
  std::vector<std::string> console = Console();
  // The reason's numbers (a port, milliseconds) vary; its words do not.
  if (verbose && !reason.empty()) {
    lines.push_back(reason);
    // The last line is replaced by the bare reason only when it holds the reason's words, so a
    // line lacking them still fails the comparison.
    if (console.size() == lines.size() && console.back().find(reason) != std::string::npos) console.back() = reason;
  }
  // Quiet mode prints nothing, whatever the failure.
  EXPECT_EQ(console, verbose ? lines : std::vector<std::string>{});
  // The pointer is busy, then normal, exactly as for a successful download.
  EXPECT_EQ(Pointers(), (std::vector<host::Int32>{host::kPointerBusy, host::kPointerNormal}));
  EXPECT_EQ(host::CurrentPointer(), host::kPointerNormal);
}

// Gives readable test names, for example kSilent with verbose true gives "SilentVerbose".
std::string FailureName(const ::testing::TestParamInfo<std::tuple<Failure, bool>>& info) {
  static const char* const names[] = {"Http404", "Http500", "Http403", "Http429", "Refused",
                                      "Silent",  "RedirectToFile", "Trickle", "Flood"};
  // Indexing by the enumerator's value relies on both lists keeping the same order.
  return std::string(names[static_cast<int>(std::get<0>(info.param))]) + (std::get<1>(info.param) ? "Verbose" : "Quiet");
}

// Every failure kind with both verbose values: 9 × 2 = 18 tests.
INSTANTIATE_TEST_SUITE_P(Failures, OsmDownloadFailureTest,
                         ::testing::Combine(::testing::Values(Failure::kNotFound404, Failure::kServerError500,
                                                              Failure::kForbidden403, Failure::kTooManyRequests429,
                                                              Failure::kRefused, Failure::kSilent,
                                                              Failure::kRedirectToFile, Failure::kTrickle,
                                                              Failure::kFlood),
                                            ::testing::Bool()),
                         FailureName);

}  // namespace
