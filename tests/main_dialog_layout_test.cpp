// The main dialog's layout and the values it opens with.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "support/layout_text.h"
#include "support/module_fixture.h"
#include "vartelv3/module/ids.h"

using namespace vartel;

namespace {

using host::GadgetKind;
using host::GadgetState;

// The About texts of the maker are free, so they print as "*".
host::LayoutNode WithoutTheMakersTexts(host::LayoutNode node) {
  // Works on its own copy of node and recurses into every child, so the About lines are found at
  // any depth; a child is starred only when its parent is IDC_GROUP_ABOUT and its id lies from
  // IDC_ABOUT_LINE2 to IDC_ABOUT_LINE4, both included.
  for (host::LayoutNode& child : node.children) {
    if (node.id == IDC_GROUP_ABOUT && child.id >= IDC_ABOUT_LINE2 && child.id <= IDC_ABOUT_LINE4) {
      child.text = String("*");
    }
    child = WithoutTheMakersTexts(child);
  }
  return node;
}

// Flattens a gadget's entries into id and UTF-8 text pairs, in their order, so a whole combo or
// radio group compares against one literal vector with EXPECT_EQ.
std::vector<std::pair<Int32, std::string>> Entries(const GadgetState* g) {
  std::vector<std::pair<Int32, std::string>> out;
  for (const host::Entry& e : g->entries) out.emplace_back(e.id, e.text.ToUtf8());
  return out;
}

class MainDialogLayoutTest : public vtest::ModuleTest {
 protected:
  // Throws instead of returning null, so a missing gadget fails the test with its id rather than
  // crashing on a dereference.
  const GadgetState& G(Int32 id) {
    const GadgetState* g = Main().Gadget(id);
    if (!g) throw std::runtime_error("no gadget " + std::to_string(id));
    return *g;
  }
  // When GetInt32 fails, the failure is recorded and -1 is returned, so the test goes on with a
  // value that matches none of the expected ids.
  Int32 IntValue(Int32 id) {
    Int32 v = -1;
    EXPECT_TRUE(Main().GetInt32(id, &v)) << id;
    return v;
  }
  // Reads the gadget's value variant directly; when it holds anything but a float, the mismatch is
  // recorded and -1.0 comes back.
  double FloatValue(Int32 id) {
    const auto* f = std::get_if<host::Float>(&G(id).value);
    EXPECT_NE(f, nullptr) << id << " is not a float";
    return f ? *f : -1.0;
  }
};

// The root holds exactly one child, and the whole printed tree must equal the fixture text once
// the maker's About lines are starred.
TEST_F(MainDialogLayoutTest, TheRecordedTreeIsTheWindowsLayout) {
  OpenMain();
  ASSERT_EQ(Main().Layout().children.size(), 1u);
  EXPECT_EQ(vtest::LayoutText(WithoutTheMakersTexts(Main().Layout())), vtest::ReadFile(std::string(VARTEL_SOURCE_DIR) + "/tests/fixtures/main_dialog_layout.txt"));

  EXPECT_EQ(Main().Title(), String("Vartel V3.0"));
  const auto& menu = Main().Menu();
  ASSERT_EQ(menu.size(), 1u);
  EXPECT_TRUE(menu[0].isSub);
  EXPECT_EQ(menu[0].text, String("Help"));
  ASSERT_EQ(menu[0].items.size(), 1u);
  EXPECT_EQ(menu[0].items[0].id, IDC_MENU_HELP);
  EXPECT_EQ(menu[0].items[0].text, String("Help"));
}

TEST_F(MainDialogLayoutTest, EntriesOfTheCombosAndRadioGroups) {
  OpenMain();
  // From and To share this list: ids 20000 to 20009 in order, the dashed separator 20008 being an
  // entry like the others.
  const std::vector<std::pair<Int32, std::string>> continents = {
      {20000, "Custom"},        {20001, "Africa"},        {20002, "Asia"},          {20003, "Central America"},
      {20004, "Europe"},        {20005, "North America"}, {20006, "Oceania"},       {20007, "South America"},
      {20008, "---------------"}, {20009, "OSM Search"}};
  EXPECT_EQ(Entries(&G(IDC_FROM_CONTINENT)), continents);
  EXPECT_EQ(Entries(&G(IDC_TO_CONTINENT)), continents);
  for (Int32 id : {IDC_FROM_LAT_HEMI, IDC_TO_LAT_HEMI}) {
    EXPECT_EQ(Entries(&G(id)), (std::vector<std::pair<Int32, std::string>>{{11009, "N"}, {11010, "S"}}));
  }
  for (Int32 id : {IDC_FROM_LON_HEMI, IDC_TO_LON_HEMI}) {
    EXPECT_EQ(Entries(&G(id)), (std::vector<std::pair<Int32, std::string>>{{11011, "E"}, {11012, "W"}}));
  }
  EXPECT_EQ(Entries(&G(IDC_PROJECTION)),
            (std::vector<std::pair<Int32, std::string>>{{14016, "Globe projection"}, {14017, "Flat Projection"}}));
  EXPECT_EQ(Entries(&G(IDC_CITY_OBJECT_KIND)),
            (std::vector<std::pair<Int32, std::string>>{{14032, "Default City Sphere"}, {14033, "Null Object"}}));
  EXPECT_EQ(Entries(&G(IDC_SWEEP_MODE)), (std::vector<std::pair<Int32, std::string>>{
                                             {20102, "No Sweep"}, {20103, "Standard Sweep"}, {20104, "Vartel SweepObject"}}));
  // The two custom gadgets are reachable through members, which must be the very objects that
  // Custom returns for their ids.
  EXPECT_NE(Main().cityObjectLink, nullptr);
  EXPECT_EQ(Main().cityObjectLink, Main().Custom(IDC_CITY_OBJECT_LINK));
  EXPECT_NE(Main().fileInputGui, nullptr);
  EXPECT_EQ(Main().fileInputGui, Main().Custom(IDC_INPUT_FILE));
}

TEST_F(MainDialogLayoutTest, OpensWithItsDefaults) {
  OpenMain();
  for (Int32 continent : {IDC_FROM_CONTINENT, IDC_TO_CONTINENT}) EXPECT_EQ(IntValue(continent), IDC_CONTINENT_CUSTOM);
  // All four country and city combos open disabled, holding only the blank entry 99999, and that
  // entry is selected.
  for (Int32 combo : {IDC_FROM_COUNTRY, IDC_FROM_CITY, IDC_TO_COUNTRY, IDC_TO_CITY}) {
    EXPECT_EQ(Entries(&G(combo)), (std::vector<std::pair<Int32, std::string>>{{99999, "   "}})) << combo;
    EXPECT_EQ(IntValue(combo), IDC_BLANK_ENTRY);
    EXPECT_FALSE(G(combo).enabled) << combo;
  }

  struct Field {
    Int32 id;
    Int32 max;
  };
  // Both groups of six fields share the maxima 90, 59, 59, 180, 59, 59; each opens at 0 with
  // minimum 0, step 1, and enabled.
  const Field fields[] = {{11004, 90}, {11005, 59}, {11006, 59}, {11007, 180}, {11008, 59}, {11009, 59},
                          {12004, 90}, {12005, 59}, {12006, 59}, {12007, 180}, {12008, 59}, {12009, 59}};
  for (const Field& f : fields) {
    EXPECT_EQ(G(f.id).value, host::Value(Int32{0})) << f.id;
    EXPECT_EQ(G(f.id).min, host::Value(Int32{0})) << f.id;
    EXPECT_EQ(G(f.id).max, host::Value(f.max)) << f.id;
    EXPECT_EQ(G(f.id).step, host::Value(Int32{1})) << f.id;
    EXPECT_TRUE(G(f.id).enabled) << f.id;
  }
  for (Int32 id : {IDC_FROM_LAT_HEMI, IDC_TO_LAT_HEMI}) EXPECT_EQ(IntValue(id), IDC_HEMI_N);
  for (Int32 id : {IDC_FROM_LON_HEMI, IDC_TO_LON_HEMI}) EXPECT_EQ(IntValue(id), IDC_HEMI_E);

  EXPECT_EQ(G(IDC_GLOBE_RADIUS).value, host::Value(Int32{100}));
  // The globe radius opens at 100 and is bounded only by the full Int32 range.
  EXPECT_EQ(G(IDC_GLOBE_RADIUS).min, host::Value(Int32{INT_MIN}));
  EXPECT_EQ(G(IDC_GLOBE_RADIUS).max, host::Value(Int32{INT_MAX}));
  const std::pair<Int32, double> floats[] = {{IDC_MID_POINT_HEIGHT, 10.0}, {IDC_CITY_SPHERE_RADIUS, 2.0},
                                             {IDC_HORIZONTAL_WIDTH, 1200.0}, {IDC_VERTICAL_HEIGHT, 600.0},
                                             {IDC_SPLINE_EXTRUDE, -2.0},   {IDC_SWEEP_RADIUS, 1.0}};
  // Each float field must hold a float, open at its listed value, and share the bounds -1e18 to
  // 1e18, step 1 and the float format.
  for (const auto& [id, value] : floats) {
    EXPECT_DOUBLE_EQ(FloatValue(id), value) << id;
    EXPECT_EQ(G(id).min, host::Value(-1e18)) << id;
    EXPECT_EQ(G(id).max, host::Value(1e18)) << id;
    EXPECT_EQ(G(id).step, host::Value(1.0)) << id;
    EXPECT_EQ(G(id).format, host::kFormatFloat) << id;
  }

  bool chosen = false;
  const std::pair<Int32, bool> choices[] = {{IDC_PROJECTION_GLOBE, true},   {IDC_PROJECTION_FLAT, false},
                                            {IDC_CITY_OBJECT_SPHERE, false}, {IDC_CITY_OBJECT_NULL, true}};
  // The projection and city object entries are read one by one as bools: the globe projection and
  // the null object open chosen, the other two not.
  for (const auto& [entry, expected] : choices) {
    ASSERT_TRUE(Main().GetBool(entry, &chosen));
    EXPECT_EQ(chosen, expected) << entry;
  }
  EXPECT_EQ(IntValue(IDC_SWEEP_MODE), IDC_SWEEP_NONE);

  String text;
  // The log opens with its header alone; the same text is then reused for the search field, which
  // opens empty.
  ASSERT_TRUE(Main().GetString(IDC_INPUT_LOG, &text));
  EXPECT_EQ(text, String("File Input:\n"));
  ASSERT_TRUE(Main().GetString(IDC_SPLINE_SEARCH_TEXT, &text));
  EXPECT_TRUE(text.IsEmpty());
  // The city object link holds nothing in the test's document.
  EXPECT_EQ(static_cast<host::LinkBoxGadget*>(Main().cityObjectLink)->GetLink(&Doc()), nullptr);
}

// Opening again after a close resets the gadgets (radius back to 100, log back to its header)
// while the dialog's members keep what was set, and the loaded cities are not loaded twice.
TEST_F(MainDialogLayoutTest, ReopeningResetsTheGadgetsButKeepsTheMembers) {
  OpenMain();
  ASSERT_GT(Main().cities.Count(), 0);
  const Int64 loaded = Main().cities.Count();
  ASSERT_TRUE(Main().UserSet(IDC_GLOBE_RADIUS, Int32{250}));
  ASSERT_TRUE(Main().SetString(IDC_INPUT_LOG, "File Input.\n\n\nReady."));
  ASSERT_EQ(IntValue(IDC_GLOBE_RADIUS), 250);
  Main().fromCountry = "France";
  Main().fromEntry = CityEntry("Paris", "+2:21:8", "+48:51:24");
  Main().UserClose();

  OpenMain();
  EXPECT_EQ(IntValue(IDC_GLOBE_RADIUS), 100);
  String text;
  Main().GetString(IDC_INPUT_LOG, &text);
  EXPECT_EQ(text, String("File Input:\n"));
  EXPECT_EQ(Main().fromCountry, String("France"));
  EXPECT_EQ(Main().fromEntry.name, String("Paris"));
  EXPECT_EQ(Main().cities.Count(), loaded);
}

}  // namespace
