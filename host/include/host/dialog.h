// Headless dialogs. A dialog records the layout it builds as a tree of gadgets and keeps
// each gadget's value, range, entries and enabled state. The host program and tests act on
// the dialog on top as a user would.
#pragma once
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/container.h"
#include "host/document.h"

namespace host {

constexpr Int32 kDialogModal = 10;
constexpr Int32 kDialogNonModal = 20;
constexpr Int32 kCustomLinkBox = 1009415;
constexpr Int32 kCustomFilename = 1000478;
// Message that a dialog is going away; sent whichever way it closes.
constexpr Int32 kMessageDestroy = FourCC("dsty");
constexpr Int32 kFormatFloat = FourCC("frea");

enum class GadgetKind {
  kDialog,
  kGroup,
  kTabGroup,
  kStatic,
  kButton,
  kEdit,
  kNumber,
  kMultiLine,
  kCombo,
  kRadio,
  kSeparator,
  kCustom,
};

const char* GadgetKindName(GadgetKind kind);

// One gadget of the recorded layout, with the numbers it was made with.
struct LayoutNode {
  GadgetKind kind = GadgetKind::kGroup;
  Int32 id = 0;
  String text;  // title of a group, text of a static or button, name of a custom gadget
  Int32 flags = 0;
  Int32 columns = 0, rows = 0, groupFlags = 0;
  Int32 width = 0, height = 0;
  Int32 border = 0;     // static: border style; edit: edit flags; tab group: tab kind; multi-line: style
  Int32 customType = 0;
  UInt32 borderStyle = 0;  // titled border of a group
  bool hasBorderSpace = false;
  Int32 space[4] = {0, 0, 0, 0};
  std::vector<LayoutNode> children;
};

struct MenuItem {
  bool isSub = false;
  String text;
  Int32 id = 0;
  std::vector<MenuItem> items;
};

struct Entry {
  Int32 id = 0;
  String text;
};

struct GadgetState {
  GadgetKind kind = GadgetKind::kStatic;
  Value value;  // Int32, Float or String; a combo box or radio group: the chosen entry's ID
  Value min, max, step;
  Int32 format = 0;
  std::vector<Entry> entries;
  bool enabled = true;
};

class CustomGadget {
 public:
  CustomGadget(Int32 id, Int32 type) : id_(id), type_(type) {}
  virtual ~CustomGadget() = default;
  Int32 Id() const { return id_; }
  Int32 Type() const { return type_; }

 private:
  Int32 id_, type_;
};

class LinkBoxGadget : public CustomGadget {
 public:
  explicit LinkBoxGadget(Int32 id) : CustomGadget(id, kCustomLinkBox) {}
  // The linked node if it still exists in that document (objects only), else nullptr.
  Node* GetLink(Document* doc) const;
  void SetLink(Node* node) { link_ = node; }

 private:
  Node* link_ = nullptr;
};

class GeDialog {
 public:
  GeDialog();
  virtual ~GeDialog();
  GeDialog(const GeDialog&) = delete;
  GeDialog& operator=(const GeDialog&) = delete;

  // Overrides.
  virtual bool BuildLayout() { return true; }
  virtual bool SetInitialValues() { return true; }
  virtual bool HandleCommand(Int32, const Container&) { return true; }
  // The host's default message handling: answers true.
  virtual bool HandleMessage(const Container& msg, Container& result);

  // Opening: kDialogNonModal returns at once; kDialogModal returns once the dialog closed.
  bool Open(Int32 type, Int32 pluginId, Int32 x, Int32 y, Int32 width, Int32 height, Int32 subId = 0);
  // Sends the destroy message, then closes. False when not open.
  bool Close();
  // Reopens the dialog non-modal as the host restores a saved window layout.
  bool RestoreLayout(Int32 pluginId, Int32 subId, void* secret);
  bool IsOpen() const;

  // Layout. Each answers false when the gadget cannot be made.
  void SetTitle(const String& title);
  bool MenuClear();
  bool MenuBeginSub(const String& title);
  bool MenuAddItem(Int32 id, const String& text);
  bool MenuEndSub();
  bool MenuDone();
  bool BeginGroup(Int32 id, Int32 flags, Int32 columns, Int32 rows, const String& title, Int32 groupFlags);
  bool BeginTabGroup(Int32 id, Int32 flags, Int32 tabKind);
  bool EndGroup();
  bool SetGroupBorder(UInt32 style);
  bool SetGroupBorderSpace(Int32 left, Int32 top, Int32 right, Int32 bottom);
  bool AddStatic(Int32 id, Int32 flags, Int32 width, Int32 height, const String& text, Int32 border);
  bool AddButton(Int32 id, Int32 flags, Int32 width, Int32 height, const String& text);
  bool AddEdit(Int32 id, Int32 flags, Int32 width, Int32 height, Int32 editFlags);
  bool AddNumber(Int32 id, Int32 flags, Int32 width, Int32 height);
  bool AddMultiLine(Int32 id, Int32 flags, Int32 width, Int32 height, Int32 style);
  bool AddCombo(Int32 id, Int32 flags, Int32 width, Int32 height);
  bool AddRadioGroup(Int32 id, Int32 flags, Int32 columns, Int32 rows);
  bool AddSeparator(Int32 width, Int32 flags);
  // Entries of a combo box or radio group.
  bool AddEntry(Int32 gadget, Int32 entryId, const String& text);
  bool ClearEntries(Int32 gadget);
  // nullptr when the host cannot make it.
  CustomGadget* AddCustomGadget(Int32 id, Int32 type, const String& name, Int32 flags, Int32 minWidth,
                                Int32 minHeight, const Container& settings);

  // Values. A gadget ID is looked up first; failing that, an ID that is an entry of a radio
  // group addresses that entry: setting it to a non-zero value chooses it, and reading it
  // answers 1 exactly when it is chosen. On a combo box or radio group the value is the
  // chosen entry's ID.
  bool SetEnabled(Int32 id, bool enabled);
  bool SetInt32(Int32 id, Int32 value, Int32 min = INT_MIN, Int32 max = INT_MAX, Int32 step = 1);
  bool SetFloat(Int32 id, Float value, Float min, Float max, Float step, Int32 format);
  bool SetString(Int32 id, const String& text);
  bool GetBool(Int32 id, bool* out) const;
  bool GetInt32(Int32 id, Int32* out) const;
  bool GetFloat(Int32 id, Float* out) const;
  // A number field answers its value as text; a combo box its chosen entry's text.
  bool GetString(Int32 id, String* out) const;
  bool GetInputState(Int32 device, Int32 channel, Container* result) const;

  // Inspection by the host.
  Int32 DialogId() const;
  Int32 OpenType() const;
  Int32 X() const;
  Int32 Y() const;
  Int32 Width() const;
  Int32 Height() const;
  const String& Title() const;
  const LayoutNode& Layout() const;
  const std::vector<MenuItem>& Menu() const;
  const GadgetState* Gadget(Int32 id) const;
  CustomGadget* Custom(Int32 id) const;

  // Acting as the user on an open dialog.
  // A number field takes the value clamped to its range; an edit field or file-name field a
  // text; a combo box or radio group selects the entry of that ID. False when it does not fit.
  bool UserSet(Int32 id, const Value& v);
  // Operates a gadget: HandleCommand with 'ipqa' = qualifier. Answers HandleCommand's answer.
  bool UserPress(Int32 id, Int32 qualifier = 0);
  // Puts a node into a link box.
  bool UserLink(Int32 id, Node* node);
  // Closes by the close box.
  bool UserClose() { return Close(); }

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

namespace dialogs {

// The most recently opened dialog that is still open, or nullptr.
GeDialog* Top();
std::vector<GeDialog*> OpenDialogs();
// Called when a modal dialog has opened; once it returns, a dialog still open is closed by
// its close box. Without a handler a modal dialog closes at once.
using ModalHandler = std::function<void(GeDialog&)>;
void SetModalHandler(ModalHandler handler);
// The dialog's layout with values, entries and enabled states, readable by a person.
std::string Describe(const GeDialog& dialog);
// One gadget's value or text.
std::string DescribeGadget(const GeDialog& dialog, Int32 id);

}  // namespace dialogs
}  // namespace host
