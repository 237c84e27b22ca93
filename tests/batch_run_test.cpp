// The File Input batch run, driven as a user drives it: a file chosen in the main dialog's
// file-name gadget, searches answered by a local server, choices made in the choice dialog.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/faults.h"
#include "support/fixture_http_server.h"
#include "support/module_fixture.h"
#include "support/osm_answer.h"
#include "support/scene_text.h"
#include "support/search_settings.h"
#include "vartelv3/batch/connection_log.h"
#include "vartelv3/module/ids.h"

using namespace vartel;

namespace {

using host::String;

// Paris and Lima are in the list; every other place must be searched. Nice's line is
// damaged (four fields), so it is not in the list; Mars's places are listed but none is a
// place on the earth.
constexpr char kCityList[] =
    "Europe,France,Paris,+2:21:8,+48:51:24\n"
    "South America,Peru,Lima,-77:2:0,-12:2:0\n"
    "South America,Chile,Santiago,-70:40:0,-33:27:0\n"
    "Europe,France,Nice,+7:16:0\n"
    "Europe,Mars,Olympus,abc,def\n"
    "Europe,Mars,Void,,\n"
    "Europe,Mars,North,+0:0:0,+91:0:0\n"
    "Europe,Mars,Far,+1e400:0:0,+0:0:0\n";

// Places with known markers on a globe of radius 100.
const vtest::FixturePlace kParisPlace = {"48.8566", "2.3522", "Paris, Ile-de-France, France"};
// Each place is a search record of latitude, longitude and display name, given as text; AnswerWith
// turns a list of them into the server's answer body.
const vtest::FixturePlace kOriginPlace = {"0", "0", "Null Island"};
const vtest::FixturePlace kEastPlace = {"0", "90", "Indian Ocean"};
// +48:51:23 / +2:21:7; 0 / 0; 0 / +90.
const host::Vector kParisPoint{65.739, 75.306, 2.700};
// The expected points follow x = 100·cos(lat)·cos(lon), y = 100·sin(lat), z =
// 100·cos(lat)·sin(lon). Latitude 0, longitude 0 gives (100, 0, 0), and longitude 90 gives (0, 0,
// 100). For Paris, 100·sin(48.8566°) ≈ 75.306.
const host::Vector kOriginPoint{100, 0, 0};
const host::Vector kEastPoint{0, 0, 100};

// Splits on '\n' only, so a '\r' stays in its line. The result starts with one empty string, so ""
// gives {""} and "a\n" gives {"a", ""}. The expected logs rely on this for their final "",
// "Ready." pair.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

// Each test gets its own module folder holding the city list above, searches routed to a local
// server with short timeouts, and the main dialog already open.
class BatchRunTest : public vtest::ModuleTest {
 protected:
  // The folder, city list and search URL are prepared before ModuleTest::SetUp. Anything the base
  // reads through ModuleFolder() is then already in place, and the main dialog is opened last.
  void SetUp() override {
    moduleDir_ = vtest::MakeTempDir();
    vtest::CopyResources(moduleDir_);
    vtest::WriteFile(moduleDir_ + "/res/VARTEL_cities.txt", kCityList);
    // server is a member, so it is built before SetUp runs and its base URL is already known here.
    vtest::UseLocalSearch(server.BaseUrl());
    ::setenv("VARTEL_SEARCH_CONNECT_TIMEOUT", "2", 1);
    ::setenv("VARTEL_SEARCH_STALL_TIMEOUT", "2", 1);
    ModuleTest::SetUp();
    main = &OpenMain();
  }

  // The base is torn down before the search settings are forgotten and the folder removed. The
  // error_code overload keeps a failed removal from throwing out of TearDown.
  void TearDown() override {
    ModuleTest::TearDown();
    vtest::ForgetSearchSettings();
    std::error_code ec;
    std::filesystem::remove_all(moduleDir_, ec);
  }

  // Points the base fixture at the per-test folder made in SetUp, not at a shared one.
  std::string ModuleFolder() const override { return moduleDir_; }

  // Every call writes the same path, so a later call replaces the earlier file's bytes. Tests that
  // write several batches in a row rely on this.
  std::string WriteBatch(const std::string& bytes) {
    const std::string path = tempDir + "/batch.txt";
    vtest::WriteFile(path, bytes);
    return path;
  }

  // Chooses the file in the main dialog, as the user does.
  void Choose(const std::string& path, host::Int32 qualifier = 0) {
    // Setting the gadget's text and then pressing it starts the run, as a user's choice does. A
    // failed ASSERT here leaves only Choose, and the calling test goes on to its later checks.
    ASSERT_TRUE(main->UserSet(IDC_INPUT_FILE, String(path.c_str())));
    ASSERT_TRUE(main->UserPress(IDC_INPUT_FILE, qualifier));
  }

  // Uses EXPECT rather than ASSERT, so a failed read is recorded and the empty text is returned
  // for the caller to compare.
  std::string Log() const {
    String text;
    EXPECT_TRUE(main->GetString(IDC_INPUT_LOG, &text));
    return text.ToUtf8();
  }
  // A log ending in "\n\nReady." yields the lines "", "Ready." at its end; see Lines.
  std::vector<std::string> LogLines() const { return Lines(Log()); }
  // Top-level objects are joined with " | ", and children follow their parent in braces, as in
  // "[Europe{arc,Peru - Lima,France - Paris}".
  std::string Scene() { return vtest::DescribeTree(Doc().Objects(), " | "); }

  void AnswerWith(const std::vector<vtest::FixturePlace>& places) {
    // Every later /search request is answered with status 200 and the given places, in their
    // order.
    server.Serve("/search", vtest::FixtureRoute{200, vtest::SearchAnswer(places), {}, false});
  }

  // The searched texts of each request, decoded: "country/city".
  std::vector<std::string> Searches() const {
    // Builds one entry per recorded request, in request order. A request without a city or country
    // leaves that side empty, so a line with no comma shows as "/Paris".
    std::vector<std::string> out;
    for (const vtest::FixtureRequest& r : server.Requests()) {
      std::string city, country;
      for (const auto& [name, value] : vtest::QueryPairs(r.query)) {
        if (name == "city") city = vtest::PercentDecoded(value);
        if (name == "country") country = vtest::PercentDecoded(value);
      }
      out.push_back(country + "/" + city);
    }
    return out;
  }

  // The name is the scene object's name, "Country - City" as taken from the batch line. The
  // marker's global offset must match on each axis within 1e-3. A missing marker stops only this
  // helper.
  void ExpectMarkerAt(const std::string& name, const host::Vector& at) {
    const host::BaseObject* marker = Doc().SearchObject(String(name.c_str()));
    ASSERT_NE(marker, nullptr) << name;
    const host::Vector p = marker->GlobalMatrix().off;
    EXPECT_NEAR(p.x, at.x, 1e-3) << name;
    EXPECT_NEAR(p.y, at.y, 1e-3) << name;
    EXPECT_NEAR(p.z, at.z, 1e-3) << name;
  }

  // Counts only openings of the choice dialog among the recorded events. The bool comparison adds
  // 0 or 1 per event.
  int ChoiceDialogs() const {
    int n = 0;
    for (const host::Event& e : host::Events()) {
      n += e.kind == host::EventKind::kDialogOpen && e.code == DLG_OSM_FILE_INPUT;
    }
    return n;
  }

  // Its recorded requests are never cleared within a test, so they accumulate across runs.
  vtest::FixtureHttpServer server;
  // Set in SetUp from OpenMain; every helper above reaches the dialog through it.
  MainDialog* main = nullptr;

 private:
  std::string moduleDir_;
};

// ---- Files whose cities are all in the list ----

struct FileCase {
  // Used as the generated test name, so each must be a unique identifier.
  const char* name;
  // Written to the batch file byte for byte, line ends included.
  const char* bytes;
  std::vector<std::string> log;
  const char* scene;
};

// Runs each FileCase on a fresh fixture.
class BatchFileTest : public BatchRunTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(BatchFileTest, BuildsTheSceneAndWritesTheLog) {
  const FileCase& c = GetParam();
  Choose(WriteBatch(c.bytes));
  EXPECT_EQ(LogLines(), c.log);
  EXPECT_EQ(Scene(), c.scene);
  // Every city in these files is in the list, so a run that sends any request has looked past the
  // list.
  EXPECT_TRUE(server.Requests().empty());
}

// CRLF files log each line whole and treat a blank line as an empty log line. With bare line feeds
// each logged line is one character short ("France,Pari"), and an empty line ends reading. The
// scene lists later lines and groups first, and a group holds only the lines after it up to the
// next group.
const FileCase kFileCases[] = {
    {"CrLfGroupCityAndConnection",
     "[Europe]\r\nFrance,Paris\r\nFrance,Paris > Peru,Lima\r\n",
     {"File Input.", "", "[Europe]", "France,Paris", "France,Paris > Peru,Lima", "", "Ready."},
     "[Europe{arc,Peru - Lima,France - Paris}"},
    {"BareLineFeedsLoseTheLastVisibleCharacter",
     "[Europe]\nFrance,Paris\nFrance,Paris > Peru,Lima\n",
     {"File Input.", "", "[Europe", "France,Pari", "France,Paris > Peru,Lim", "", "Ready."},
     "[Europ{arc,Peru - Lima,France - Paris}"},
    {"EmptyFile", "", {"File Input.", "", "", "Ready."}, ""},
    {"FirstLineEmpty", "\nFrance,Paris\n", {"File Input.", "", "", "Ready."}, ""},
    {"EmptyLineEndsABareLineFeedFile",
     "France,Paris\n\nPeru,Lima\n",
     {"File Input.", "", "France,Pari", "", "Ready."},
     "France - Paris"},
    {"EmptyLookingCrLfLineIsBlank",
     "France,Paris\r\n\r\nPeru,Lima\r\n",
     {"File Input.", "", "France,Paris", "", "Peru,Lima", "", "Ready."},
     "Peru - Lima | France - Paris"},
    {"LastLineWithoutLineFeed",
     "France,Paris\r\nPeru,Lima",
     {"File Input.", "", "France,Paris", "Peru,Lim", "", "Ready."},
     "Peru - Lima | France - Paris"},
    {"ABracketAloneIsBlank",
     "[\r\nFrance,Paris\r\n",
     {"File Input.", "", "", "France,Paris", "", "Ready."},
     "France - Paris"},
    {"OneCharacterGroupName",
     "[A\r\nFrance,Paris\r\n",
     {"File Input.", "", "[A", "France,Paris", "", "Ready."},
     "[{France - Paris}"},
    {"ConnectionLogLineReadsBack",
     "France,Paris > Peru,Lima \n",
     {"File Input.", "", "France,Paris > Peru,Lima", "", "Ready."},
     "arc | Peru - Lima | France - Paris"},
    {"BlanksAroundSeparatorsAreTrimmed",
     "  France ,  Paris  \r\n",
     {"File Input.", "", "  France ,  Paris  ", "", "Ready."},
     "France - Paris"},
    {"GroupsDoNotNestAndEarlierLinesStayOnTop",
     "France,Paris\r\n[A]\r\nPeru,Lima\r\n[B]\r\nChile,Santiago\r\n",
     {"File Input.", "", "France,Paris", "[A]", "Peru,Lima", "[B]", "Chile,Santiago", "", "Ready."},
     "[B{Chile - Santiago} | [A{Peru - Lima} | France - Paris"},
};

// The generator takes the case's own name, so a failure names the file case rather than an index.
INSTANTIATE_TEST_SUITE_P(Files, BatchFileTest, ::testing::ValuesIn(kFileCases),
                         [](const ::testing::TestParamInfo<FileCase>& param) { return std::string(param.param.name); });

// In standard sweep mode the sweep is placed at the top of the scene, beside the group rather than
// inside it.
TEST_F(BatchRunTest, StandardSweepsLandAtTheTopOutsideTheGroup) {
  ASSERT_TRUE(main->UserSet(IDC_SWEEP_MODE, IDC_SWEEP_STANDARD));
  Choose(WriteBatch("[Europe]\r\nFrance,Paris > Peru,Lima\r\n"));
  EXPECT_EQ(Scene(), "sweep{circle,arc} | [Europe{Peru - Lima,France - Paris}");
}

// The console names the file and the system's reason; the log keeps the text it had.
TEST_F(BatchRunTest, AFileThatCannotBeOpenedChangesNothing) {
  // A plain file, so a path through it as if it were a folder fails with "Not a directory".
  vtest::WriteFile(tempDir + "/plain", "France,Paris\r\n");
  std::filesystem::create_directory(tempDir + "/folder.txt");
  // The folder has content, so it cannot pass as empty.
  vtest::WriteFile(tempDir + "/folder.txt/inside", "France,Paris\r\n");
  const struct {
    std::string file;
    const char* reason;
  } cases[] = {
      {tempDir + "/missing.txt", "No such file or directory"},
      {tempDir + "/folder.txt", "Is a directory"},  // never read as an empty file
      {tempDir + "/plain/batch.txt", "Not a directory"},
      {"", "No such file or directory"},
  };
  // Each case is first chosen through the dialog and then run directly. The log must keep its
  // untouched "File Input:\n" text and the scene must stay empty.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Clears the recorded events so the console check sees only this case's line.
    host::ClearEvents();
    Choose(c.file);
    EXPECT_EQ(Console(), std::vector<std::string>{"Cannot read the batch file " + c.file + ": " + c.reason});
    EXPECT_EQ(Log(), "File Input:\n");
    EXPECT_EQ(Scene(), "");
    // Called again without the dialog to check the answer as well: false for every file that
    // cannot be read.
    EXPECT_FALSE(main->RunFileInput(String(c.file.c_str()), false));
  }
  // No message box for any of the four; the reason goes to the console only.
  EXPECT_TRUE(Messages().empty());
}

TEST_F(BatchRunTest, AFileObjectThatCannotBeMadeChangesNothing) {
  const std::string path = WriteBatch("France,Paris\r\n");
  // Every plain-file allocation fails until Reset. Reset comes before the checks so the helpers
  // below are not affected.
  host::faults::FailAll(host::AllocKind::kPlainFile);
  EXPECT_FALSE(main->RunFileInput(String(path.c_str()), false));
  host::faults::Reset();
  EXPECT_EQ(Log(), "File Input:\n");
  EXPECT_EQ(Scene(), "");
}

// True means the run reached its end, an empty file included. A missing file is false, and so is a
// 500 answer to the search "Paname" needs, since that city is not in the list.
TEST_F(BatchRunTest, AnswersWhetherTheRunReachedItsEnd) {
  EXPECT_TRUE(main->RunFileInput(String(WriteBatch("France,Paris\r\n").c_str()), false));
  EXPECT_TRUE(main->RunFileInput(String(WriteBatch("").c_str()), false));
  EXPECT_FALSE(main->RunFileInput(String((tempDir + "/missing.txt").c_str()), false));
  server.Serve("/search", vtest::FixtureRoute{500, "broken", {}, false});
  EXPECT_FALSE(main->RunFileInput(String(WriteBatch("France,Paname\r\n").c_str()), false));
}

// A connection log read back as a batch file: letters beyond its one byte a character keep
// each logged line whole, with its ends where they were.
TEST_F(BatchRunTest, AConnectionLogWithLettersBeyondItsBytesReadsBackAsItsConnections) {
  // Both searched cities get one answer with a single place, so neither line opens a dialog.
  AnswerWith({kOriginPlace});
  ASSERT_TRUE(AppendLineLog("Slovakia", String(std::u16string(u"Veľké Kapušany")), "France", "Paris"));
  ASSERT_TRUE(AppendLineLog("Malta", String(std::u16string(u"Ċirkewwa")), "Peru", "Lima"));
  // The file the two appended lines are read back from. Each of its letters that is wider than one
  // byte reads back as '?', in the log, the search and the names alike.
  Choose(tempDir + "/Untitled 1.txt");
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"File Input.", "", "Slovakia,Ve?ké Kapu?any > France,Paris",
                                                  "  *Null Island", "Malta,?irkewwa > Peru,Lima", "  *Null Island",
                                                  "", "Ready."}));
  EXPECT_EQ(Searches(), (std::vector<std::string>{"Slovakia/Ve?ké Kapu?any", "Malta/?irkewwa"}));
  EXPECT_EQ(Scene(), "arc | Peru - Lima | Malta - ?irkewwa | arc | France - Paris | Slovakia - Ve?ké Kapu?any");
  // The searched end is placed at the single answer found, latitude 0 and longitude 0.
  ExpectMarkerAt("Malta - ?irkewwa", kOriginPoint);
}

// ---- Searches ----

TEST_F(BatchRunTest, OnePlaceIsTakenWithoutADialogOnEveryLineThatNamesIt) {
  // One record means the place is taken at once; the '*' in the log marks it as chosen.
  AnswerWith({kParisPlace});
  int dialogs = 0;
  // Counts every modal dialog, not only the choice dialog, so no other dialog may open either.
  host::dialogs::SetModalHandler([&](host::GeDialog&) { ++dialogs; });
  Choose(WriteBatch("France,Paname\r\nFrance,Paname\r\n"));
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(ChoiceDialogs(), 0);
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"File Input.", "", "France,Paname", "  *Paris, Ile-de-France, France",
                                                  "France,Paname", "  *Paris, Ile-de-France, France", "", "Ready."}));
  // Named after the file's texts, not the service's; made once.
  EXPECT_EQ(Scene(), "France - Paname");
  // The found coordinates, not the service's name, decide the position.
  ExpectMarkerAt("France - Paname", kParisPoint);
  // The second line takes the answer that the first one fetched.
  EXPECT_EQ(Searches(), (std::vector<std::string>{"France/Paname"}));
}

// Three records make each line that names Paname offer the choice dialog, the second time from the
// answer already fetched.
TEST_F(BatchRunTest, ARepeatedPlaceIsOfferedAgainWithoutARequest) {
  AnswerWith({kOriginPlace, kParisPlace, kEastPlace});
  // As the expected log shows, 212006 selects the second entry and 212007 the third.
  std::vector<host::Int32> picks = {212006, 212007};
  int dialogs = 0;
  host::dialogs::SetModalHandler([&](host::GeDialog& d) {
    // Guards the index into picks if a third dialog opens.
    ASSERT_LT(dialogs, 2);
    ASSERT_TRUE(d.UserSet(IDC_OSM_RESULTS, picks[static_cast<std::size_t>(dialogs++)]));
    d.UserPress(IDC_OSM_OK);
  });
  Choose(WriteBatch("France,Paname\r\nPeru,Lima > France,Paname\r\n"));
  EXPECT_EQ(dialogs, 2);
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"File Input.", "", "France,Paname", "   Null Island",
                                                  "  *Paris, Ile-de-France, France", "   Indian Ocean",
                                                  "Peru,Lima > France,Paname", "   Null Island",
                                                  "   Paris, Ile-de-France, France", "  *Indian Ocean", "", "Ready."}));
  // The marker was made by the first line and is not moved by the second choice, though the log
  // stars the third place.
  EXPECT_EQ(Scene(), "arc | Peru - Lima | France - Paname");
  ExpectMarkerAt("France - Paname", kParisPoint);
  EXPECT_EQ(Searches(), (std::vector<std::string>{"France/Paname"}));
}

// The answer cache lives for one run, so choosing the same file twice sends the search twice.
TEST_F(BatchRunTest, AnswersAreKeptForOneRunOnly) {
  AnswerWith({kParisPlace});
  const std::string path = WriteBatch("France,Paname\r\nFrance,Paname\r\n");
  Choose(path);
  Choose(path);
  EXPECT_EQ(Searches(), (std::vector<std::string>{"France/Paname", "France/Paname"}));
  EXPECT_EQ(LogLines().back(), "Ready.");
}

struct ChoiceCase {
  // Used as the generated test name.
  const char* name;
  // The entry selected in the results list before the dialog closes.
  host::Int32 pick;
  // Closing by the close box still takes the selected entry; see ThirdByCloseBox.
  bool pressOk;  // else the close box
  // One line per offered place, in answer order; "  *" marks the chosen one and "   " the others.
  std::vector<std::string> placeLines;
  // Whether a marker named "France - Paname" is expected.
  bool built;
  // Expected position when built; ignored otherwise.
  host::Vector marker;
};

// An entry of the list that names no place found.
constexpr host::Int32 kStrayEntry = IDC_OSM_RESULT_FIRST + 7;

class BatchChoiceTest : public BatchRunTest, public ::testing::WithParamInterface<ChoiceCase> {};

// The handler checks the dialog's id, position and size, then what it shows, before making the
// case's choice.
TEST_P(BatchChoiceTest, SeveralPlacesAreOfferedInTheChoiceDialog) {
  const ChoiceCase& c = GetParam();
  AnswerWith({kOriginPlace, kParisPlace, kEastPlace});
  int dialogs = 0;
  host::dialogs::SetModalHandler([&](host::GeDialog& d) {
    ++dialogs;
    EXPECT_EQ(d.DialogId(), DLG_OSM_FILE_INPUT);
    EXPECT_EQ(d.X(), 200);
    EXPECT_EQ(d.Y(), 200);
    EXPECT_EQ(d.Width(), 400);
    EXPECT_EQ(d.Height(), 200);
    // The log shows the line while its choice is pending.
    EXPECT_EQ(LogLines().back(), "France,Paname");
    // The dialog shows the line's city and country, each in its own text.
    String city, country;
    EXPECT_TRUE(d.GetString(IDC_OSM_CITY, &city));
    EXPECT_TRUE(d.GetString(IDC_OSM_COUNTRY, &country));
    EXPECT_EQ(city.ToUtf8(), "Paname");
    EXPECT_EQ(country.ToUtf8(), "France");
    // The stray entry is added only for its case, so that UserSet has an entry to select.
    if (c.pick == kStrayEntry) d.AddEntry(IDC_OSM_RESULTS, kStrayEntry, "stray");
    ASSERT_TRUE(d.UserSet(IDC_OSM_RESULTS, c.pick));
    if (c.pressOk) d.UserPress(IDC_OSM_OK);
  });
  Choose(WriteBatch("France,Paname\r\n"));
  EXPECT_EQ(dialogs, 1);
  // The expected log is the line, its place lines, then the closing "" and "Ready.".
  std::vector<std::string> log = {"File Input.", "", "France,Paname"};
  log.insert(log.end(), c.placeLines.begin(), c.placeLines.end());
  log.insert(log.end(), {"", "Ready."});
  EXPECT_EQ(LogLines(), log);
  if (c.built) {
    ExpectMarkerAt("France - Paname", c.marker);
  } else {
    // A choice naming none of the found places leaves the scene empty, and no place line is
    // starred.
    EXPECT_EQ(Scene(), "");
  }
}

// 212005, 212006 and 212007 select the first, second and third offered entries.
INSTANTIATE_TEST_SUITE_P(
    Picks, BatchChoiceTest,
    ::testing::Values(ChoiceCase{"SecondByOk",
                                 212006,
                                 true,
                                 {"   Null Island", "  *Paris, Ile-de-France, France", "   Indian Ocean"},
                                 true,
                                 kParisPoint},
                      ChoiceCase{"ThirdByCloseBox",
                                 212007,
                                 false,
                                 {"   Null Island", "   Paris, Ile-de-France, France", "  *Indian Ocean"},
                                 true,
                                 kEastPoint},
                      ChoiceCase{"FirstByOk",
                                 212005,
                                 true,
                                 {"  *Null Island", "   Paris, Ile-de-France, France", "   Indian Ocean"},
                                 true,
                                 kOriginPoint},
                      ChoiceCase{"AnEntryThatNamesNoPlaceBuildsNothing",
                                 kStrayEntry,
                                 true,
                                 {"   Null Island", "   Paris, Ile-de-France, France", "   Indian Ocean"},
                                 false,
                                 {}}),
    [](const ::testing::TestParamInfo<ChoiceCase>& param) { return std::string(param.param.name); });

// Which texts are searched, and what the line then builds with the one place found.
struct SearchCase {
  // Used as the generated test name.
  const char* name;
  // A single batch line, CRLF-terminated.
  const char* bytes;
  // Expected "country/city" texts as decoded by Searches.
  std::vector<std::string> searches;
  // Expected scene, named from the split texts.
  const char* scene;
};

class BatchSearchTest : public BatchRunTest, public ::testing::WithParamInterface<SearchCase> {};

// Every search returns Paris alone, so each searched end is built without a dialog and the run
// ends with "Ready.".
TEST_P(BatchSearchTest, SearchesTheSplitTexts) {
  const SearchCase& c = GetParam();
  AnswerWith({kParisPlace});
  Choose(WriteBatch(c.bytes));
  EXPECT_EQ(Searches(), c.searches);
  EXPECT_EQ(Scene(), c.scene);
  EXPECT_EQ(LogLines().back(), "Ready.");
}

// A line is split at its first '>' and then each part at its first comma. ">France,Paris" is a
// city line whose country is ">France", and "Lima > Chile,Santiago" stays whole as the city of the
// far end. With no comma the country is empty and the name becomes " - Lima". A leading tab is
// kept.
INSTANTIATE_TEST_SUITE_P(
    Lines, BatchSearchTest,
    ::testing::Values(
        SearchCase{"LeadingArrowMakesACityLine", ">France,Paris\r\n", {">France/Paris"}, ">France - Paris"},
        SearchCase{"ToPartRunsToTheEnd",
                   "France,Paris > Peru,Lima > Chile,Santiago\r\n",
                   {"Peru/Lima > Chile,Santiago"},
                   "arc | Peru - Lima > Chile,Santiago | France - Paris"},
        SearchCase{"ArrowWinsOverTheBracket", "[France,Paris>Peru,Lima\r\n", {"[France/Paris"},
                   "arc | Peru - Lima | [France - Paris"},
        SearchCase{"CityLineWithoutComma", "Paris\r\n", {"/Paris"}, " - Paris"},
        SearchCase{"ConnectionPartWithoutComma", "France,Paris > Lima\r\n", {"/Lima"},
                   "arc |  - Lima | France - Paris"},
        SearchCase{"LeadingTabStays", "\tFrance,Paris\r\n", {"\tFrance/Paris"}, "\tFrance - Paris"}),
    [](const ::testing::TestParamInfo<SearchCase>& param) { return std::string(param.param.name); });

// The service's UTF-8 names reach the choice dialog and the log decoded; a byte that is no
// UTF-8 shows as U+FFFD and spoils nothing else.
TEST_F(BatchRunTest, DisplayNamesAreShownDecoded) {
  // The middle record carries a byte that is not valid UTF-8. The dialog shows it as U+FFFD, and
  // the log holds that character's UTF-8 bytes EF BF BD.
  AnswerWith({{"0", "0", vtest::kReykjavikUtf8}, {"1", "2", "Bad \xE9 byte"}, kParisPlace});
  const std::vector<String> shown = {String(vtest::kReykjavikChars), String(u"Bad \uFFFD byte"),
                                     String(kParisPlace.displayName.c_str())};
  int dialogs = 0;
  host::dialogs::SetModalHandler([&](host::GeDialog& d) {
    ++dialogs;
    std::vector<String> entries;
    // The list holds the decoded names in the answer's order.
    for (const host::Entry& e : d.Gadget(IDC_OSM_RESULTS)->entries) entries.push_back(e.text);
    EXPECT_EQ(entries, shown);
    // Pressing OK without a selection takes the first entry: the log stars it and the marker sits
    // at latitude 0, longitude 0.
    d.UserPress(IDC_OSM_OK);
  });
  Choose(WriteBatch("Iceland,Reykjaland\r\n"));
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"File Input.", "", "Iceland,Reykjaland",
                                                  std::string("  *") + vtest::kReykjavikUtf8, "   Bad \xEF\xBF\xBD byte",
                                                  "   Paris, Ile-de-France, France", "", "Ready."}));
  ExpectMarkerAt("Iceland - Reykjaland", kOriginPoint);
}

TEST_F(BatchRunTest, ASearchThatFindsNothingBuildsNothingForItsLine) {
  // Each case's answer leaves no usable place: no record, a latitude that is not a number, or a
  // latitude of 1e308.
  const struct {
    const char* what;
    std::vector<vtest::FixturePlace> answer;
  } cases[] = {
      {"no record", {}},
      {"only a record whose latitude is no number", {{"4a8.85", "2.35", "Atlantis"}}},
      {"only a record beyond the poles", {{"1e308", "2.35", "Atlantis"}}},
  };
  // The server keeps its requests across cases, so the expected count grows by one per case: 1, 2,
  // 3.
  size_t searches = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh document and cleared events, so the scene and messages hold only this case's run.
    host::ResetActiveDocument();
    host::ClearEvents();
    AnswerWith(c.answer);
    Choose(WriteBatch("France,Atlantis\r\nFrance,Atlantis > Peru,Lima\r\nFrance,Paris\r\n"));
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"File Input.", "", "France,Atlantis", "France,Atlantis > Peru,Lima",
                                                    "France,Paris", "", "Ready."}));
    // No marker at latitude 0, longitude 0, no Lima marker and no arc for the broken connection.
    EXPECT_EQ(Scene(), "France - Paris");
    // Asked once a run; the repeated line still tells the user.
    searches += 1;
    EXPECT_EQ(Searches(), std::vector<std::string>(searches, "France/Atlantis"));
    // One message for each line that names Atlantis, even though the second line is answered from
    // the run's cache.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Country - City not found: France - Atlantis",
                                                    "Country - City not found: France - Atlantis"}));
  }
}

// A listed place that is no place on the earth builds nothing: no marker, and no arc for
// its connection. The log shows its line as for any other; the console names the place.
TEST_F(BatchRunTest, ListedPlacesThatAreNoPlaceBuildNothing) {
  // Olympus has text for numbers, Void has empty fields, North has latitude 91 and Far has a value
  // beyond double range. All four are listed, so nothing is searched.
  host::ClearEvents();
  Choose(WriteBatch("Mars,Olympus\r\nMars,Void > France,Paris\r\nPeru,Lima > Mars,North\r\nMars,Far\r\n"
                    "France,Paris\r\n"));
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"File Input.", "", "Mars,Olympus", "Mars,Void > France,Paris",
                                                  "Peru,Lima > Mars,North", "Mars,Far", "France,Paris", "", "Ready."}));
  // Even the Lima end of "Peru,Lima > Mars,North" is absent, so that connection builds none of its
  // parts.
  EXPECT_EQ(Scene(), "France - Paris");
  EXPECT_EQ(Console(), (std::vector<std::string>{
                           "Coordinates out of range: Mars - Olympus", "Coordinates out of range: Mars - Void",
                           "Coordinates out of range: Mars - North", "Coordinates out of range: Mars - Far"}));
  EXPECT_TRUE(server.Requests().empty());
}

// A damaged list line is not in the list: its city is searched like any city the list lacks.
TEST_F(BatchRunTest, ACityOfADamagedListLineIsSearched) {
  // Nice's damaged list line makes it unknown to the list lookup.
  EXPECT_TRUE(main->FindCity("France", "Nice").name.IsEmpty());
  AnswerWith({kEastPlace});
  // Both lines name Nice, so one request answers both, with the single east place.
  Choose(WriteBatch("France,Nice\r\nFrance,Paris > France,Nice\r\n"));
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"File Input.", "", "France,Nice", "  *Indian Ocean",
                                                  "France,Paris > France,Nice", "  *Indian Ocean", "", "Ready."}));
  EXPECT_EQ(Scene(), "arc | France - Paris | France - Nice");
  ExpectMarkerAt("France - Nice", kEastPoint);
  EXPECT_EQ(Searches(), (std::vector<std::string>{"France/Nice"}));
}

TEST_F(BatchRunTest, AChoiceDialogThatCannotOpenBuildsNothingForItsLine) {
  AnswerWith({kOriginPlace, kParisPlace});
  // Every dialog allocation fails. Paname has two places and needs the choice dialog, so its line
  // builds nothing, while listed Paris is still built.
  host::faults::FailAll(host::AllocKind::kDialog);
  Choose(WriteBatch("France,Paname\r\nFrance,Paris\r\n"));
  host::faults::Reset();
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"File Input.", "", "France,Paname", "France,Paris", "", "Ready."}));
  EXPECT_EQ(Scene(), "France - Paris");
}

TEST_F(BatchRunTest, AFailedDownloadEndsTheRunAtItsLine) {
  // Status 500 for every search. Paris and Lima are listed and built, and the run stops at Paname,
  // the first line that needs the service.
  server.Serve("/search", vtest::FixtureRoute{500, "broken", {}, false});
  Choose(WriteBatch("France,Paris\r\nPeru,Lima\r\nFrance,Paname\r\nChile,Santiago\r\n[G]\r\n"));
  // No "Ready." and no later line: the run ends at the failed search, so Santiago and the group
  // line are never read.
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"File Input.", "", "France,Paris", "Peru,Lima", "France,Paname"}));
  EXPECT_EQ(Scene(), "Peru - Lima | France - Paris");
  EXPECT_EQ(Searches(), (std::vector<std::string>{"France/Paname"}));
  const std::vector<std::string> console = Console();
  ASSERT_FALSE(console.empty());
  // The failure is reported on the console as its last line.
  EXPECT_EQ(console.back(), "Error OSM File Input.");
}

TEST_F(BatchRunTest, AFailedDownloadOfAConnectionEndBuildsNoneOfIt) {
  server.Serve("/search", vtest::FixtureRoute{500, "broken", {}, false});
  // Paris is listed, but the connection's other end failed, so not even the Paris marker is made.
  Choose(WriteBatch("France,Paris > Peru,Callao\r\n"));
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"File Input.", "", "France,Paris > Peru,Callao"}));
  EXPECT_EQ(Scene(), "");
}

// The log grows in memory, but whenever the run waits for the service the gadget shows every
// line handled so far, the place lines of an earlier search included.
TEST_F(BatchRunTest, TheLogIsInViewWheneverTheRunWaitsForASearch) {
  AnswerWith({kParisPlace});
  std::vector<std::vector<std::string>> seen;
  // The busy pointer marks a wait for the service, and the log is captured then. The normal
  // pointer after the first wait switches the server to 500, so the Paname search succeeds and the
  // Callao search fails.
  host::SetEventSink([&](const host::Event& e) {
    if (e.kind != host::EventKind::kPointer) return;
    if (e.code == host::kPointerBusy) seen.push_back(LogLines());
    if (e.code == host::kPointerNormal) server.Serve("/search", vtest::FixtureRoute{500, "broken", {}, false});
  });
  Choose(WriteBatch("France,Paris\r\nFrance,Paname > Peru,Callao\r\nChile,Santiago\r\n"));
  // The sink captures locals of this test by reference, so it is removed before they go out of
  // scope.
  host::SetEventSink(nullptr);
  const std::vector<std::string> first = {"File Input.", "", "France,Paris", "France,Paname > Peru,Callao"};
  std::vector<std::string> second = first;
  second.push_back("  *Paris, Ile-de-France, France");
  // The second wait shows the place line that the first search added.
  EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{first, second}));
  EXPECT_EQ(LogLines(), second);
}

// Whatever single allocation fails during a searched line, the line's marker is either
// missing or at the place found, never at latitude 0, longitude 0, and the run ends cleanly.
TEST_F(BatchRunTest, AllocationFailuresNeverPlaceAMarkerAtAWrongPlace) {
  AnswerWith({kParisPlace});
  // Fails allocation n, for n from 1 to 40, in a fresh run each time.
  for (int n = 1; n <= 40; ++n) {
    SCOPED_TRACE("failing allocation " + std::to_string(n));
    // A new city each pass, so the object search below finds only this pass's marker and the scene
    // of earlier passes cannot answer for it.
    const std::string city = "Paname" + std::to_string(n);
    const std::string path = WriteBatch("France," + city + "\r\n");
    // Emptying the log first makes its last line this run's. A file that never opened leaves
    // Lines("") = {""}, whose last line is "".
    ASSERT_TRUE(main->SetString(IDC_INPUT_LOG, ""));
    host::faults::FailNth(n);
    Choose(path);
    host::faults::Reset();
    // Not opened, ended by the failed download, or run to its end.
    const std::string last = LogLines().back();
    EXPECT_TRUE(last.empty() || last == "France," + city || last == "Ready.") << last;
    // A marker that was made must sit at the found place.
    if (Doc().SearchObject(String(("France - " + city).c_str()))) ExpectMarkerAt("France - " + city, kParisPoint);
  }
}

struct VerboseCase {
  // Passed to the gadget press as its qualifier.
  host::Int32 qualifier;
  // Whether one "urlstring: " console line is expected.
  bool verbose;
};

class BatchVerboseTest : public BatchRunTest, public ::testing::WithParamInterface<VerboseCase> {};

// Only qualifier 3 turns on the verbose search output; 0, 1 and 4 do not. The run and its scene
// are the same either way.
TEST_P(BatchVerboseTest, QualifierThreeMakesTheSearchesVerbose) {
  AnswerWith({kParisPlace});
  Choose(WriteBatch("France,Paname\r\n"), GetParam().qualifier);
  int urlLines = 0;
  // rfind at position 0 tests whether the line starts with the prefix.
  for (const std::string& line : Console()) urlLines += line.rfind("urlstring: ", 0) == 0;
  EXPECT_EQ(urlLines, GetParam().verbose ? 1 : 0);
  EXPECT_EQ(Scene(), "France - Paname");
  EXPECT_EQ(LogLines().back(), "Ready.");
}

INSTANTIATE_TEST_SUITE_P(Qualifiers, BatchVerboseTest,
                         ::testing::Values(VerboseCase{3, true}, VerboseCase{0, false}, VerboseCase{1, false},
                                           VerboseCase{4, false}),
                         [](const ::testing::TestParamInfo<VerboseCase>& param) {
                           // Gives names such as "Qualifier3" from the qualifier value.
                           return "Qualifier" + std::to_string(param.param.qualifier);
                         });

}  // namespace
