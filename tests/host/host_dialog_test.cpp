// Headless dialogs: recorded layout, values, user actions, opening and closing.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/dialog.h"
#include "host/faults.h"
#include "host/feedback.h"
#include "host/input.h"

namespace host {
namespace {

// Id passed to every Open in these tests; close and open events carry it as their code, and
// Describe prints it as "dialog 4711".
constexpr Int32 kDialogId = 4711;
constexpr Int32 kMenuHelp = 14050;
constexpr Int32 kLabel = 1003;
constexpr Int32 kContinent = 11001;
constexpr Int32 kLatDeg = 11004;
constexpr Int32 kLonSec = 11009;  // also the "N" entry of the hemisphere combo box
constexpr Int32 kLatHemi = 11010;
constexpr Int32 kDrawLine = 100014;
constexpr Int32 kProjection = 14015;
constexpr Int32 kGlobe = 14016;
constexpr Int32 kFlat = 14017;
constexpr Int32 kMidHeight = 14012;
constexpr Int32 kCityKind = 14031;
constexpr Int32 kSphere = 14032;
constexpr Int32 kSweepMode = 20101;
constexpr Int32 kCityLink = 1008;
constexpr Int32 kInputFile = 40011;
constexpr Int32 kInputLog = 40012;
constexpr Int32 kSearchText = 14052;
// Message id that HandleMessage receives once for each close; tests compare `messages` against it
// to count closes.
constexpr Int32 kDestroy = FourCC("dsty");

// A small window in the style of the module's main dialog.
class TestDialog : public GeDialog {
 public:
  // Increments `builds` so tests can tell whether an Open rebuilt the layout. The menu is cleared
  // first so each build starts from an empty menu; the reopen test expects exactly one menu entry
  // after the second build.
  bool BuildLayout() override {
    ++builds;
    MenuClear();
    MenuBeginSub("Help");
    MenuAddItem(kMenuHelp, "Help");
    MenuEndSub();
    MenuDone();
    SetTitle("Test Dialog");
    BeginTabGroup(110001, 56, 0);

    // Records six child nodes: two statics, the combo, two numbers and the hemisphere combo. Combo
    // entries become entries of their gadget, not layout children.
    BeginGroup(1000, 56, 2, 4, "From", 0);
    SetGroupBorder(0x8000000C);
    AddStatic(kLabel, 8, 145, 0, "Continent", 0);
    AddCombo(kContinent, 8, 160, 0);
    AddEntry(kContinent, 20000, "Custom");
    AddEntry(kContinent, 20001, "Africa");
    AddEntry(kContinent, 20009, "OSM Search");
    AddStatic(kLabel, 24, 145, 0, "Latitude", 0);
    AddNumber(kLatDeg, 24, 30, 0);
    AddNumber(kLonSec, 24, 30, 0);
    AddCombo(kLatHemi, 8, 25, 0);
    AddEntry(kLatHemi, 11009, "N");
    AddEntry(kLatHemi, 11010, "S");
    EndGroup();

    // Holds only the separator; the test reads its width of 80 through tabs.children[1].
    BeginGroup(1001, 56, 1, 0, "Seperator", 0);
    AddSeparator(80, 56);
    EndGroup();

    BeginGroup(1002, 56, 2, 4, "xxx", 0);
    // Applies to group 1002, the group open at this point. Describe prints it as
    // space=10,10,10,10, and the group's borderStyle stays 0.
    SetGroupBorderSpace(10, 10, 10, 10);
    AddButton(kDrawLine, 3, 145, 0, "Draw Line");
    EndGroup();

    BeginGroup(1040, 56, 0, 12, "Settings", 0);
    AddRadioGroup(kProjection, 2, 1, 0);
    AddEntry(kProjection, kGlobe, "Globe projection");
    AddEntry(kProjection, kFlat, "Flat Projection");
    AddNumber(kMidHeight, 24, 50, 0);
    // Keeps the returned pointer so tests can dynamic_cast it to LinkBoxGadget. It is null when
    // the custom gadget allocation fails, and then no layout node or gadget state exists for
    // kCityLink.
    cityLink = AddCustomGadget(kCityLink, kCustomLinkBox, "", 63, 0, 0, Container());
    // One entry shares its ID with the number field kLatDeg.
    AddRadioGroup(kCityKind, 2, 1, 0);
    AddEntry(kCityKind, kSphere, "Default City Sphere");
    // The entry id equals kLatDeg. SetInt32(kLatDeg) therefore reaches the number field, and only
    // UserSet on kCityKind can choose this entry.
    AddEntry(kCityKind, kLatDeg, "Null Object");
    AddRadioGroup(kSweepMode, 2, 1, 0);
    AddEntry(kSweepMode, 20102, "No Sweep");
    AddEntry(kSweepMode, 20103, "Standard Sweep");
    EndGroup();

    BeginGroup(1017, 56, 1, 4, "File Input", 32);
    AddStatic(1051, 24, 150, 0, "Select Input File:", 0);
    // First custom gadget allocation during the build. FailNth(2) hits the link box instead, so
    // this pointer stays non-null in that test.
    fileInput = AddCustomGadget(kInputFile, kCustomFilename, "", 56, 0, 0, Container());
    AddMultiLine(kInputLog, 63, 200, 16, 0);
    AddEdit(kSearchText, 56, 0, 0, 0);
    EndGroup();

    EndGroup();
    return true;
  }

  // Runs after each build. The reopen test depends on it to restore the start values after user
  // edits, such as kLatDeg going back to 0 and the log text going back to one line.
  bool SetInitialValues() override {
    SetInt32(kContinent, 20000);
    // Gives the 0..90 range that the clamping tests rely on. Describe prints it as "(0..90 step
    // 1)".
    SetInt32(kLatDeg, 0, 0, 90, 1);
    SetInt32(kLonSec, 0, 0, 59, 1);
    SetInt32(kLatHemi, 11009);
    // With kFormatFloat, Describe shows this value as "10.0" and the range as "-1e+18..1e+18 step
    // 1.0".
    SetFloat(kMidHeight, 10.0, -1e18, 1e18, 1.0, kFormatFloat);
    // Setting 1 on a radio entry chooses it inside its group, so GetInt32(kProjection) then
    // answers kGlobe.
    SetInt32(kGlobe, 1);
    // Sets a radio group by its own id, using an entry id as the value.
    SetInt32(kSweepMode, 20102);
    SetString(kInputLog, "File Input:\n");
    return true;
  }

  // Records the command id, the message id and the qualifier (-1 when the message has none). The
  // return value is passed back out of UserPress. closeOn defaults to 0, an id no gadget here
  // uses, so the dialog closes itself only when a test sets closeOn.
  bool HandleCommand(Int32 id, const Container& msg) override {
    commands.push_back({id, msg.Id(), msg.GetInt32(kQualifierKey, -1)});
    if (id == closeOn) Close();
    return commandAnswer;
  }

  bool HandleMessage(const Container& msg, Container& result) override {
    messages.push_back(msg.Id());
    // Stores how many close events had been reported when each message arrived. A 0 alongside
    // kDestroy shows that the destroy message came before the close was reported.
    closeEventsAtMessage.push_back(EventTexts(EventKind::kDialogClose).size());
    // Calls Close from inside destroy handling. The test using this expects Close to succeed here
    // while the dialog still reports only one close.
    if (closeOnDestroy && msg.Id() == kDestroy) {
      EXPECT_TRUE(Close());
    }
    return GeDialog::HandleMessage(msg, result);
  }

  // One HandleCommand call as seen by the test.
  struct Command {
    Int32 id, messageId, qualifier;
  };
  // Number of BuildLayout calls. An Open on an already open dialog leaves it unchanged.
  int builds = 0;
  CustomGadget* cityLink = nullptr;
  CustomGadget* fileInput = nullptr;
  std::vector<Command> commands;
  std::vector<Int32> messages;
  // Runs parallel to `messages`: one count per received message.
  std::vector<std::size_t> closeEventsAtMessage;
  Int32 closeOn = 0;
  bool closeOnDestroy = false;
  // Value returned from HandleCommand and therefore from UserPress; the press test sets it to
  // false.
  bool commandAnswer = true;
};

// Splits text on '\n' without keeping the newline. A trailing newline adds no empty last line,
// because the loop stops once start reaches the size, and empty text gives an empty vector. For
// example, "a\nb\n" gives {"a","b"}, while "a\n\nb" gives {"a","","b"}. When no newline remains,
// end is npos and substr takes the rest of the string.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// Matches whole lines exactly, leading spaces included, so the indentation depth in Describe
// output is checked as well.
bool HasLine(const std::string& text, const std::string& line) {
  for (const std::string& l : Lines(text)) {
    if (l == line) return true;
  }
  return false;
}

// Each test gets a fresh TestDialog. SetUp clears injected faults, recorded events and the modal
// handler so nothing carries over. TearDown also releases the logging key that the input-state
// test holds down.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    faults::Reset();
    ClearEvents();
    dialogs::SetModalHandler(nullptr);
  }
  void TearDown() override {
    dialogs::SetModalHandler(nullptr);
    faults::Reset();
    SetKeyHeld(kDeviceKeyboard, kLoggingKeyChannel, false);
  }
  // Position -1,-1 and size 400x200 are the values Describe's first line is expected to show.
  void OpenNonModal() { ASSERT_TRUE(dlg.Open(kDialogNonModal, kDialogId, -1, -1, 400, 200)); }

  TestDialog dlg;
};

// ---- Recorded layout ----

TEST_F(DialogTest, RecordsTheLayoutTreeAndMenu) {
  // The tree mirrors the Begin/End nesting of BuildLayout: the dialog root holds the tab group,
  // which holds the five groups.
  OpenNonModal();
  const LayoutNode& root = dlg.Layout();
  EXPECT_EQ(root.kind, GadgetKind::kDialog);
  EXPECT_EQ(dlg.Title(), String("Test Dialog"));

  ASSERT_EQ(dlg.Menu().size(), 1u);
  EXPECT_TRUE(dlg.Menu()[0].isSub);
  EXPECT_EQ(dlg.Menu()[0].text, String("Help"));
  ASSERT_EQ(dlg.Menu()[0].items.size(), 1u);
  EXPECT_EQ(dlg.Menu()[0].items[0].id, kMenuHelp);

  ASSERT_EQ(root.children.size(), 1u);
  const LayoutNode& tabs = root.children[0];
  EXPECT_EQ(tabs.kind, GadgetKind::kTabGroup);
  EXPECT_EQ(tabs.id, 110001);
  EXPECT_EQ(tabs.flags, 56);
  ASSERT_EQ(tabs.children.size(), 5u);

  const LayoutNode& from = tabs.children[0];
  EXPECT_EQ(from.kind, GadgetKind::kGroup);
  EXPECT_EQ(from.id, 1000);
  EXPECT_EQ(from.text, String("From"));
  EXPECT_EQ(from.columns, 2);
  EXPECT_EQ(from.rows, 4);
  EXPECT_EQ(from.borderStyle, 0x8000000Cu);
  ASSERT_EQ(from.children.size(), 6u);
  EXPECT_EQ(from.children[0].kind, GadgetKind::kStatic);
  EXPECT_EQ(from.children[0].text, String("Continent"));
  EXPECT_EQ(from.children[0].width, 145);
  EXPECT_EQ(from.children[1].kind, GadgetKind::kCombo);
  EXPECT_EQ(from.children[1].id, kContinent);
  EXPECT_EQ(from.children[1].width, 160);
  // Index 3 is the first number field, kLatDeg, after the static, the combo and the second static.
  EXPECT_EQ(from.children[3].kind, GadgetKind::kNumber);
  EXPECT_EQ(from.children[3].flags, 24);

  const LayoutNode& separatorRow = tabs.children[1];
  ASSERT_EQ(separatorRow.children.size(), 1u);
  EXPECT_EQ(separatorRow.children[0].kind, GadgetKind::kSeparator);
  EXPECT_EQ(separatorRow.children[0].width, 80);

  const LayoutNode& buttons = tabs.children[2];
  EXPECT_TRUE(buttons.hasBorderSpace);
  EXPECT_EQ(buttons.space[0], 10);
  EXPECT_EQ(buttons.space[3], 10);
  EXPECT_EQ(buttons.borderStyle, 0u);
  EXPECT_EQ(buttons.children[0].text, String("Draw Line"));

  // Index 4 is the File Input group. Child 0 is its static text, so the filename gadget is child
  // 1.
  const LayoutNode& file = tabs.children[4];
  EXPECT_EQ(file.groupFlags, 32);
  ASSERT_EQ(file.children.size(), 4u);
  EXPECT_EQ(file.children[1].kind, GadgetKind::kCustom);
  EXPECT_EQ(file.children[1].customType, kCustomFilename);
  EXPECT_EQ(file.children[2].kind, GadgetKind::kMultiLine);
  EXPECT_EQ(file.children[2].width, 200);
  EXPECT_EQ(file.children[2].height, 16);
}

// Uses a dialog that was never opened, which shows that layout calls work without Open. End and
// border calls return false while no group is open.
TEST_F(DialogTest, LayoutCallsRefuseWhatDoesNotBalance) {
  GeDialog plain;
  EXPECT_FALSE(plain.EndGroup());
  EXPECT_FALSE(plain.SetGroupBorder(0x8000000C));
  EXPECT_FALSE(plain.SetGroupBorderSpace(1, 1, 1, 1));
  EXPECT_FALSE(plain.MenuEndSub());
  EXPECT_TRUE(plain.BeginGroup(1, 0, 1, 1, "outer", 0));
  EXPECT_TRUE(plain.BeginGroup(2, 0, 1, 1, "inner", 0));
  EXPECT_TRUE(plain.EndGroup());
  // The border goes to the group still open, not to the one just closed.
  EXPECT_TRUE(plain.SetGroupBorder(12));
  EXPECT_TRUE(plain.EndGroup());
  // A third EndGroup fails because both groups are already closed.
  EXPECT_FALSE(plain.EndGroup());
  ASSERT_EQ(plain.Layout().children.size(), 1u);
  EXPECT_EQ(plain.Layout().children[0].borderStyle, 12u);
  EXPECT_EQ(plain.Layout().children[0].children[0].borderStyle, 0u);

  EXPECT_TRUE(plain.MenuBeginSub("File"));
  // MenuDone refuses while a submenu is still open, and succeeds once MenuEndSub has closed it.
  EXPECT_FALSE(plain.MenuDone());
  EXPECT_TRUE(plain.MenuEndSub());
  EXPECT_TRUE(plain.MenuDone());
}

// Both statics share kLabel. The first one added owns the state, so the text read and written here
// is "Continent", not "Latitude".
TEST_F(DialogTest, FirstGadgetOfASharedIdOwnsTheState) {
  OpenNonModal();
  const GadgetState* label = dlg.Gadget(kLabel);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->kind, GadgetKind::kStatic);
  String text;
  ASSERT_TRUE(dlg.GetString(kLabel, &text));
  EXPECT_EQ(text, String("Continent"));
  EXPECT_TRUE(dlg.SetString(kLabel, "Region"));
  ASSERT_TRUE(dlg.GetString(kLabel, &text));
  EXPECT_EQ(text, String("Region"));
}

// ---- Values ----

TEST_F(DialogTest, NumberFieldsClampToTheirRange) {
  // Setting a value clamps it into the given range: 120 becomes 90, -5 becomes 0, and the bounds
  // themselves pass unchanged.
  OpenNonModal();
  struct Case {
    Int32 given, expected;
  } cases[] = {{45, 45}, {120, 90}, {-5, 0}, {90, 90}};
  for (const Case& c : cases) {
    EXPECT_TRUE(dlg.SetInt32(kLatDeg, c.given, 0, 90, 1));
    Int32 v = -1;
    ASSERT_TRUE(dlg.GetInt32(kLatDeg, &v));
    EXPECT_EQ(v, c.expected) << "given " << c.given;
  }
  // A minimum of 10 above a maximum of 0 is rejected outright instead of clamping.
  EXPECT_FALSE(dlg.SetInt32(kLatDeg, 5, 10, 0)) << "an empty range";

  String text;
  // Text is parsed as a number and clamped like any other value: "500" reads back as "90".
  ASSERT_TRUE(dlg.SetString(kLatDeg, "500"));
  ASSERT_TRUE(dlg.GetString(kLatDeg, &text));
  EXPECT_EQ(text, String("90"));

  Float f = 0;
  ASSERT_TRUE(dlg.GetFloat(kMidHeight, &f));
  EXPECT_EQ(f, 10.0);
  ASSERT_TRUE(dlg.GetString(kMidHeight, &text));
  EXPECT_EQ(text, String::FromFloat(10.0));
  EXPECT_TRUE(dlg.SetFloat(kMidHeight, 2e18, -1e18, 1e18, 1.0, kFormatFloat));
  ASSERT_TRUE(dlg.GetFloat(kMidHeight, &f));
  EXPECT_EQ(f, 1e18);
  EXPECT_TRUE(dlg.SetFloat(kMidHeight, -7.75, -1e18, 1e18, 1.0, kFormatFloat));
  Int32 whole = 0;
  ASSERT_TRUE(dlg.GetInt32(kMidHeight, &whole));
  // Reading a float as Int32 truncates toward zero, so -7.75 gives -7 rather than -8.
  EXPECT_EQ(whole, -7);
  EXPECT_EQ(dlg.Gadget(kMidHeight)->format, kFormatFloat);
  EXPECT_FALSE(dlg.SetFloat(kContinent, 1.0, 0, 2, 1, kFormatFloat)) << "not a number field";
}

// UserSet on number fields: a Float in a whole-number field is truncated (45.9 gives 45),
// out-of-range values clamp (200 gives 90, -5e18 gives -1e18), and a String is refused.
TEST_F(DialogTest, UserSetOnNumberFields) {
  OpenNonModal();
  struct Case {
    Int32 id;
    Value given;
    bool accepted;
    Float expected;
  } cases[] = {
      {kLatDeg, Value(Float(45.9)), true, 45},     {kLatDeg, Value(Int32(200)), true, 90},
      {kLatDeg, Value(Int32(-3)), true, 0},        {kLatDeg, Value(String("12")), false, 0},
      {kMidHeight, Value(Int32(3)), true, 3.0},    {kMidHeight, Value(Float(2.5)), true, 2.5},
      {kMidHeight, Value(Float(-5e18)), true, -1e18},
  };
  for (const Case& c : cases) {
    // Resets kLatDeg before each case so that a refused case reads back the known 0.
    ASSERT_TRUE(dlg.SetInt32(kLatDeg, 0, 0, 90, 1));
    EXPECT_EQ(dlg.UserSet(c.id, c.given), c.accepted) << c.id << " case " << c.expected;
    Float v = -1;
    ASSERT_TRUE(dlg.GetFloat(c.id, &v));
    EXPECT_EQ(v, c.expected) << c.id;
  }
  // A whole-number field stays whole.
  EXPECT_TRUE(std::holds_alternative<Int32>(dlg.Gadget(kLatDeg)->value));
}

// The multiline, edit and filename gadgets all hold text. The user may type into each of them, but
// not into a static or a link box, and never a number into text.
TEST_F(DialogTest, TextGadgetsAndUnknownIds) {
  OpenNonModal();
  String text;
  ASSERT_TRUE(dlg.GetString(kInputLog, &text));
  EXPECT_EQ(text, String("File Input:\n"));
  ASSERT_TRUE(dlg.GetString(kSearchText, &text));
  EXPECT_TRUE(text.IsEmpty());
  ASSERT_TRUE(dlg.GetString(kInputFile, &text));
  EXPECT_TRUE(text.IsEmpty());

  EXPECT_TRUE(dlg.UserSet(kSearchText, String("France")));
  EXPECT_TRUE(dlg.UserSet(kInputFile, String("/tmp/batch.txt")));
  EXPECT_TRUE(dlg.UserSet(kInputLog, String("typed")));
  EXPECT_FALSE(dlg.UserSet(kSearchText, Int32(3)));
  EXPECT_FALSE(dlg.UserSet(kLabel, String("x"))) << "the user cannot type into a static text";
  EXPECT_FALSE(dlg.UserSet(kCityLink, String("x")));
  ASSERT_TRUE(dlg.GetString(kInputFile, &text));
  EXPECT_EQ(text, String("/tmp/batch.txt"));
  // SetString fails on a combo and on a button: neither takes text from the program.
  EXPECT_FALSE(dlg.SetString(kContinent, "x"));
  EXPECT_FALSE(dlg.SetString(kDrawLine, "x"));

  Int32 i = 0;
  Float f = 0;
  bool b = false;
  EXPECT_FALSE(dlg.GetInt32(kSearchText, &i)) << "text is not a number";
  EXPECT_FALSE(dlg.GetString(kDrawLine, &text)) << "a button holds no value";
  // Every getter and setter, and UserSet, returns false for ids that no gadget, entry or menu item
  // uses, 0 included.
  for (Int32 unknown : {0, 99999, 424242}) {
    EXPECT_FALSE(dlg.GetInt32(unknown, &i));
    EXPECT_FALSE(dlg.GetFloat(unknown, &f));
    EXPECT_FALSE(dlg.GetBool(unknown, &b));
    EXPECT_FALSE(dlg.GetString(unknown, &text));
    EXPECT_FALSE(dlg.SetInt32(unknown, 1));
    EXPECT_FALSE(dlg.SetString(unknown, "x"));
    EXPECT_FALSE(dlg.SetEnabled(unknown, false));
    EXPECT_FALSE(dlg.UserSet(unknown, Int32(1)));
  }
}

// A radio group reports the id of its chosen entry, or 0 when none is chosen. Each entry answers
// GetBool with whether it is the chosen one.
TEST_F(DialogTest, RadioGroupsAnswerForTheirEntries) {
  OpenNonModal();
  auto chosen = [&](Int32 entry) {
    bool b = false;
    EXPECT_TRUE(dlg.GetBool(entry, &b)) << entry;
    return b;
  };
  Int32 group = 0;
  ASSERT_TRUE(dlg.GetInt32(kProjection, &group));
  EXPECT_EQ(group, kGlobe);
  EXPECT_TRUE(chosen(kGlobe));
  EXPECT_FALSE(chosen(kFlat));

  // Choosing one entry un-chooses the others: after this, kGlobe reads false.
  EXPECT_TRUE(dlg.SetInt32(kFlat, 1));
  ASSERT_TRUE(dlg.GetInt32(kProjection, &group));
  EXPECT_EQ(group, kFlat);
  EXPECT_FALSE(chosen(kGlobe));
  EXPECT_TRUE(chosen(kFlat));

  // Zero un-chooses only the chosen entry.
  EXPECT_TRUE(dlg.SetInt32(kGlobe, 0));
  EXPECT_TRUE(chosen(kFlat));
  // Zeroing the chosen entry leaves the group with nothing chosen, so GetInt32 gives 0.
  EXPECT_TRUE(dlg.SetInt32(kFlat, 0));
  ASSERT_TRUE(dlg.GetInt32(kProjection, &group));
  EXPECT_EQ(group, 0);
  EXPECT_FALSE(chosen(kFlat));

  ASSERT_TRUE(dlg.GetInt32(kSweepMode, &group));
  EXPECT_EQ(group, 20102);
  EXPECT_TRUE(dlg.UserSet(kSweepMode, Int32(20103)));
  EXPECT_TRUE(chosen(20103));
  // UserSet on the group accepts only ids of its own entries. On an entry, it accepts only 1,
  // because a click can choose but never un-choose.
  EXPECT_FALSE(dlg.UserSet(kSweepMode, Int32(20109))) << "no such entry";
  EXPECT_FALSE(dlg.UserSet(20102, Int32(0))) << "a click cannot un-choose";
  EXPECT_TRUE(dlg.UserSet(20102, Int32(1)));
  ASSERT_TRUE(dlg.GetInt32(kSweepMode, &group));
  EXPECT_EQ(group, 20102);
}

TEST_F(DialogTest, AGadgetIdWinsOverARadioEntryOfTheSameId) {
  OpenNonModal();
  ASSERT_TRUE(dlg.SetInt32(kSphere, 1));
  // kLatDeg names both a number field and a kCityKind entry. The gadget wins, so the group stays
  // on kSphere.
  EXPECT_TRUE(dlg.SetInt32(kLatDeg, 5, 0, 90, 1));  // the number field, not the entry
  Int32 v = 0;
  ASSERT_TRUE(dlg.GetInt32(kLatDeg, &v));
  EXPECT_EQ(v, 5);
  ASSERT_TRUE(dlg.GetInt32(kCityKind, &v));
  EXPECT_EQ(v, kSphere);

  // The group itself can still choose that entry.
  EXPECT_TRUE(dlg.UserSet(kCityKind, Int32(kLatDeg)));
  ASSERT_TRUE(dlg.GetInt32(kCityKind, &v));
  EXPECT_EQ(v, kLatDeg);
  ASSERT_TRUE(dlg.GetInt32(kLatDeg, &v));
  EXPECT_EQ(v, 5);
}

// A combo's value is an entry id. GetString gives that entry's text and fails when no entry has
// that id.
TEST_F(DialogTest, ComboBoxesSelectByEntryId) {
  OpenNonModal();
  Int32 v = 0;
  String text;
  ASSERT_TRUE(dlg.GetInt32(kContinent, &v));
  EXPECT_EQ(v, 20000);
  ASSERT_TRUE(dlg.GetString(kContinent, &text));
  EXPECT_EQ(text, String("Custom"));

  // A value without an entry is kept; the box then shows no text.
  EXPECT_TRUE(dlg.SetInt32(kContinent, 4000));
  ASSERT_TRUE(dlg.GetInt32(kContinent, &v));
  EXPECT_EQ(v, 4000);
  EXPECT_FALSE(dlg.GetString(kContinent, &text));

  // The user can pick only existing entry ids, so 4000 and the text "Africa" are both refused.
  EXPECT_TRUE(dlg.UserSet(kContinent, Int32(20001)));
  EXPECT_FALSE(dlg.UserSet(kContinent, Int32(4000)));
  EXPECT_FALSE(dlg.UserSet(kContinent, String("Africa")));
  ASSERT_TRUE(dlg.GetString(kContinent, &text));
  EXPECT_EQ(text, String("Africa"));

  // Clearing the entries keeps the selected value 20001. Adding an entry with that id again brings
  // text back, here "Afrika".
  EXPECT_TRUE(dlg.ClearEntries(kContinent));
  EXPECT_TRUE(dlg.Gadget(kContinent)->entries.empty());
  ASSERT_TRUE(dlg.GetInt32(kContinent, &v));
  EXPECT_EQ(v, 20001);
  EXPECT_TRUE(dlg.AddEntry(kContinent, 20001, "Afrika"));
  ASSERT_TRUE(dlg.GetString(kContinent, &text));
  EXPECT_EQ(text, String("Afrika"));
  EXPECT_FALSE(dlg.AddEntry(kLatDeg, 1, "x"));
  EXPECT_FALSE(dlg.ClearEntries(kLabel));

  // Combo entries address nothing: 11009 is the seconds field, not the "N" entry.
  EXPECT_TRUE(dlg.SetInt32(kLatHemi, 11010));
  // Setting the hemisphere combo to 11010 leaves the seconds field at 0, and setting the seconds
  // field leaves the combo at 11010.
  ASSERT_TRUE(dlg.GetInt32(kLonSec, &v));
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(dlg.SetInt32(kLonSec, 1, 0, 59, 1));
  ASSERT_TRUE(dlg.GetInt32(kLatHemi, &v));
  EXPECT_EQ(v, 11010);
}

// The dialog reads key state from the host's input model, which SetKeyHeld changes. Asking about
// any other device fails.
TEST_F(DialogTest, InputStateComesFromTheHost) {
  OpenNonModal();
  SetKeyHeld(kDeviceKeyboard, kLoggingKeyChannel, true);
  Container state;
  ASSERT_TRUE(dlg.GetInputState(kDeviceKeyboard, kLoggingKeyChannel, &state));
  EXPECT_EQ(state.GetInt32(kInputValueKey), 1);
  EXPECT_FALSE(dlg.GetInputState(FourCC("mous"), kLoggingKeyChannel, &state));
}

// ---- Acting as the user ----

TEST_F(DialogTest, DisabledGadgetsRefuseTheUser) {
  // Disabling a radio group also blocks its entries, both by UserSet and by UserPress. A refused
  // action never reaches HandleCommand, so `commands` stays empty.
  OpenNonModal();
  ASSERT_TRUE(dlg.SetEnabled(kLatDeg, false));
  ASSERT_TRUE(dlg.SetEnabled(kProjection, false));
  ASSERT_TRUE(dlg.SetEnabled(kCityLink, false));
  ASSERT_TRUE(dlg.SetEnabled(kDrawLine, false));
  EXPECT_FALSE(dlg.Gadget(kLatDeg)->enabled);

  EXPECT_FALSE(dlg.UserSet(kLatDeg, Int32(7)));
  EXPECT_FALSE(dlg.UserPress(kLatDeg));
  EXPECT_FALSE(dlg.UserPress(kDrawLine));
  EXPECT_FALSE(dlg.UserSet(kProjection, Int32(kFlat)));
  EXPECT_FALSE(dlg.UserSet(kFlat, Int32(1)));
  EXPECT_FALSE(dlg.UserPress(kFlat));
  EXPECT_FALSE(dlg.UserLink(kCityLink, nullptr));
  EXPECT_TRUE(dlg.commands.empty());
  Int32 v = -1;
  ASSERT_TRUE(dlg.GetInt32(kProjection, &v));
  EXPECT_EQ(v, kGlobe);

  // The program itself still sets values, and enabling gives the user back the gadget.
  EXPECT_TRUE(dlg.SetInt32(kLatDeg, 8, 0, 90, 1));
  ASSERT_TRUE(dlg.SetEnabled(kLatDeg, true));
  EXPECT_TRUE(dlg.UserSet(kLatDeg, Int32(7)));
  ASSERT_TRUE(dlg.GetInt32(kLatDeg, &v));
  EXPECT_EQ(v, 7);
}

// The qualifier given to UserPress arrives in the message under kQualifierKey, and a press without
// one arrives as 0. UserPress returns whatever HandleCommand answered.
TEST_F(DialogTest, PressPassesTheQualifierAndAnswersTheHandler) {
  OpenNonModal();
  EXPECT_TRUE(dlg.UserPress(kDrawLine, 3));
  dlg.commandAnswer = false;
  EXPECT_FALSE(dlg.UserPress(kMenuHelp));
  // A radio button: chosen first, then the group reports.
  dlg.commandAnswer = true;
  // Pressing a radio entry chooses it and then sends the command under the group's id,
  // kProjection, with the press qualifier.
  EXPECT_TRUE(dlg.UserPress(kFlat, 1));
  EXPECT_FALSE(dlg.UserPress(424242)) << "no gadget, entry or menu item";

  // Three commands were recorded because the press on the unknown id 424242 reached no handler.
  ASSERT_EQ(dlg.commands.size(), 3u);
  EXPECT_EQ(dlg.commands[0].id, kDrawLine);
  EXPECT_EQ(dlg.commands[0].messageId, kDrawLine);
  EXPECT_EQ(dlg.commands[0].qualifier, 3);
  EXPECT_EQ(dlg.commands[1].id, kMenuHelp);
  EXPECT_EQ(dlg.commands[1].qualifier, 0);
  EXPECT_EQ(dlg.commands[2].id, kProjection);
  EXPECT_EQ(dlg.commands[2].qualifier, 1);
  Int32 v = 0;
  ASSERT_TRUE(dlg.GetInt32(kProjection, &v));
  EXPECT_EQ(v, kFlat);
}

// After Close, every user action refuses and no command is recorded.
TEST_F(DialogTest, UserActionsNeedAnOpenDialog) {
  OpenNonModal();
  ASSERT_TRUE(dlg.Close());
  EXPECT_FALSE(dlg.UserPress(kDrawLine));
  EXPECT_FALSE(dlg.UserSet(kLatDeg, Int32(1)));
  EXPECT_FALSE(dlg.UserLink(kCityLink, nullptr));
  EXPECT_TRUE(dlg.commands.empty());
  // What the dialog showed stays readable after it closed.
  Int32 v = 0;
  EXPECT_TRUE(dlg.GetInt32(kContinent, &v));
  EXPECT_EQ(v, 20000);
}

// GetLink answers an object only while it is inserted in the document passed in and has not been
// freed. Another document, or a null document, gets null.
TEST_F(DialogTest, LinkBoxAnswersOnlyLiveObjectsOfTheDocument) {
  OpenNonModal();
  Document* doc = ResetActiveDocument();
  BaseObject* paris = BaseObject::Alloc(kTypeNull);
  ASSERT_NE(paris, nullptr);
  paris->SetName("Paris");
  doc->InsertObject(paris);
  BaseObject* loose = BaseObject::Alloc(kTypeNull);
  ASSERT_NE(loose, nullptr);

  auto* linkBox = dynamic_cast<LinkBoxGadget*>(dlg.cityLink);
  ASSERT_NE(linkBox, nullptr);
  EXPECT_EQ(dlg.Custom(kCityLink), dlg.cityLink);
  EXPECT_EQ(linkBox->GetLink(doc), nullptr);
  EXPECT_TRUE(dlg.UserLink(kCityLink, paris));
  EXPECT_EQ(linkBox->GetLink(doc), paris);
  EXPECT_EQ(dialogs::DescribeGadget(dlg, kCityLink), "Paris");
  Document other;
  EXPECT_EQ(linkBox->GetLink(&other), nullptr);
  EXPECT_EQ(linkBox->GetLink(nullptr), nullptr);

  // Linking an object that is in no document is accepted, but GetLink then returns null for this
  // document.
  EXPECT_TRUE(dlg.UserLink(kCityLink, loose));
  EXPECT_EQ(linkBox->GetLink(doc), nullptr) << "not in the document";
  EXPECT_FALSE(dlg.UserLink(kInputFile, paris)) << "not a link box";
  EXPECT_FALSE(dlg.UserLink(kLatDeg, paris));

  EXPECT_TRUE(dlg.UserLink(kCityLink, paris));
  // After Free, the link reads as null and DescribeGadget shows "none". The loose object, never
  // inserted, is freed separately at the end.
  BaseObject::Free(paris);
  EXPECT_EQ(linkBox->GetLink(doc), nullptr) << "freed";
  EXPECT_EQ(dialogs::DescribeGadget(dlg, kCityLink), "none");
  BaseObject::Free(loose);
}

// ---- Opening and closing ----

TEST_F(DialogTest, NonModalOpenAndCloseReportInOrder) {
  // The top dialog is the one opened last, and OpenDialogs lists dialogs in opening order. Closing
  // an older dialog keeps the newer one on top.
  TestDialog second;
  OpenNonModal();
  EXPECT_EQ(dialogs::Top(), &dlg);
  ASSERT_TRUE(second.Open(kDialogNonModal, 99, 10, 20, 300, 100));
  EXPECT_EQ(dialogs::Top(), &second);
  EXPECT_EQ(dialogs::OpenDialogs(), (std::vector<GeDialog*>{&dlg, &second}));
  EXPECT_EQ(dlg.OpenType(), kDialogNonModal);
  EXPECT_EQ(second.X(), 10);
  EXPECT_EQ(second.Height(), 100);

  ASSERT_TRUE(dlg.Close());
  EXPECT_EQ(dialogs::Top(), &second);
  // UserClose closes the dialog just as Close does and leaves no dialog open.
  ASSERT_TRUE(second.UserClose());
  EXPECT_EQ(dialogs::Top(), nullptr);
  EXPECT_FALSE(dlg.Close()) << "not open";

  // Four events in order: two opens, then two closes, each carrying the dialog title as its text.
  const std::vector<Event>& events = Events();
  ASSERT_EQ(events.size(), 4u);
  const struct {
    EventKind kind;
    Int32 code;
  } expected[] = {{EventKind::kDialogOpen, kDialogId},
                  {EventKind::kDialogOpen, 99},
                  {EventKind::kDialogClose, kDialogId},
                  {EventKind::kDialogClose, 99}};
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].kind, expected[i].kind) << i;
    EXPECT_EQ(events[i].code, expected[i].code) << i;
    EXPECT_EQ(events[i].text, String("Test Dialog")) << i;
  }
  EXPECT_EQ(dlg.messages, std::vector<Int32>{kDestroy});
}

// A second Open while the dialog is open succeeds but builds nothing, reports no open event and
// keeps the user's value of 33.
TEST_F(DialogTest, OpeningAnOpenDialogRebuildsNothing) {
  OpenNonModal();
  ASSERT_TRUE(dlg.UserSet(kLatDeg, Int32(33)));
  EXPECT_TRUE(dlg.Open(kDialogNonModal, kDialogId, -1, -1, 400, 200));
  EXPECT_EQ(dlg.builds, 1);
  EXPECT_EQ(EventTexts(EventKind::kDialogOpen).size(), 1u);
  Int32 v = 0;
  ASSERT_TRUE(dlg.GetInt32(kLatDeg, &v));
  EXPECT_EQ(v, 33);
}

// After Close and Open, the layout and menu are built once more without doubling, values return to
// SetInitialValues, gadgets are enabled again, the added entry is gone, and cityLink points at the
// new link box.
TEST_F(DialogTest, ReopeningRebuildsTheLayoutAndResetsValues) {
  OpenNonModal();
  ASSERT_TRUE(dlg.UserSet(kLatDeg, Int32(33)));
  ASSERT_TRUE(dlg.UserSet(kInputLog, String("File Input:\nline\n")));
  ASSERT_TRUE(dlg.SetEnabled(kContinent, false));
  ASSERT_TRUE(dlg.AddEntry(kSweepMode, 20104, "Vartel SweepObject"));
  ASSERT_TRUE(dlg.Close());

  OpenNonModal();
  EXPECT_EQ(dlg.builds, 2);
  EXPECT_EQ(dlg.Layout().children.size(), 1u);
  EXPECT_EQ(dlg.Layout().children[0].children.size(), 5u);
  EXPECT_EQ(dlg.Menu().size(), 1u);
  Int32 v = -1;
  ASSERT_TRUE(dlg.GetInt32(kLatDeg, &v));
  EXPECT_EQ(v, 0);
  String text;
  ASSERT_TRUE(dlg.GetString(kInputLog, &text));
  EXPECT_EQ(text, String("File Input:\n"));
  EXPECT_TRUE(dlg.Gadget(kContinent)->enabled);
  EXPECT_EQ(dlg.Gadget(kSweepMode)->entries.size(), 2u);
  ASSERT_NE(dlg.cityLink, nullptr);
  EXPECT_EQ(dlg.Custom(kCityLink), dlg.cityLink);
}

// Without a modal handler, the dialog opens and closes inside Open, which then returns true.
// OpenType stays modal after the close.
TEST_F(DialogTest, ModalWithoutHandlerClosesByTheCloseBox) {
  EXPECT_TRUE(dlg.Open(kDialogModal, kDialogId, -1, -1, 400, 200));
  EXPECT_FALSE(dlg.IsOpen());
  EXPECT_EQ(dialogs::Top(), nullptr);
  EXPECT_EQ(dlg.OpenType(), kDialogModal);
  ASSERT_EQ(dlg.messages, std::vector<Int32>{kDestroy});
  // The destroy message came before the close was reported.
  EXPECT_EQ(dlg.closeEventsAtMessage, std::vector<std::size_t>{0});
  ASSERT_EQ(Events().size(), 2u);
  EXPECT_EQ(Events()[0].kind, EventKind::kDialogOpen);
  EXPECT_EQ(Events()[1].kind, EventKind::kDialogClose);
  EXPECT_EQ(Events()[1].code, kDialogId);
}

// The handler runs inside Open while the dialog is open and on top. A value set there can still be
// read after Open returns.
TEST_F(DialogTest, ModalHandlerActsBeforeOpenReturns) {
  bool ran = false;
  dialogs::SetModalHandler([&](GeDialog& d) {
    ran = true;
    EXPECT_EQ(&d, &dlg);
    EXPECT_EQ(dialogs::Top(), &dlg);
    EXPECT_TRUE(d.IsOpen());
    EXPECT_TRUE(d.UserSet(kLatDeg, Int32(48)));
  });
  EXPECT_TRUE(dlg.Open(kDialogModal, kDialogId, -1, -1, 400, 200));
  EXPECT_TRUE(ran);
  EXPECT_FALSE(dlg.IsOpen());
  EXPECT_EQ(dlg.messages, std::vector<Int32>{kDestroy});
  Int32 v = 0;
  ASSERT_TRUE(dlg.GetInt32(kLatDeg, &v));
  EXPECT_EQ(v, 48) << "the opener reads the result after Open returned";
}

TEST_F(DialogTest, ClosingFromInsideHandleCommand) {
  dlg.closeOn = kDrawLine;
  // Modal: an OK button closes; Open must not close it a second time.
  dialogs::SetModalHandler([](GeDialog& d) { EXPECT_TRUE(d.UserPress(kDrawLine)); });
  // Closing from HandleCommand during the modal run gives exactly one destroy message and one
  // close event.
  EXPECT_TRUE(dlg.Open(kDialogModal, kDialogId, -1, -1, 400, 200));
  EXPECT_FALSE(dlg.IsOpen());
  EXPECT_EQ(dlg.messages, std::vector<Int32>{kDestroy});
  EXPECT_EQ(EventTexts(EventKind::kDialogClose).size(), 1u);

  // Non-modal.
  dialogs::SetModalHandler(nullptr);
  // The same close path works non-modally. `messages` now holds one destroy message for each of
  // the two openings.
  OpenNonModal();
  EXPECT_TRUE(dlg.UserPress(kDrawLine));
  EXPECT_FALSE(dlg.IsOpen());
  EXPECT_EQ(dialogs::Top(), nullptr);
  EXPECT_EQ(dlg.messages.size(), 2u);
  EXPECT_EQ(EventTexts(EventKind::kDialogClose).size(), 2u);
}

// Close runs again inside destroy handling, yet only one destroy message and one close event are
// recorded.
TEST_F(DialogTest, ClosingWhileTheDestroyMessageIsHandledClosesOnce) {
  dlg.closeOnDestroy = true;
  OpenNonModal();
  EXPECT_TRUE(dlg.Close());
  EXPECT_FALSE(dlg.IsOpen());
  EXPECT_EQ(dlg.messages, std::vector<Int32>{kDestroy});
  EXPECT_EQ(EventTexts(EventKind::kDialogClose).size(), 1u);
}

// An unknown open type and an injected dialog allocation failure both make Open fail before
// BuildLayout runs, with no events reported. Once faults are reset, opening works normally.
TEST_F(DialogTest, OpenRefusesUnknownTypesAndInjectedFailures) {
  EXPECT_FALSE(dlg.Open(30, kDialogId, -1, -1, 400, 200));
  faults::FailAll(AllocKind::kDialog);
  EXPECT_FALSE(dlg.Open(kDialogNonModal, kDialogId, -1, -1, 400, 200));
  EXPECT_FALSE(dlg.IsOpen());
  EXPECT_EQ(dlg.builds, 0);
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(dialogs::Top(), nullptr);
  faults::Reset();
  OpenNonModal();
}

TEST_F(DialogTest, CustomGadgetFailureLeavesNoGadget) {
  faults::FailNth(2);  // the opening itself, then the link box
  OpenNonModal();
  // The failed custom gadget leaves no pointer, no gadget state and no layout node. UserLink on
  // its id fails like any unknown id.
  EXPECT_EQ(dlg.cityLink, nullptr);
  EXPECT_EQ(dlg.Custom(kCityLink), nullptr);
  EXPECT_EQ(dlg.Gadget(kCityLink), nullptr);
  EXPECT_FALSE(dlg.UserLink(kCityLink, nullptr));
  EXPECT_NE(dlg.fileInput, nullptr);
  const LayoutNode& settings = dlg.Layout().children[0].children[3];
  ASSERT_EQ(settings.children.size(), 4u) << "radio, number, radio, radio: no link box";
  for (const LayoutNode& node : settings.children) EXPECT_NE(node.kind, GadgetKind::kCustom);
  // rfind with position 0 tests whether the description starts with "no gadget".
  EXPECT_EQ(dialogs::DescribeGadget(dlg, kCityLink).rfind("no gadget", 0), 0u);
}

TEST_F(DialogTest, DestroyedDialogLeavesTheOpenList) {
  {
    // Destroying an open dialog removes it from the open list without a Close call.
    TestDialog shortLived;
    ASSERT_TRUE(shortLived.Open(kDialogNonModal, 5, -1, -1, 400, 200));
    EXPECT_EQ(dialogs::Top(), &shortLived);
  }
  EXPECT_EQ(dialogs::Top(), nullptr);
  EXPECT_TRUE(dialogs::OpenDialogs().empty());
}

TEST_F(DialogTest, RestoreLayoutReopensNonModal) {
  // On a dialog that was never opened, RestoreLayout opens it non-modal under the given id with a
  // size of 400x200.
  ASSERT_TRUE(dlg.RestoreLayout(kDialogId, 0, nullptr));
  EXPECT_TRUE(dlg.IsOpen());
  EXPECT_EQ(dlg.OpenType(), kDialogNonModal);
  EXPECT_EQ(dlg.DialogId(), kDialogId);
  EXPECT_EQ(dlg.Width(), 400);
  EXPECT_EQ(dlg.Height(), 200);
  ASSERT_TRUE(dlg.Close());

  // The modal Open closes again at once because no handler is set. RestoreLayout then reopens
  // non-modal with the last size, 500x300, while X reads -1.
  ASSERT_TRUE(dlg.Open(kDialogModal, kDialogId, 5, 5, 500, 300));
  ASSERT_TRUE(dlg.RestoreLayout(kDialogId, 0, nullptr));
  EXPECT_EQ(dlg.OpenType(), kDialogNonModal);
  EXPECT_EQ(dlg.X(), -1);
  EXPECT_EQ(dlg.Width(), 500);
  EXPECT_EQ(dlg.Height(), 300);
}

// ---- Description for a person ----

TEST_F(DialogTest, DescribeShowsLayoutValuesAndStates) {
  // Each nesting level indents by two spaces. Gadget lines show id, flags and size, then "= value"
  // where a value exists, with the chosen entry marked by *. " disabled" is appended to disabled
  // gadgets, and the hex border is printed in lowercase.
  OpenNonModal();
  ASSERT_TRUE(dlg.SetEnabled(kLatHemi, false));
  const std::string text = dialogs::Describe(dlg);
  const std::vector<std::string> lines = Lines(text);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "dialog 4711 \"Test Dialog\" (non-modal) at -1,-1 size 400x200");
  // Only the second static, which shares kLabel, has no "= value" part, because its state belongs
  // to the first static. HasLine only checks that each listed line is present, so unlisted lines
  // may appear.
  const char* expected[] = {
      "  menu \"Help\"",
      "    item 14050 \"Help\"",
      "  tab-group 110001 flags=56 tab=0",
      "    group 1000 \"From\" flags=56 cols=2 rows=4 border=0x8000000c",
      "      static 1003 \"Continent\" flags=8 w=145 = \"Continent\"",
      "      combo 11001 flags=8 w=160 = 20000 [20000 \"Custom\"*, 20001 \"Africa\", 20009 \"OSM Search\"]",
      "      static 1003 \"Latitude\" flags=24 w=145",
      "      number 11004 flags=24 w=30 = 0 (0..90 step 1)",
      "      combo 11010 flags=8 w=25 = 11009 [11009 \"N\"*, 11010 \"S\"] disabled",
      "      separator w=80 flags=56",
      "    group 1002 \"xxx\" flags=56 cols=2 rows=4 space=10,10,10,10",
      "      button 100014 \"Draw Line\" flags=3 w=145",
      "      radio 14015 flags=2 cols=1 rows=0 = 14016 [14016 \"Globe projection\"*, 14017 \"Flat Projection\"]",
      "      number 14012 flags=24 w=50 = 10.0 (-1e+18..1e+18 step 1.0)",
      "      custom 1008 type=1009415 flags=63 link=none",
      "    group 1017 \"File Input\" flags=56 cols=1 rows=4 gflags=32",
      "      custom 40011 type=1000478 flags=56 = \"\"",
      "      multiline 40012 flags=63 w=200 h=16 = \"File Input:\\n\"",
      "      edit 14052 flags=56 w=0 = \"\"",
  };
  for (const char* line : expected) EXPECT_TRUE(HasLine(text, line)) << "missing: " << line << "\nin:\n" << text;
}

// DescribeGadget gives a combo's id and entry text, a number's plain value, a radio entry's 1 or
// 0, and a button's label. Newlines in text are escaped as \n, while quotes appear as typed.
TEST_F(DialogTest, DescribeGadgetShowsOneValue) {
  OpenNonModal();
  ASSERT_TRUE(dlg.SetInt32(kLatDeg, 12, 0, 90, 1));
  ASSERT_TRUE(dlg.SetString(kSearchText, "say \"hi\""));
  const struct {
    Int32 id;
    std::string expected;
  } cases[] = {
      {kContinent, "20000 \"Custom\""}, {kLatDeg, "12"},
      {kMidHeight, "10.0"},             {kInputLog, "File Input:\\n"},
      {kSearchText, "say \"hi\""},      {kGlobe, "1"},
      {kFlat, "0"},                     {kDrawLine, "Draw Line"},
  };
  for (const auto& c : cases) EXPECT_EQ(dialogs::DescribeGadget(dlg, c.id), c.expected) << c.id;
  EXPECT_EQ(dialogs::DescribeGadget(dlg, 99999).rfind("no gadget", 0), 0u);
}

}  // namespace
}  // namespace host
