// The city list file: reading lines, trimming, loading records and finding cities.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "support/host_process.h"
#include "support/module_fixture.h"
#include "vartelv3/cities/text_lines.h"
#include "vartelv3/geo/degree_text.h"
#include "vartelv3/module/ids.h"
#include "vartelv3/scene/city_markers.h"

using namespace vartel;

namespace {

// A module whose res/ holds a city list of the test's own.
class CityListTest : public vtest::ModuleTest {
 protected:
  // SetUp builds the module folder before the base SetUp runs, because ModuleFolder returns
  // folder_ and the module is read from there. The copied city list is deleted, so each test
  // starts with no list until it writes one.
  void SetUp() override {
    folder_ = vtest::MakeTempDir();
    vtest::CopyResources(folder_);
    std::filesystem::remove(folder_ + "/res/VARTEL_cities.txt");
    vtest::ModuleTest::SetUp();
  }
  // The base TearDown runs first, so the module is shut down before the folder it reads from is
  // deleted.
  void TearDown() override {
    vtest::ModuleTest::TearDown();
    std::filesystem::remove_all(folder_);
  }
  std::string ModuleFolder() const override { return folder_; }
  void WriteList(const std::string& bytes) { vtest::WriteFile(folder_ + "/res/VARTEL_cities.txt", bytes); }
  // Loads a fresh list from bytes into the dialog's records.
  bool Load(const std::string& bytes) {
    // Flush empties the records before LoadCities runs, so each call counts only the lines of its
    // own bytes. Without it, cases in a loop would pile up records from earlier cases.
    WriteList(bytes);
    Main().cities.Flush();
    return Main().LoadCities();
  }
  std::string folder_;
};

// Only the first four commas split a line, and the fifth field keeps everything after them. For
// example, ",x,y" stays inside the latitude, and so does a trailing CR. Blanks around a field are
// kept as they are. Only the line feed is dropped.
TEST_F(CityListTest, FieldsSplitAtTheFirstFourCommas) {
  struct Case {
    std::string line;
    std::string continent, country, city, longitude, latitude;
  };
  const Case cases[] = {
      {"Europe,France,Paris,+2:21:8,+48:51:24\n", "Europe", "France", "Paris", "+2:21:8", "+48:51:24"},
      {"Europe,France,Paris,+2:21:8,+48:51:24\r\n", "Europe", "France", "Paris", "+2:21:8", "+48:51:24\r"},
      {"Europe,France,Paris,+2:21:8,+48:51:24,x,y\n", "Europe", "France", "Paris", "+2:21:8", "+48:51:24,x,y"},
      {" Europe ,France , Paris,+2:21:8,+48:51:24", " Europe ", "France ", " Paris", "+2:21:8", "+48:51:24"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Load(c.line)) << c.line;
    ASSERT_EQ(Main().cities.Count(), 1) << c.line;
    const CityRecord& r = Main().cities[0];
    EXPECT_EQ(r.continent.ToUtf8(), c.continent);
    EXPECT_EQ(r.country.ToUtf8(), c.country);
    EXPECT_EQ(r.city.ToUtf8(), c.city);
    EXPECT_EQ(r.longitude.ToUtf8(), c.longitude);
    EXPECT_EQ(r.latitude.ToUtf8(), c.latitude) << c.line;
  }
}

// A leading empty line gives zero records, even though a full line follows it. A last line with no
// line feed still counts as a record.
TEST_F(CityListTest, TheListEndsAtTheFirstEmptyLine) {
  struct Case {
    std::string bytes;
    Int64 records;
  };
  const Case cases[] = {
      {"", 0},
      {"\nEurope,France,Paris,+2:21:8,+48:51:24\n", 0},
      {"Europe,France,Paris,+2:21:8,+48:51:24\nAsia,Japan,Tokyo,+139:41:30,+35:41:22", 2},
      {"Europe,France,Paris,+2:21:8,+48:51:24\n\nAsia,Japan,Tokyo,+139:41:30,+35:41:22\n", 1},
      // A line of a CR alone does not end the list; having no fields, it is left out.
      {"Europe,France,Paris,+2:21:8,+48:51:24\r\n\r\nAsia,Japan,Tokyo,+139:41:30,+35:41:22\r\n", 2},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Load(c.bytes));
    EXPECT_EQ(Main().cities.Count(), c.records) << c.bytes;
  }
  // The last line has no line feed, yet its latitude is read whole, with no character lost at the
  // end of the file.
  ASSERT_TRUE(Load("Europe,France,Paris,+2:21:8,+48:51:24\nAsia,Japan,Tokyo,+139:41:30,+35:41:22"));
  EXPECT_EQ(Main().cities[1].latitude, String("+35:41:22"));
}

// A line of fewer than five fields is damaged: it is said on the console and left out of
// the list, so neither the pickers nor FindCity offer it. The lines around it stay.
TEST_F(CityListTest, LinesWithFewerThanFiveFieldsAreLeftOut) {
  const std::string path = ModuleFolder() + "/res/VARTEL_cities.txt";
  struct Case {
    const char* damaged;
    const char* line;  // the first damaged line's number
  };
  const Case cases[] = {
      {"Europe,France,Nice,+7:16:0", "2"},  // four fields
      {"Europe,France,Nice", "2"},
      {"Europe,France", "2"},
      {"Europe", "2"},
      {"\r", "2"},
      {"Europe,France,Nice,+7:16:0\nEurope,France,Nice", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damaged);
    host::ClearEvents();
    ASSERT_TRUE(Load(std::string("Europe,France,Paris,+2:21:8,+48:51:24\n") + c.damaged +
                     "\nEurope,France,Lyon,+4:50:0,+45:45:0\n"));
    ASSERT_EQ(Main().cities.Count(), 2);
    EXPECT_EQ(Main().cities[0].city, String("Paris"));
    EXPECT_EQ(Main().cities[1].city, String("Lyon"));
    EXPECT_EQ(Console(), std::vector<std::string>{"The city list " + path + " is damaged at line " + c.line});
    // When FindCity finds no match, it answers with an entry whose name is empty.
    EXPECT_TRUE(Main().FindCity("France", "Nice").name.IsEmpty());
    EXPECT_EQ(Main().FindCity("France", "Lyon").latitude, String("+45:45:0"));
  }
  // Four commas make five fields, empty or not.
  ASSERT_TRUE(Load(",,,,\n"));
  ASSERT_EQ(Main().cities.Count(), 1);
  EXPECT_EQ(Main().cities[0].latitude, String(""));
}

// LoadCities answers false when there is no file. Opening the main dialog tries again only while
// no city is loaded. That is why the second list, which adds Tokyo, still leaves a count of 1.
TEST_F(CityListTest, MissingFileAnswersFalseAndTheNextOpeningTriesAgain) {
  EXPECT_FALSE(Main().LoadCities());
  EXPECT_EQ(Main().cities.Count(), 0);

  OpenMain();
  EXPECT_EQ(Main().cities.Count(), 0);
  Main().UserClose();
  WriteList("Europe,France,Paris,+2:21:8,+48:51:24\n");
  OpenMain();
  EXPECT_EQ(Main().cities.Count(), 1);

  // Once loaded, the list is not read again.
  Main().UserClose();
  WriteList("Europe,France,Paris,+2:21:8,+48:51:24\nAsia,Japan,Tokyo,+139:41:30,+35:41:22\n");
  OpenMain();
  EXPECT_EQ(Main().cities.Count(), 1);
}

// The first record matching both country and city wins, so the later "+9:9:9" Paris is never
// returned. The continent is not part of the lookup.
TEST_F(CityListTest, FindCityTakesTheFirstExactMatch) {
  ASSERT_TRUE(Load("Europe,France,Lyon,+4:50:0,+45:45:0\n"
                   "Europe,France,Paris,+2:21:8,+48:51:24\n"
                   "North America,United States,Paris,-95:33:19,+33:39:41\n"
                   "Europe,France,Paris,+9:9:9,+9:9:9\n"));
  const CityEntry paris = Main().FindCity("France", "Paris");
  EXPECT_EQ(paris.name, String("Paris"));
  EXPECT_EQ(paris.longitude, String("+2:21:8"));
  EXPECT_EQ(paris.latitude, String("+48:51:24"));
  EXPECT_EQ(Main().FindCity("United States", "Paris").longitude, String("-95:33:19"));

  // Matching is exact. A trailing blank or a different letter case finds nothing, and then all
  // three fields of the answer are empty.
  for (const char* city : {"Paris ", "paris", "Nice"}) {
    const CityEntry none = Main().FindCity("France", city);
    EXPECT_TRUE(none.name.IsEmpty() && none.longitude.IsEmpty() && none.latitude.IsEmpty()) << city;
  }
}

TEST_F(CityListTest, AListThatCannotServeIsSaidOnTheConsole) {
  const std::string path = ModuleFolder() + "/res/VARTEL_cities.txt";
  const struct {
    const char* what;
    const char* bytes;  // nullptr: no file
    bool opened;
    std::vector<std::string> console;
  } cases[] = {
      {"missing", nullptr, false, {"Cannot read the city list " + path}},
      {"empty", "", true, {"The city list " + path + " holds no city"}},
      {"empty first line", "\nEurope,France,Paris,+2:21:8,+48:51:24\n", true,
       {"The city list " + path + " ends at its empty line 1: 1 lines after it were not read"}},
      {"cut off", "Europe,France,Paris,+2:21:8,+48:51:24\nEurope,France,Ly", true,
       {"The city list " + path + " is damaged at line 2"}},
      {"three commas", "Europe,France,Paris,+2:21:8\nEurope,France,Paris,+2:21:8\n", true,
       {"The city list " + path + " is damaged at line 1"}},
      {"sound", "Europe,France,Paris,+2:21:8,+48:51:24\r\nAsia,Japan,Tokyo,+139:41:30,+35:41:22", true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host::ClearEvents();
    // The file is removed before each case, so the "missing" case really has no file. The other
    // cases write theirs afresh.
    std::filesystem::remove(path);
    if (c.bytes) WriteList(c.bytes);
    Main().cities.Flush();
    EXPECT_EQ(Main().LoadCities(), c.opened);
    EXPECT_EQ(Console(), c.console);
  }
}

// An empty line still ends the list, but the lines after it that hold anything are said once,
// with the line that ended the list; a list that merely ends in empty lines says nothing.
TEST_F(CityListTest, LinesAfterAnEmptyLineAreSaid) {
  const std::string path = ModuleFolder() + "/res/VARTEL_cities.txt";
  const std::string paris = "Europe,France,Paris,+2:21:8,+48:51:24\n";
  const std::string tokyo = "Asia,Japan,Tokyo,+139:41:30,+35:41:22";
  const struct {
    const char* what;
    std::string bytes;
    Int64 records;
    std::vector<std::string> console;
  } cases[] = {
      {"one line after", paris + "\n" + tokyo + "\n", 1,
       {"The city list " + path + " ends at its empty line 2: 1 lines after it were not read"}},
      {"empty lines, a CR line and a last line without a line feed after", paris + paris + "\n\n" + tokyo + "\r\n\r\n\n" + tokyo, 2,
       {"The city list " + path + " ends at its empty line 3: 3 lines after it were not read"}},
      {"after a damaged line", paris + "Europe,France\n\n" + tokyo, 1,
       {"The city list " + path + " is damaged at line 2",
        "The city list " + path + " ends at its empty line 3: 1 lines after it were not read"}},
      {"only empty lines after", paris + "\n\n\n", 1, {}},
      {"an empty last line", paris + "\n", 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host::ClearEvents();
    ASSERT_TRUE(Load(c.bytes));
    EXPECT_EQ(Main().cities.Count(), c.records);
    EXPECT_EQ(Console(), c.console);
  }
}

// Said once per loading: each opening of the main dialog tries again while no city is
// loaded, but picking and looking up say nothing more.
TEST_F(CityListTest, AMissingListIsSaidOncePerOpening) {
  // Picking a continent and calling FindCity with no cities loaded add nothing to the console.
  // Only each opening of the dialog says the line again. Once the file exists, the third opening
  // loads it without a word.
  const std::string line = "Cannot read the city list " + ModuleFolder() + "/res/VARTEL_cities.txt";
  host::ClearEvents();
  MainDialog& main = OpenMain();
  EXPECT_EQ(Console(), std::vector<std::string>{line});
  ASSERT_TRUE(main.UserSet(IDC_FROM_CONTINENT, IDC_CONTINENT_EUROPE));
  EXPECT_TRUE(main.UserPress(IDC_FROM_CONTINENT));
  EXPECT_TRUE(main.FindCity("France", "Paris").name.IsEmpty());
  EXPECT_EQ(Console(), std::vector<std::string>{line});

  main.Close();
  OpenMain();
  EXPECT_EQ(Console(), (std::vector<std::string>{line, line}));

  main.Close();
  WriteList("Europe,France,Paris,+2:21:8,+48:51:24\n");
  OpenMain();
  EXPECT_EQ(Console(), (std::vector<std::string>{line, line}));
  EXPECT_EQ(main.cities.Count(), 1);
}

// The appended record has no continent and is still found. This shows that the lookup reads the
// records as they stand now, not as they were when the list was loaded.
TEST_F(CityListTest, FindCitySeesRecordsAddedAfterTheListWasLoaded) {
  ASSERT_TRUE(Load("Europe,France,Paris,+2:21:8,+48:51:24\n"));
  CityRecord lima;
  lima.country = "Peru";
  lima.city = "Lima";
  lima.longitude = "-77:2:0";
  lima.latitude = "-12:2:0";
  ASSERT_NE(AppendCityRecord(Main().cities, lima), nullptr);
  EXPECT_EQ(Main().FindCity("Peru", "Lima").longitude, String("-77:2:0"));
  EXPECT_EQ(Main().FindCity("France", "Paris").longitude, String("+2:21:8"));
}

// Only spaces are dropped at the front, so a leading tab stays. At the end, any space or control
// character is dropped, including CR, LF, tab and 0x01. For example, " a b \n\t " becomes "a b".
TEST(TrimBlanks, DropsLeadingBlanksAndTrailingControls) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"  Paris \r", "Paris"}, {"\tParis", "\tParis"}, {"   ", ""},          {"", ""},
      {"Paris", "Paris"},      {" a b \n\t ", "a b"},  {"Paris\x01", "Paris"},
  };
  for (const Case& c : cases) EXPECT_EQ(TrimBlanks(c.in), String(c.out)) << c.in;
}

// The byte 0xE9 comes back as the single character 0xE9, not decoded as a multi-byte sequence. The
// CR is kept and the LF is dropped. Once the file is read to its end, the next read gives an empty
// string.
TEST(ReadTextLine, ReadsEachByteAsOneCharacter) {
  const std::string dir = vtest::MakeTempDir();
  vtest::WriteFile(dir + "/t.txt", "caf\xE9\r\nlast");
  host::PlainFile* file = host::PlainFile::Alloc();
  ASSERT_TRUE(OpenTextFile(file, dir + "/t.txt", host::kFileRead, 0));
  const String first = ReadTextLine(file);
  ASSERT_EQ(first.Length(), 5);
  EXPECT_EQ(first.At(3), 0xE9);
  EXPECT_EQ(first.At(4), '\r');
  EXPECT_EQ(ReadTextLine(file), String("last"));
  EXPECT_TRUE(ReadTextLine(file).IsEmpty());
  file->Close();
  host::PlainFile::Free(file);
  std::filesystem::remove_all(dir);
}

// The shipped list with an empty line after its third line, in a module of its own: the
// console says how many cities were left out, once, though the main dialog opens twice.
TEST(CityListThroughTheHost, AnEmptyLineThatLeavesCitiesOutIsSaidOnce) {
  const std::string dir = vtest::MakeTempDir();
  const std::string list = vtest::ReadFile(std::string(VARTEL_SOURCE_DIR) + "/res/VARTEL_cities.txt");
  std::size_t third = 0;
  for (int i = 0; i < 3; ++i) third = list.find('\n', third) + 1;
  const std::string module = vtest::CopyModuleWithCityList(dir, list.substr(0, third) + "\n" + list.substr(third));
  // The line feeds counted from that offset in the unchanged list equal the number of lines after
  // the inserted empty line. This is the number the console must report.
  const long after = std::count(list.begin() + static_cast<long>(third), list.end(), '\n');
  const vtest::HostRun run = vtest::RunHost(
      {"--module", module, "--writable", dir, "-e", "command 1037989", "-e", "close", "-e", "command 1037989"}, dir);
  const std::string path = dir + "/module/res/VARTEL_cities.txt";
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> console;
  for (const std::string& l : vtest::Lines(run.out)) {
    // Only lines beginning with "console: The city list" are kept. rfind with position 0 tests for
    // that prefix.
    if (l.rfind("console: The city list", 0) == 0) console.push_back(l);
  }
  EXPECT_EQ(console, std::vector<std::string>{"console: The city list " + path + " ends at its empty line 4: " +
                                              std::to_string(after) + " lines after it were not read"});
  std::filesystem::remove_all(dir);
}

// The list that ships with the module.
class ShippedCityList : public vtest::ModuleTest {};

TEST_F(ShippedCityList, EveryLineIsWellFormedAndCountriesStandTogether) {
  const std::set<std::string> continents = {"Africa",  "Asia",          "Central America", "Europe",
                                            "Oceania", "North America", "South America"};
  ASSERT_TRUE(Main().LoadCities());
  ASSERT_GT(Main().cities.Count(), 1000);
  // Every line is a record: none is left out as damaged.
  const std::string list = vtest::ReadFile(std::string(VARTEL_SOURCE_DIR) + "/res/VARTEL_cities.txt");
  // The record count equals the count of line feeds in the file. So every line, the last one
  // included, ends in a line feed and is loaded, and none is dropped as damaged.
  EXPECT_EQ(Main().cities.Count(), std::count(list.begin(), list.end(), '\n'));
  std::set<std::string> finished;  // continent + country pairs whose run has ended
  std::string previous;
  for (Int64 i = 0; i < Main().cities.Count(); ++i) {
    const CityRecord& r = Main().cities[i];
    ASSERT_TRUE(continents.count(r.continent.ToUtf8())) << i;
    ASSERT_FALSE(r.country.IsEmpty()) << i;
    ASSERT_FALSE(r.city.IsEmpty()) << i;
    // Each degree text starts with a sign and splits into degrees, minutes and seconds, all
    // non-empty and made only of digits. Minutes and seconds must each be below 60.
    for (const String& text : {r.longitude, r.latitude}) {
      ASSERT_TRUE(text.At(0) == '+' || text.At(0) == '-') << i;
      const DegreeParts parts = SplitDegreeText(text);
      for (const String& part : {parts.degrees, parts.minutes, parts.seconds}) {
        ASSERT_FALSE(part.IsEmpty()) << i;
        for (Int32 k = 0; k < part.Length(); ++k) ASSERT_TRUE(part.At(k) >= '0' && part.At(k) <= '9') << i;
      }
      EXPECT_LT(parts.minutes.ToInt32(), 60) << i;
      EXPECT_LT(parts.seconds.ToInt32(), 60) << i;
    }
    EXPECT_LE(std::fabs(DmsToDecimal(r.latitude)), 90.0) << i;
    EXPECT_LE(std::fabs(DmsToDecimal(r.longitude)), 180.0) << i;
    const CityEntry place(r.city, r.longitude, r.latitude);
    // CheckPlaceable is given the degrees read from the entry, so every record must be placeable
    // as well as well-formed.
    EXPECT_TRUE(CheckPlaceable(r.country, place, ReadPlaceDegrees(place))) << i;
    const std::string key = r.continent.ToUtf8() + "/" + r.country.ToUtf8();
    // A new continent/country key must not have appeared before. The previous key is marked
    // finished only on leaving it, so a country that comes back later fails as a split run.
    if (key != previous) {
      ASSERT_FALSE(finished.count(key)) << "split run: " << key;
      if (!previous.empty()) finished.insert(previous);
      previous = key;
    }
  }
  const CityEntry paris = Main().FindCity("France", "Paris");
  ASSERT_FALSE(paris.name.IsEmpty());
  // The tolerance is one arc minute around 48°51' and 2°21'.
  EXPECT_NEAR(DmsToDecimal(paris.latitude), 48.0 + 51.0 / 60.0, 1.0 / 60.0);
  EXPECT_NEAR(DmsToDecimal(paris.longitude), 2.0 + 21.0 / 60.0, 1.0 / 60.0);
}

}  // namespace
