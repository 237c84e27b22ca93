// The choice dialog of the batch run: what it shows and which place it hands back, however
// it is closed.
#include <functional>
#include <string>

#include "support/layout_text.h"
#include "support/module_fixture.h"
#include "vartelv3/dialogs/search_choice_dialog.h"
#include "vartelv3/module/ids.h"

using namespace vartel;

namespace {

using host::GeDialog;
using host::String;

// Three namesakes in the order the dialog lists them. Entry i gets the ID IDC_OSM_RESULT_FIRST +
// i, and the checks read kPlaces[chosenIndex], so reordering this table changes what every case
// expects.
const OsmPlace kPlaces[] = {
    {"Paris, Ile-de-France, France", "2.3514992", "48.8566101"},
    {"Paris, Lamar County, Texas, United States", "-95.555513", "33.6617962"},
    {"Paris, Henry County, Tennessee, United States", "-88.3267092", "36.3020023"},
};

class FileInputDialogTest : public vtest::ModuleTest {
 protected:
  // Opens the dialog modally as the batch run does; `user` acts while it is open.
  void OpenWithThreePlaces(const std::function<void(GeDialog&)>& user) {
    // ASSERT inside this helper returns only from the helper. A failed Append or Open therefore
    // ends it early, and the test body carries on with whatever state is left.
    for (const OsmPlace& p : kPlaces) ASSERT_NE(dialog.results.Append(p), nullptr);
    dialog.city = "Paris";
    dialog.country = "France";
    // The handler runs while Open blocks. Capturing by reference holds because Open returns before
    // this helper does, and counting its runs shows the user actions ran exactly once.
    host::dialogs::SetModalHandler([&](GeDialog& d) {
      ++opened;
      user(d);
    });
    ASSERT_TRUE(dialog.Open(host::kDialogModal, DLG_OSM_FILE_INPUT, 200, 200, 400, 200, 0));
    // Once Open has returned, the dialog must be closed again, whichever way the user action
    // closed it.
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(dialog.IsOpen());
  }

  // Shared by the helper, by the user actions (which reach it through this) and by the checks
  // after Open returns. Its chosen fields are what the dialog hands back.
  MyDialogOSMFileInput dialog;
  int opened = 0;
};

// EXPECT_TRUE only records a failure, so a missing gadget still returns the empty text and also
// shows up as a mismatch at the caller.
std::string Text(const GeDialog& d, host::Int32 id) {
  String s;
  EXPECT_TRUE(d.GetString(id, &s));
  return s.ToUtf8();
}

TEST_F(FileInputDialogTest, ShowsTheSearchedPlaceAndListsThePlacesWithTheFirstSelected) {
  OpenWithThreePlaces([](GeDialog& d) {
    EXPECT_EQ(d.Title().ToUtf8(), "File Input OSM Search");
    EXPECT_EQ(Text(d, IDC_OSM_CITY), "Paris");
    EXPECT_EQ(Text(d, IDC_OSM_COUNTRY), "France");
    const host::GadgetState* list = d.Gadget(IDC_OSM_RESULTS);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->entries.size(), 3u);
    for (host::Int32 i = 0; i < 3; ++i) {
      EXPECT_EQ(list->entries[i].id, IDC_OSM_RESULT_FIRST + i);
      EXPECT_EQ(list->entries[i].text, kPlaces[i].displayName);
    }
    // The list's value is the ID of the selected entry, not its position, so the preselected first
    // place reads as IDC_OSM_RESULT_FIRST.
    host::Int32 selected = 0;
    EXPECT_TRUE(d.GetInt32(IDC_OSM_RESULTS, &selected));
    EXPECT_EQ(selected, IDC_OSM_RESULT_FIRST);
    // OK closes the dialog so that Open can return.
    d.UserPress(IDC_OSM_OK);
  });
}

// What the user does in the open dialog, and the place it hands back.
struct ChoiceCase {
  const char* name;
  host::Int32 pick;  // 0: no pick
  bool pressOk;      // else the close box
  // Index into kPlaces of the place expected back. With no pick it is 0, the preselected first
  // entry.
  host::Int32 chosen;
};

class ChoiceTest : public FileInputDialogTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoiceTest, HandsBackTheSelectedPlace) {
  const ChoiceCase& c = GetParam();
  OpenWithThreePlaces([&](GeDialog& d) {
    if (c.pick != 0) {
      ASSERT_TRUE(d.UserSet(IDC_OSM_RESULTS, c.pick));
    }
    // Picking in the list alone changes nothing yet.
    EXPECT_TRUE(d.UserPress(IDC_OSM_RESULTS));
    EXPECT_TRUE(d.IsOpen());
    // chosenIndex 0 is also the first place's index, so the empty latitude is what shows that
    // nothing has been taken yet.
    EXPECT_EQ(dialog.chosenIndex, 0);
    EXPECT_TRUE(dialog.chosenLatitude.IsEmpty());
    if (c.pressOk) {
      EXPECT_TRUE(d.UserPress(IDC_OSM_OK));
      EXPECT_FALSE(d.IsOpen());
    } else {
      // The close box takes the pick too, so the cases with pressOk false expect the same
      // hand-back as OK.
      EXPECT_TRUE(d.UserClose());
    }
  });
  EXPECT_EQ(dialog.chosenIndex, c.chosen);
  EXPECT_EQ(dialog.chosenName, kPlaces[c.chosen].displayName);
  EXPECT_EQ(dialog.chosenLongitude, kPlaces[c.chosen].longitude);
  EXPECT_EQ(dialog.chosenLatitude, kPlaces[c.chosen].latitude);
}

// Picks are entry IDs. The list gadget is 212004 and its first entry is 212005, so 212007 selects
// index 2 and 212006 selects index 1, matching chosen.
INSTANTIATE_TEST_SUITE_P(Closings, ChoiceTest,
                         ::testing::Values(ChoiceCase{"OkWithoutPick", 0, true, 0},
                                           ChoiceCase{"OkAfterPickingTheThird", 212007, true, 2},
                                           ChoiceCase{"CloseBoxAfterPickingTheSecond", 212006, false, 1},
                                           ChoiceCase{"CloseBoxWithoutPick", 0, false, 0}),
                         [](const ::testing::TestParamInfo<ChoiceCase>& param) {
                           // Each case's name becomes its test name, so names must stay unique and
                           // contain only letters, digits and underscores.
                           return std::string(param.param.name);
                         });

TEST_F(FileInputDialogTest, ASelectionOutsideTheResultsKeepsTheChosenTexts) {
  OpenWithThreePlaces([&](GeDialog& d) {
    // An entry that names no place: the index says so, the texts stay as they were.
    d.AddEntry(IDC_OSM_RESULTS, IDC_OSM_RESULT_FIRST + 7, "stray");
    ASSERT_TRUE(d.UserSet(IDC_OSM_RESULTS, IDC_OSM_RESULT_FIRST + 7));
    d.UserPress(IDC_OSM_OK);
  });
  // The index is the entry ID minus IDC_OSM_RESULT_FIRST, here 7. No place 7 exists in kPlaces, so
  // the texts keep their empty start.
  EXPECT_EQ(dialog.chosenIndex, 7);
  EXPECT_TRUE(dialog.chosenName.IsEmpty());
  EXPECT_TRUE(dialog.chosenLongitude.IsEmpty());
  EXPECT_TRUE(dialog.chosenLatitude.IsEmpty());
}

// Only OK and the closing take the pick; any other message or command gets the default
// answer and leaves the dialog open with nothing chosen yet.
TEST_F(FileInputDialogTest, EveryOtherMessageGetsTheDefaultAnswer) {
  OpenWithThreePlaces([&](GeDialog& d) {
    ASSERT_TRUE(d.UserSet(IDC_OSM_RESULTS, IDC_OSM_RESULT_FIRST + 2));
    host::Container result;
    // A message of an unknown type: the handler returns true and writes nothing into the answer
    // container.
    EXPECT_TRUE(dialog.HandleMessage(host::Container(host::FourCC("abcd")), result));
    EXPECT_TRUE(result.Values().empty());
    for (const host::Int32 id : {IDC_OSM_CITY, IDC_OSM_COUNTRY, IDC_OSM_RESULTS}) {
      // Commands from the city, country and list gadgets are acknowledged but take no pick.
      EXPECT_TRUE(dialog.HandleCommand(id, host::Container(id))) << id;
    }
    EXPECT_TRUE(d.IsOpen());
    EXPECT_EQ(dialog.chosenIndex, 0);
    EXPECT_TRUE(dialog.chosenName.IsEmpty());
    d.UserPress(IDC_OSM_OK);
  });
  // The selection made at the start is taken only now, by OK: IDC_OSM_RESULT_FIRST + 2 gives index
  // 2.
  EXPECT_EQ(dialog.chosenIndex, 2);
}

TEST_F(FileInputDialogTest, BuildsItsGadgetsInOrder) {
  // Non-modal, so Open returns with the dialog still open, and the layout can be read without a
  // handler.
  ASSERT_TRUE(dialog.Open(host::kDialogNonModal, DLG_OSM_FILE_INPUT, 200, 200, 400, 200, 0));
  // One line per gadget in creation order, each group's children indented two spaces under it.
  // Both separator groups carry ID 1001.
  const std::string expected =
      "group 1011 \"xxx\" f56 c2 r0 g0 w0 h0 b0\n"
      "  static 1003 \"City\" f8 c0 r0 g0 w100 h0 b0\n"
      "  static 211001 \"City\" f56 c0 r0 g0 w100 h0 b0\n"
      "  static 1004 \"Country\" f8 c0 r0 g0 w100 h0 b0\n"
      "  static 211003 \"Country\" f56 c0 r0 g0 w100 h0 b0\n"
      "group 1001 \"Seperator\" f56 c1 r0 g0 w0 h0 b0\n"
      "  separator 0 \"\" f56 c0 r0 g0 w80 h0 b0\n"
      "group 1021 \"ComboBox\" f56 c2 r4 g0 w0 h0 b0\n"
      "  static 1018 \"Results\" f24 c0 r0 g0 w100 h0 b0\n"
      "  combo 212004 \"\" f56 c0 r0 g0 w0 h0 b0\n"
      "group 1001 \"Seperator\" f56 c1 r0 g0 w0 h0 b0\n"
      "  separator 0 \"\" f56 c0 r0 g0 w80 h0 b0\n"
      "static 1041 \"\" f24 c0 r0 g0 w0 h0 b0\n"
      "button 211005 \"OK\" f3 c0 r0 g0 w200 h40 b0\n";
  EXPECT_EQ(vtest::LayoutText(dialog.Layout()), expected);
}

}  // namespace
