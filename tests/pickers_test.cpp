// The main dialog's pickers, typed coordinates and Draw Line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "host/input.h"
#include "support/fixture_http_server.h"
#include "support/host_process.h"
#include "support/module_fixture.h"
#include "support/scene_text.h"
#include "support/search_settings.h"
#include "vartelv3/module/ids.h"

using namespace vartel;

namespace {

using host::Value;
using Entries = std::vector<std::pair<Int32, std::string>>;

// France stands in two runs within Europe; one record has no country. Toledo's line is
// damaged (four fields); Mars has degree texts that are no numbers.
const char* const kCityList =
    "Europe,France,Paris,+2:21:8,+48:51:24\n"
    "Europe,France,Lyon,+4:50:0,+45:45:0\n"
    "North America,France,Saint-Pierre,-56:10:0,+46:47:0\n"
    "Europe,Spain,Madrid,-3:42:0,+40:25:0\n"
    "Europe,Spain,Toledo,-4:1:0\n"
    "Europe,France,Nice,+7:16:0,+43:42:0\n"
    "Asia,Japan,Tokyo,+139:41:30,+35:41:22\n"
    "Europe,,Nowhere,+1:0:0,+1:0:0\n"
    "Europe,Portugal,Porto,-8:36:40,+41:9:0\n"
    "South America,Peru,Lima,-77:2:0,-12:2:0\n"
    "Europe,Spain,Zamora,-2:21:7,+48:51:23\n"
    "Africa,Atlantis,Lost,+1e400:0:0,+1:0:0\n"
    "Central America,Mars,Olympus,abc,def\n"
    "Central America,Mars,Void,,\n";

// Each test runs against its own module folder: the resources are copied there and the city list
// is replaced with kCityList before the base SetUp runs. ModuleFolder returns that folder, and the
// main dialog is open when the test body begins.
class PickersTest : public vtest::ModuleTest {
 protected:
  void SetUp() override {
    folder_ = vtest::MakeTempDir();
    vtest::CopyResources(folder_);
    vtest::WriteFile(folder_ + "/res/VARTEL_cities.txt", kCityList);
    vtest::ModuleTest::SetUp();
    OpenMain();
  }
  void TearDown() override {
    vtest::ModuleTest::TearDown();
    // The folder is removed only after the base teardown has finished with the module.
    std::filesystem::remove_all(folder_);
  }
  std::string ModuleFolder() const override { return folder_; }

  // Chooses an entry in a combo box and operates it, as a user does.
  void Choose(Int32 combo, Int32 entry, Int32 qualifier = 0) {
    ASSERT_TRUE(Main().UserSet(combo, Value(entry))) << combo << " " << entry;
    Main().UserPress(combo, qualifier);
  }
  void Type(Int32 field, Int32 value) { ASSERT_TRUE(Main().UserSet(field, Value(value))) << field; }
  // Starts at -1, so a gadget whose value cannot be read shows up as -1 rather than as a plausible
  // 0.
  Int32 IntOf(Int32 id) {
    Int32 v = -1;
    Main().GetInt32(id, &v);
    return v;
  }
  bool Enabled(Int32 id) { return Main().Gadget(id)->enabled; }
  Entries EntriesOf(Int32 combo) {
    Entries out;
    for (const host::Entry& e : Main().Gadget(combo)->entries) out.emplace_back(e.id, e.text.ToUtf8());
    return out;
  }
  // The six number fields and two hemisphere boxes of a side, from its first to its last.
  std::vector<Int32> Coordinates(Int32 first, Int32 last) {
    std::vector<Int32> out;
    for (Int32 id = first; id <= last; ++id) out.push_back(IntOf(id));
    return out;
  }
  std::vector<Int32> FromCoordinates() { return Coordinates(IDC_FROM_LAT_DEG, IDC_FROM_LON_HEMI); }
  std::vector<Int32> ToCoordinates() { return Coordinates(IDC_TO_LAT_DEG, IDC_TO_LON_HEMI); }
  // Walks the whole object tree depth first, through next siblings and then down into children,
  // and counts names equal to the given one at any depth. The lambda is held in a std::function so
  // that it can call itself.
  int ObjectsNamed(const std::string& name) {
    int n = 0;
    std::function<void(const host::BaseObject*)> walk = [&](const host::BaseObject* op) {
      for (; op; op = op->Next()) {
        if (op->Name().ToUtf8() == name) ++n;
        walk(op->Down());
      }
    };
    walk(Doc().FirstObject());
    return n;
  }
  // The same walk as ObjectsNamed, counting objects whose type is an arc.
  int ArcCount() {
    int n = 0;
    std::function<void(const host::BaseObject*)> walk = [&](const host::BaseObject* op) {
      for (; op; op = op->Next()) {
        if (op->Type() == host::kTypeArc) ++n;
        walk(op->Down());
      }
    };
    walk(Doc().FirstObject());
    return n;
  }

  std::string folder_;
};

TEST_F(PickersTest, ContinentListsItsCountriesInFileOrderAndTheFirstCountrysCities) {
  Choose(IDC_FROM_CONTINENT, IDC_CONTINENT_EUROPE);
  // There is one entry per run of a country in file order, so France appears at 4000 and again at
  // 4002 after Spain. The record without a country gives no entry.
  EXPECT_EQ(EntriesOf(IDC_FROM_COUNTRY),
            (Entries{{4000, "France"}, {4001, "Spain"}, {4002, "France"}, {4003, "Portugal"}, {4004, "Spain"}}));
  EXPECT_EQ(IntOf(IDC_FROM_COUNTRY), 4000);
  // The first country's cities are listed and the first one is selected. The list's text order is
  // longitude then latitude, so Paris "+2:21:8,+48:51:24" shows as 48, 51, 24, then 2, 21, 8.
  EXPECT_EQ(EntriesOf(IDC_FROM_CITY), (Entries{{5000, "Paris"}, {5001, "Lyon"}, {5002, "Nice"}}));
  EXPECT_EQ(IntOf(IDC_FROM_CITY), 5000);
  EXPECT_EQ(FromCoordinates(), (std::vector<Int32>{48, 51, 24, 2, 21, 8, IDC_HEMI_N, IDC_HEMI_E}));
  EXPECT_EQ(Main().fromContinent, String("Europe"));
  // Five country entries, one for each France and Spain run and one for Portugal.
  EXPECT_EQ(Main().fromCountries.Count(), 5);
  // The To side is untouched.
  EXPECT_EQ(EntriesOf(IDC_TO_COUNTRY), (Entries{{99999, "   "}}));

  // Either France entry lists every French city of the continent, and only those.
  Choose(IDC_FROM_COUNTRY, 4002);
  EXPECT_EQ(EntriesOf(IDC_FROM_CITY), (Entries{{5000, "Paris"}, {5001, "Lyon"}, {5002, "Nice"}}));
  // Saint-Pierre is French but lies in North America, so Europe's France never lists it, and North
  // America has only this one country entry.
  Choose(IDC_FROM_CONTINENT, IDC_CONTINENT_NORTH_AMERICA);
  EXPECT_EQ(EntriesOf(IDC_FROM_COUNTRY), (Entries{{4000, "France"}}));
  EXPECT_EQ(EntriesOf(IDC_FROM_CITY), (Entries{{5000, "Saint-Pierre"}}));
  Choose(IDC_FROM_COUNTRY, 4000);
  EXPECT_EQ(EntriesOf(IDC_FROM_CITY), (Entries{{5000, "Saint-Pierre"}}));
}

TEST_F(PickersTest, CountryAndCityPicksShowTheirPlace) {
  Choose(IDC_FROM_CONTINENT, IDC_CONTINENT_EUROPE);
  // Spain's first city is Madrid, -3:42:0 and +40:25:0, so the fields show 40, 25, 0, 3, 42, 0
  // with N and W.
  Choose(IDC_FROM_COUNTRY, 4001);
  EXPECT_EQ(EntriesOf(IDC_FROM_CITY), (Entries{{5000, "Madrid"}, {5001, "Zamora"}}));
  // Toledo is missing here because its list line has only four fields.
  EXPECT_EQ(FromCoordinates(), (std::vector<Int32>{40, 25, 0, 3, 42, 0, IDC_HEMI_N, IDC_HEMI_W}));
  // Zamora's line carries Paris's longitude and latitude with the longitude sign flipped, so the
  // display changes only in its last second and its W hemisphere.
  Choose(IDC_FROM_CITY, 5001);
  EXPECT_EQ(FromCoordinates(), (std::vector<Int32>{48, 51, 23, 2, 21, 7, IDC_HEMI_N, IDC_HEMI_W}));
  // Picks change no member of the side.
  EXPECT_TRUE(Main().fromCountry.IsEmpty());
  EXPECT_TRUE(Main().fromEntry.name.IsEmpty());
}

TEST_F(PickersTest, ShowingAPlaceSetsTheHemispheresFromTheSign) {
  struct Case {
    const char* longitude;
    const char* latitude;
    std::vector<Int32> shown;
  };
  // Any first character other than '+' gives S or W, and it is dropped even when it is a digit. So
  // "2:21:7" shows 0, 21, 7, because the leading 2 is taken as the sign. Missing parts show as 0.
  const Case cases[] = {
      {"+2:21:7", "+48:51:23", {48, 51, 23, 2, 21, 7, IDC_HEMI_N, IDC_HEMI_E}},
      {"-2:21:7", "-48:51:23", {48, 51, 23, 2, 21, 7, IDC_HEMI_S, IDC_HEMI_W}},
      {"2:21:7", "x48:51:23", {48, 51, 23, 0, 21, 7, IDC_HEMI_S, IDC_HEMI_W}},  // character 0 is the sign
      {"", "", {0, 0, 0, 0, 0, 0, IDC_HEMI_S, IDC_HEMI_W}},
      {"+12", "+7:30", {7, 30, 0, 12, 0, 0, IDC_HEMI_N, IDC_HEMI_E}},
      // Longitudes reach 180 degrees.
      {"+139:41:30", "+35:41:22", {35, 41, 22, 139, 41, 30, IDC_HEMI_N, IDC_HEMI_E}},
      {"-179:59:59", "-90:0:0", {90, 0, 0, 179, 59, 59, IDC_HEMI_S, IDC_HEMI_W}},
  };
  for (const Case& c : cases) {
    // CityEntry takes the longitude before the latitude, the same order as the city list.
    Main().SetFromCoordinates(CityEntry("Somewhere", c.longitude, c.latitude));
    EXPECT_EQ(FromCoordinates(), c.shown) << c.longitude << " " << c.latitude;
    // The To side's twin shows the same in its own gadgets.
    Main().SetToCoordinates(CityEntry("Elsewhere", c.longitude, c.latitude));
    EXPECT_EQ(ToCoordinates(), c.shown) << c.longitude << " " << c.latitude;
  }
}

// A continent side whose boxes choose nothing of its lists (a continent that no record
// carries, or a value set outside them) is not specified: the side's earlier place is not
// drawn again.
TEST_F(PickersTest, DrawLineWithAChoiceOutsideTheListsSaysTheSideIsNotSpecified) {
  // Every case first draws Paris to Lima, then makes one side choose nothing, draws again, and
  // expects only the message and no second arc.
  const struct {
    const char* what;
    std::function<void()> choose;
    const char* message;
  } cases[] = {
      {"From continent without records", [this] { Choose(IDC_FROM_CONTINENT, IDC_CONTINENT_OCEANIA); },
       "FROM not specified!"},
      {"To continent without records", [this] { Choose(IDC_TO_CONTINENT, IDC_CONTINENT_OCEANIA); },
       "TO not specified!"},
      {"From country outside the list", [this] { Main().SetInt32(IDC_FROM_COUNTRY, 4005); }, "FROM not specified!"},
      {"To city outside the list", [this] { Main().SetInt32(IDC_TO_CITY, 5001); }, "TO not specified!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh document per case, so ArcCount sees only this case's arcs.
    host::ResetActiveDocument();
    Choose(IDC_FROM_CONTINENT, IDC_CONTINENT_EUROPE);
    Choose(IDC_TO_CONTINENT, IDC_CONTINENT_SOUTH_AMERICA);
    // The draw that sets fromEntry and toEntry, which the failed second draw must leave unchanged.
    Main().UserPress(IDC_DRAW_LINE);
    ASSERT_EQ(Main().toEntry.name, String("Lima"));
    ASSERT_EQ(ArcCount(), 1);
    c.choose();
    host::ClearEvents();
    Main().UserPress(IDC_DRAW_LINE);
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(ArcCount(), 1);
    EXPECT_EQ(Main().fromEntry.name, String("Paris"));
    EXPECT_EQ(Main().toEntry.name, String("Lima"));
  }
}

TEST_F(PickersTest, ValuesOutsideTheListsAreIgnored) {
  Choose(IDC_FROM_CONTINENT, IDC_CONTINENT_EUROPE);
  Choose(IDC_FROM_CITY, 5001);
  const auto shown = FromCoordinates();
  // 3999 lies below the country ids, 4005 above them, and 99999 is the blank entry's id. None of
  // them changes Europe's France cities.
  for (Int32 outside : {3999, 4005, 99999}) {
    Main().SetInt32(IDC_FROM_COUNTRY, outside);
    Main().UserPress(IDC_FROM_COUNTRY);
    EXPECT_EQ(EntriesOf(IDC_FROM_CITY), (Entries{{5000, "Paris"}, {5001, "Lyon"}, {5002, "Nice"}})) << outside;
  }
  // 4999 and 5003 lie outside Paris, Lyon and Nice (5000 to 5002), so Lyon's coordinates stay on
  // display.
  for (Int32 outside : {4999, 5003}) {
    Main().SetInt32(IDC_FROM_CITY, outside);
    Main().UserPress(IDC_FROM_CITY);
    EXPECT_EQ(FromCoordinates(), shown) << outside;
  }
}

TEST_F(PickersTest, ContinentWithoutRecordsLeavesEmptyBoxesAndTheCoordinates) {
  Choose(IDC_TO_CONTINENT, IDC_CONTINENT_EUROPE);
  Choose(IDC_TO_CONTINENT, IDC_CONTINENT_OCEANIA);
  // Oceania has no records, so both boxes are left without any entry, not even the blank one.
  EXPECT_TRUE(EntriesOf(IDC_TO_COUNTRY).empty());
  EXPECT_TRUE(EntriesOf(IDC_TO_CITY).empty());
  // The boxes keep the values 4000 and 5000 although nothing is listed under them.
  EXPECT_EQ(IntOf(IDC_TO_COUNTRY), 4000);
  EXPECT_EQ(IntOf(IDC_TO_CITY), 5000);
  EXPECT_EQ(Main().toCountries.Count(), 0);
  EXPECT_EQ(Main().toCities.Count(), 0);
  // The fields still show Paris's latitude from the Europe choice before.
  EXPECT_EQ(IntOf(IDC_TO_LAT_DEG), 48);
}

TEST_F(PickersTest, EnabledStatesFollowTheContinent) {
  struct Case {
    Int32 entry;
    bool coordinates, pickers;
  };
  // Each continent entry with the expected enabled state of the eight coordinate gadgets and of
  // the two picker boxes. Only Custom enables typing and disables the pickers.
  const Case cases[] = {{IDC_CONTINENT_EUROPE, false, true},
                        {IDC_CONTINENT_CUSTOM, true, false},
                        {IDC_CONTINENT_SEPARATOR, false, true},
                        {IDC_CONTINENT_ASIA, false, true}};
  for (const Case& c : cases) {
    Choose(IDC_FROM_CONTINENT, c.entry);
    for (Int32 id = IDC_FROM_LAT_DEG; id <= IDC_FROM_LON_HEMI; ++id) EXPECT_EQ(Enabled(id), c.coordinates) << c.entry;
    EXPECT_EQ(Enabled(IDC_FROM_COUNTRY), c.pickers) << c.entry;
    EXPECT_EQ(Enabled(IDC_FROM_CITY), c.pickers) << c.entry;
  }
  // Custom blanks the boxes; the separator after it changes nothing else.
  Choose(IDC_FROM_CONTINENT, IDC_CONTINENT_CUSTOM);
  EXPECT_EQ(EntriesOf(IDC_FROM_COUNTRY), (Entries{{99999, "   "}}));
  EXPECT_EQ(EntriesOf(IDC_FROM_CITY), (Entries{{99999, "   "}}));
  EXPECT_EQ(Main().fromContinent, String("Custom"));
  Choose(IDC_FROM_CONTINENT, IDC_CONTINENT_SEPARATOR);
  EXPECT_EQ(EntriesOf(IDC_FROM_COUNTRY), (Entries{{99999, "   "}}));
  EXPECT_EQ(Main().fromContinent, String("Custom"));
}

TEST_F(PickersTest, TypedSidesAreNamedAfterTheirCoordinates) {
  // With nothing chosen both sides count as typed at 0, 0. Each is named latitude then longitude,
  // and fromCountry becomes "Custom " with a trailing space.
  Main().UserPress(IDC_DRAW_LINE);
  EXPECT_EQ(Main().fromCountry, String("Custom "));
  EXPECT_EQ(Main().fromEntry.name, String("+0:0:0 - +0:0:0"));
  EXPECT_EQ(Main().fromCustomName, String("+0:0:0 - +0:0:0"));
  EXPECT_EQ(Main().toEntry.name, String("+0:0:0 - +0:0:0"));

  const std::pair<Int32, Int32> typed[] = {{IDC_FROM_LAT_DEG, 48}, {IDC_FROM_LAT_MIN, 51}, {IDC_FROM_LAT_SEC, 23},
                                           {IDC_FROM_LON_DEG, 2},  {IDC_FROM_LON_MIN, 21}, {IDC_FROM_LON_SEC, 7}};
  for (const auto& [field, value] : typed) Type(field, value);
  Choose(IDC_FROM_LON_HEMI, IDC_HEMI_W);
  Choose(IDC_TO_LAT_HEMI, IDC_HEMI_S);
  Choose(IDC_TO_LON_HEMI, IDC_HEMI_W);
  Main().UserPress(IDC_DRAW_LINE);
  EXPECT_EQ(Main().fromCountry, String("Custom "));
  EXPECT_EQ(Main().fromEntry.name, String("+48:51:23 - -2:21:7"));
  EXPECT_EQ(Main().fromEntry.latitude, String("+48:51:23"));
  EXPECT_EQ(Main().fromEntry.longitude, String("-2:21:7"));
  // With hemispheres S and W the signs are minus even at zero degrees.
  EXPECT_EQ(Main().toEntry.name, String("-0:0:0 - -0:0:0"));
  EXPECT_EQ(ObjectsNamed("Custom  - +48:51:23 - -2:21:7"), 1);
}

TEST_F(PickersTest, DrawLineJoinsTwoPickedCities) {
  Choose(IDC_FROM_CONTINENT, IDC_CONTINENT_EUROPE);
  Choose(IDC_TO_CONTINENT, IDC_CONTINENT_SOUTH_AMERICA);
  Main().UserPress(IDC_DRAW_LINE);
  // The first country and first city are selected by default on each side: Europe gives France and
  // Paris, South America gives Peru and Lima.
  EXPECT_EQ(Main().fromCountry, String("France"));
  EXPECT_EQ(Main().fromEntry.name, String("Paris"));
  EXPECT_EQ(Main().toCountry, String("Peru"));
  EXPECT_EQ(Main().toEntry.longitude, String("-77:2:0"));
  EXPECT_EQ(ObjectsNamed("France - Paris"), 1);
  EXPECT_EQ(ObjectsNamed("Peru - Lima"), 1);
  EXPECT_EQ(ArcCount(), 1);
  // Nothing was logged without the logging key.
  EXPECT_FALSE(vtest::FileExists(tempDir + "/Untitled 1.txt"));

  // The logging key is held for this one press only. The log file takes the document's name,
  // Untitled 1, in the temporary directory.
  host::SetKeyHeld(host::kDeviceKeyboard, host::kLoggingKeyChannel, true);
  Main().UserPress(IDC_DRAW_LINE);
  host::SetKeyHeld(host::kDeviceKeyboard, host::kLoggingKeyChannel, false);
  // One line per logged draw, written as country and city on each side joined by " > ", with a
  // trailing space.
  EXPECT_EQ(vtest::ReadFile(tempDir + "/Untitled 1.txt"), "France,Paris > Peru,Lima \n");
  // The second draw adds an arc, but the place object for France - Paris is not created a second
  // time.
  EXPECT_EQ(ArcCount(), 2);
  EXPECT_EQ(ObjectsNamed("France - Paris"), 1);
}

TEST_F(PickersTest, DrawLineBuildsInTheChosenSweepMode) {
  struct Case {
    Int32 mode;
    const char* tree;
  };
  const Case cases[] = {
      {IDC_SWEEP_NONE, "arc|Custom  - +0:0:0 - +10:0:0|Custom  - +0:0:0 - +0:0:0"},
      {IDC_SWEEP_STANDARD, "sweep{circle,arc}|Custom  - +0:0:0 - +10:0:0|Custom  - +0:0:0 - +0:0:0"},
      {IDC_SWEEP_VARTEL, "generator{arc}|Custom  - +0:0:0 - +10:0:0|Custom  - +0:0:0 - +0:0:0"},
  };
  // Typing 10 for the To longitude makes the two ends different places, whose names appear in
  // every expected tree.
  Type(IDC_TO_LON_DEG, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree);
    // A fresh document per mode, so each tree holds only that mode's drawing.
    host::ResetActiveDocument();
    Choose(IDC_SWEEP_MODE, c.mode);
    Main().UserPress(IDC_DRAW_LINE);
    EXPECT_EQ(vtest::DescribeTree(Doc().Objects()), c.tree);
  }
}

TEST_F(PickersTest, AListedPlaceBeyondAnyNumberIsNotDrawn) {
  // Africa's only record has the degrees text 1e400, which is beyond what a double can hold.
  Choose(IDC_TO_CONTINENT, IDC_CONTINENT_AFRICA);
  host::ClearEvents();
  Main().UserPress(IDC_DRAW_LINE);
  // Not even the typed From side is built when one side cannot be drawn.
  EXPECT_EQ(Doc().FirstObject(), nullptr);
  EXPECT_EQ(Console(), std::vector<std::string>{"Coordinates out of range: Atlantis - Lost"});
}

TEST_F(PickersTest, ADamagedListLineIsNotOffered) {
  Choose(IDC_FROM_CONTINENT, IDC_CONTINENT_EUROPE);
  Choose(IDC_FROM_COUNTRY, 4001);
  EXPECT_EQ(EntriesOf(IDC_FROM_CITY), (Entries{{5000, "Madrid"}, {5001, "Zamora"}}));
  Choose(IDC_FROM_COUNTRY, 4004);
  EXPECT_EQ(EntriesOf(IDC_FROM_CITY), (Entries{{5000, "Madrid"}, {5001, "Zamora"}}));
  // The damaged Toledo line is not in either Spain entry's list, and FindCity returns an entry
  // with an empty name for it.
  EXPECT_TRUE(Main().FindCity("Spain", "Toledo").name.IsEmpty());
}

TEST_F(PickersTest, ListedPlacesWithoutNumbersAreNotDrawn) {
  Choose(IDC_FROM_CONTINENT, IDC_CONTINENT_CENTRAL_AMERICA);
  // Olympus and Void are offered although their coordinate texts, "abc,def" and empty, hold no
  // numbers.
  EXPECT_EQ(EntriesOf(IDC_FROM_CITY), (Entries{{5000, "Olympus"}, {5001, "Void"}}));
  for (const auto& [entry, city] : {std::pair<Int32, std::string>{5000, "Olympus"}, {5001, "Void"}}) {
    Choose(IDC_FROM_CITY, entry);
    host::ClearEvents();
    Main().UserPress(IDC_DRAW_LINE);
    // The side still takes the city's name; only the drawing is refused, with a console line
    // naming country and city.
    EXPECT_EQ(Main().fromEntry.name.ToUtf8(), city);
    EXPECT_EQ(Doc().FirstObject(), nullptr) << city;
    EXPECT_EQ(Console(), std::vector<std::string>{"Coordinates out of range: Mars - " + city});
  }
}

// The dialog keeps each field in its range, but minutes and seconds still add to the
// degrees: 90:59:59 N lies past the pole, 180:0:1 W past the date line.
TEST_F(PickersTest, TypedPlacesPastAPoleOrTheDateLineAreNotDrawn) {
  struct Case {
    std::vector<std::pair<Int32, Int32>> typed;  // To side fields and hemisphere boxes
    const char* name;
    bool drawn;
  };
  const Case cases[] = {
      {{{IDC_TO_LAT_DEG, 90}, {IDC_TO_LAT_MIN, 59}, {IDC_TO_LAT_SEC, 59}}, "+90:59:59 - +0:0:0", false},
      {{{IDC_TO_LAT_DEG, 95}, {IDC_TO_LAT_SEC, 1}, {IDC_TO_LAT_HEMI, IDC_HEMI_S}}, "-90:0:1 - +0:0:0", false},
      {{{IDC_TO_LON_DEG, 180}, {IDC_TO_LON_SEC, 1}, {IDC_TO_LON_HEMI, IDC_HEMI_W}}, "+0:0:0 - -180:0:1", false},
      {{{IDC_TO_LAT_DEG, 90}}, "+90:0:0 - +0:0:0", true},
      {{{IDC_TO_LON_DEG, 180}, {IDC_TO_LON_HEMI, IDC_HEMI_W}}, "+0:0:0 - -180:0:0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from all six To fields at 0 and hemispheres N and E, because each case
    // sets only some of them.
    for (Int32 id = IDC_TO_LAT_DEG; id <= IDC_TO_LON_SEC; ++id) Type(id, 0);
    Choose(IDC_TO_LAT_HEMI, IDC_HEMI_N);
    Choose(IDC_TO_LON_HEMI, IDC_HEMI_E);
    for (const auto& [field, value] : c.typed) Type(field, value);
    host::ResetActiveDocument();
    host::ClearEvents();
    Main().UserPress(IDC_DRAW_LINE);
    EXPECT_EQ(Main().toEntry.name.ToUtf8(), c.name);
    EXPECT_EQ(ArcCount(), c.drawn ? 1 : 0);
    EXPECT_EQ(ObjectsNamed(std::string("Custom  - ") + c.name), c.drawn ? 1 : 0);
    EXPECT_EQ(Console(), c.drawn ? std::vector<std::string>{}
                                 : std::vector<std::string>{std::string("Coordinates out of range: Custom  - ") + c.name});
  }
}

TEST_F(PickersTest, UnspecifiedSearchSidesAndSeparatorsDrawNothing) {
  struct Case {
    Int32 from, to;
    std::vector<std::string> messages;
  };
  // When both sides are unspecified, only the From message appears. With a separator on one side
  // and Custom on the other there is no message, yet nothing is drawn either.
  const Case cases[] = {
      {IDC_CONTINENT_OSM_SEARCH, IDC_CONTINENT_CUSTOM, {"FROM not specified!"}},
      {IDC_CONTINENT_CUSTOM, IDC_CONTINENT_OSM_SEARCH, {"TO not specified!"}},
      {IDC_CONTINENT_OSM_SEARCH, IDC_CONTINENT_OSM_SEARCH, {"FROM not specified!"}},
      {IDC_CONTINENT_SEPARATOR, IDC_CONTINENT_OSM_SEARCH, {"TO not specified!"}},
      {IDC_CONTINENT_SEPARATOR, IDC_CONTINENT_CUSTOM, {}},
      {IDC_CONTINENT_CUSTOM, IDC_CONTINENT_SEPARATOR, {}},
  };
  // The key stays held through every case. Because nothing is drawn, no log file is written
  // either.
  host::SetKeyHeld(host::kDeviceKeyboard, host::kLoggingKeyChannel, true);
  for (const Case& c : cases) {
    host::ClearEvents();
    // Choosing "OSM Search" opens the search dialog, which closes at once without a handler.
    Choose(IDC_FROM_CONTINENT, c.from);
    Choose(IDC_TO_CONTINENT, c.to);
    Main().UserPress(IDC_DRAW_LINE);
    EXPECT_EQ(Messages(), c.messages) << c.from << " " << c.to;
  }
  host::SetKeyHeld(host::kDeviceKeyboard, host::kLoggingKeyChannel, false);
  EXPECT_EQ(Doc().FirstObject(), nullptr);
  EXPECT_FALSE(vtest::FileExists(tempDir + "/Untitled 1.txt"));
  // A typed From side before a separator on the To side is already settled.
  EXPECT_EQ(Main().fromCountry, String("Custom "));
  EXPECT_TRUE(Main().toCountry.IsEmpty());
}

// The verbose flag reaches only the File Input run: a file chosen with qualifier 3 logs
// the search request on the console.
TEST_F(PickersTest, VerboseOnlyForQualifierThree) {
  const std::string batch = tempDir + "/batch.txt";
  vtest::WriteFile(batch, "Nowhere,Atlantis\n");
  vtest::RefusingPort refusing;  // the download fails at once
  // A port that refuses connections, so each of the five File Input runs fails its search quickly.
  vtest::UseLocalSearch(refusing.BaseUrl());  // five refused requests, not spaced
  // 7 contains all the bits of 3, yet it must not be verbose: the check is equality with 3, not a
  // bit test.
  for (Int32 qualifier : {0, 1, 2, 3, 7}) {
    host::ClearEvents();
    ASSERT_TRUE(Main().UserSet(IDC_INPUT_FILE, Value(String(batch.c_str()))));
    Main().UserPress(IDC_INPUT_FILE, qualifier);
    const auto console = Console();
    // A run counts as verbose if any console line starts with "urlstring: ".
    const bool verbose = std::any_of(console.begin(), console.end(),
                                     [](const std::string& l) { return l.rfind("urlstring: ", 0) == 0; });
    EXPECT_EQ(verbose, qualifier == 3) << qualifier;
  }
  vtest::ForgetSearchSettings();
}

// Through vartel-host, as a user drives it with the shipped city list.
// The first record of a continent in the shipped list, as Latin-1 text.
std::pair<std::string, std::string> FirstOf(const std::string& continent) {
  // Reads the city list in the source tree, not the test's replaced one, and returns the country
  // and city of the first line that starts with the continent and a comma. With
  // "Europe,France,Paris,+2:21:8,..." the commas fall at 6, 13 and 19, giving "France" and
  // "Paris".
  const std::string list = vtest::ReadFile(std::string(VARTEL_SOURCE_DIR) + "/res/VARTEL_cities.txt");
  for (const std::string& line : vtest::Lines(list)) {
    if (line.rfind(continent + ",", 0) != 0) continue;
    const std::size_t a = line.find(',');
    const std::size_t b = line.find(',', a + 1);
    const std::size_t c = line.find(',', b + 1);
    return {line.substr(a + 1, b - a - 1), line.substr(b + 1, c - b - 1)};
  }
  // An empty pair when no line carries the continent. The test asserts that the cities are not
  // empty.
  return {};
}

// Re-encodes a list text to UTF-8 through host::String, for comparison with the host's printed and
// saved output.
std::string Utf8(const std::string& latin1) { return host::String(latin1.c_str()).ToUtf8(); }

TEST(PickersThroughTheHost, DrawLineBetweenTwoPickedCitiesAndLogIt) {
  const auto [fromCountry, fromCity] = FirstOf("Europe");
  const auto [toCountry, toCity] = FirstOf("South America");
  ASSERT_FALSE(fromCity.empty());
  ASSERT_FALSE(toCity.empty());
  const std::string dir = vtest::MakeTempDir();
  // The document name is used again for the log: draws logged in Routes.json go to Routes.txt in
  // the same directory.
  const std::string doc = dir + "/Routes.json";
  const vtest::HostRun run = vtest::RunHost(
      {"--writable", dir, "--document", doc, "-e", "command 1037989", "-e", "set 11001 20004", "-e", "press 11001",
       "-e", "print gadget 11002", "-e", "set 12001 20007", "-e", "press 12001", "-e", "hold logging", "-e",
       "press 100014", "-e", "release logging", "-e", "press 100014", "-e", "save"},
      dir);
  ASSERT_EQ(run.status, 0) << run.err;
  // The From country box's first entry, 4000, printed with the first Europe country of the shipped
  // list.
  EXPECT_NE(run.out.find("4000 \"" + Utf8(fromCountry) + "\""), std::string::npos) << run.out;
  const std::string saved = vtest::ReadFile(doc);
  // Place objects are saved under "country - city", as quoted strings in the document file.
  EXPECT_NE(saved.find("\"" + Utf8(fromCountry + " - " + fromCity) + "\""), std::string::npos);
  EXPECT_NE(saved.find("\"" + Utf8(toCountry + " - " + toCity) + "\""), std::string::npos);
  EXPECT_NE(saved.find("\"ConnectionLayer\""), std::string::npos);
  // One logged line, in Latin-1 bytes, though the line was drawn twice.
  EXPECT_EQ(vtest::ReadFile(dir + "/Routes.txt"),
            fromCountry + "," + fromCity + " > " + toCountry + "," + toCity + " \n");
  std::filesystem::remove_all(dir);
}

// A module of its own whose list holds a line without numbers, a damaged line and Lyon:
// Europe offers Paris and Lyon only; Paris, and a typed place past the pole, build nothing.
TEST(PickersThroughTheHost, PlacesThatAreNoPlaceAreSaidAndNotBuilt) {
  const std::string dir = vtest::MakeTempDir();
  const std::string module = vtest::CopyModuleWithCityList(
      dir, "Europe,France,Paris,abc,def\nEurope,France,Nice,+7:16:0\nEurope,France,Lyon,+4:50:0,+45:45:0\n");
  const vtest::HostRun run = vtest::RunHost(
      {"--module", module, "--writable", dir, "-e", "command 1037989", "-e", "set 11001 20004",
       "-e", "press 11001", "-e", "print dialog", "-e", "press 100014", "-e", "set 11003 5001", "-e", "press 11003",
       "-e", "set 12004 90", "-e", "set 12005 59", "-e", "set 12006 59", "-e", "press 100014", "-e",
       "set 12004 0", "-e", "press 100014", "-e", "print scene"},
      dir);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = vtest::Lines(run.out);
  const auto has = [&lines](const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&text](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  // The damaged line is reported on the console with the list's path and line number 2.
  EXPECT_TRUE(has("console: The city list " + dir + "/module/res/VARTEL_cities.txt is damaged at line 2")) << run.out;
  EXPECT_TRUE(has("combo 11003 flags=8 w=160 = 5000 [5000 \"Paris\"*, 5001 \"Lyon\"]")) << run.out;
  // Paris to a typed place at 0N 0E, then Lyon to 90:59:59 N, then Lyon to 0:59:59 N.
  const std::vector<std::string> said = {"console: Coordinates out of range: France - Paris",
                                         "console: Coordinates out of range: Custom  - +90:59:59 - +0:0:0"};
  std::vector<std::string> outOfRange;
  for (const std::string& l : lines) {
    if (l.find("Coordinates out of range") != std::string::npos) outOfRange.push_back(l);
  }
  // Exactly two refused draws, in order: Paris to the typed place, then Lyon to 90:59:59 N.
  EXPECT_EQ(outOfRange, said);
  EXPECT_TRUE(has("France - Lyon")) << run.out;
  EXPECT_TRUE(has("Custom  - +0:59:59 - +0:0:0")) << run.out;
  // No object named "France - Paris" was built, and because that draw was refused, no object for
  // the 0, 0 typed place was built either.
  EXPECT_FALSE(has("France - Paris\"")) << run.out;
  EXPECT_FALSE(has("Custom  - +0:0:0 - +0:0:0")) << run.out;
  std::filesystem::remove_all(dir);
}

// A list of French and German cities only: Africa chooses nothing, so a side on it is not
// specified, and the side's earlier place is not drawn again.
TEST(PickersThroughTheHost, AContinentWithoutCitiesLeavesItsSideNotSpecified) {
  const std::string dir = vtest::MakeTempDir();
  // Only Europe records, so Africa lists nothing on either side.
  const std::string module = vtest::CopyModuleWithCityList(
      dir, "Europe,France,Paris,+2:21:8,+48:51:24\nEurope,Germany,Berlin,+13:24:18,+52:31:12\n");
  std::vector<std::string> args = {"--module", module, "--writable", dir};
  for (const char* line : {"command 1037989", "set 11001 20004", "press 11001", "set 12001 20004", "press 12001",
                           "set 12002 4001", "press 12002", "press 100014",
                           "set 11001 20001", "press 11001", "press 100014",
                           "set 11001 20004", "press 11001", "set 12001 20001", "press 12001", "press 100014",
                           "print scene"}) {
    args.insert(args.end(), {"-e", line});
  }
  const vtest::HostRun run = vtest::RunHost(args, dir);
  ASSERT_EQ(run.status, 0) << run.err;
  // The messages in order of appearance, and the number of lines for the one arc from Paris to
  // Berlin.
  std::vector<std::string> messages;
  int arcs = 0;
  for (const std::string& l : vtest::Lines(run.out)) {
    if (l.rfind("message: ", 0) == 0) messages.push_back(l);
    if (l.rfind("  \"France - Paris - Germany - Berlin - ", 0) == 0) ++arcs;
  }
  EXPECT_EQ(messages, (std::vector<std::string>{"message: FROM not specified!", "message: TO not specified!"}))
      << run.out;
  // After each unspecified side, the earlier Paris-to-Berlin place is not drawn again, so only the
  // first draw made an arc.
  EXPECT_EQ(arcs, 1) << run.out;
  std::filesystem::remove_all(dir);
}

TEST(PickersThroughTheHost, UnspecifiedSearchSideShowsTheMessage) {
  const std::string dir = vtest::MakeTempDir();
  // Nothing drives the dialog opened by the From choice, so From stays unspecified and Draw Line
  // shows the message, while the run still exits with status 0.
  const vtest::HostRun run = vtest::RunHost(
      {"--writable", dir, "-e", "command 1037989", "-e", "set 11001 20009", "-e", "press 11001", "-e",
       "press 100014", "-e", "print scene"},
      dir);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("message: FROM not specified!"), std::string::npos) << run.out;
  std::filesystem::remove_all(dir);
}

}  // namespace
