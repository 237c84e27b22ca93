// Headless dialogs: the recorded layout, gadget values, opening, closing and user actions.
#include "host/dialog.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "host/faults.h"
#include "host/feedback.h"
#include "host/input.h"

namespace host {

namespace {

// Deliberately never destroyed: dialogs owned by a module may be destroyed after the host
// library's statics at program exit, and their destructors still unregister themselves.
std::vector<GeDialog*>& OpenStack() {
  // Open dialogs in the order they were opened. The last one is the top dialog that dialogs::Top
  // returns.
  static auto* stack = new std::vector<GeDialog*>();
  return *stack;
}

// Holds the function that Open runs for a modal dialog. While it is empty, a modal Open closes the
// dialog straight after opening it.
dialogs::ModalHandler& ModalHandlerSlot() {
  static auto* handler = new dialogs::ModalHandler();
  return *handler;
}

// Erases every occurrence of the dialog. Calling it for a dialog that is not on the stack (from
// the destructor, or after Close) changes nothing.
void RemoveFromStack(GeDialog* dialog) {
  auto& stack = OpenStack();
  stack.erase(std::remove(stack.begin(), stack.end(), dialog), stack.end());
}

// The kinds whose value is a String that SetString may replace. Buttons and groups hold no value,
// so they are not included.
bool IsTextKind(GadgetKind kind) {
  return kind == GadgetKind::kStatic || kind == GadgetKind::kEdit || kind == GadgetKind::kMultiLine;
}

// The kinds that hold entries. Their value is the ID of the chosen entry.
bool IsChoiceKind(GadgetKind kind) { return kind == GadgetKind::kCombo || kind == GadgetKind::kRadio; }

// Only an Int32 counts. A Float or empty value yields the fallback, so unset bounds become the
// full Int32 range in StoreInt32.
Int32 IntOr(const Value& v, Int32 fallback) {
  const auto* i = std::get_if<Int32>(&v);
  return i ? *i : fallback;
}

// Widens an Int32, so a number field set through SetInt32 still reads as a Float. For example,
// Int32 7 gives 7.0.
Float FloatOr(const Value& v, Float fallback) {
  if (const auto* f = std::get_if<Float>(&v)) return *f;
  if (const auto* i = std::get_if<Int32>(&v)) return static_cast<Float>(*i);
  return fallback;
}

// A Float as the nearest Int32 towards zero; false for NaN.
bool TruncateToInt32(Float f, Int32* out) {
  // NaN has no whole-number value, so callers treat it as a refused input.
  if (std::isnan(f)) return false;
  const Float t = std::trunc(f);
  // Saturates rather than casting, because casting a Float outside the Int32 range is undefined.
  // For example, 3e9 becomes INT_MAX, and -2.7 truncates to -2.
  if (t <= static_cast<Float>(INT_MIN)) {
    *out = INT_MIN;
  } else if (t >= static_cast<Float>(INT_MAX)) {
    *out = INT_MAX;
  } else {
    *out = static_cast<Int32>(t);
  }
  return true;
}

// Stores an Int32 into a number field, within the range it was given.
void StoreInt32(GadgetState& g, Int32 value) {
  // The bounds are Int32 only after SetInt32. After SetFloat they are Float, and IntOr falls back
  // to the full Int32 range.
  const Int32 lo = IntOr(g.min, INT_MIN);
  const Int32 hi = IntOr(g.max, INT_MAX);
  // std::clamp requires lo <= hi, and std::max(lo, hi) keeps that true. For example, with min 10
  // and max 5, a value of 7 stores 10.
  g.value = std::clamp(value, lo, std::max(lo, hi));
}

void StoreFloat(GadgetState& g, Float value) {
  // An unset bound is infinite, so an unranged field keeps any value. Int32 bounds left by
  // SetInt32 are widened by FloatOr.
  const Float lo = FloatOr(g.min, -HUGE_VAL);
  const Float hi = FloatOr(g.max, HUGE_VAL);
  g.value = std::clamp(value, lo, std::max(lo, hi));
}

// A gadget's layout record with the numbers every gadget is made with.
LayoutNode MakeNode(GadgetKind kind, Int32 id, Int32 flags, Int32 width, Int32 height) {
  LayoutNode node;
  node.kind = kind;
  node.id = id;
  node.flags = flags;
  node.width = width;
  node.height = height;
  return node;
}

// A linear search. If entry IDs repeat, only the first one added is ever found.
const Entry* FindEntry(const GadgetState& g, Int32 entryId) {
  for (const Entry& e : g.entries) {
    if (e.id == entryId) return &e;
  }
  return nullptr;
}

// Only a filename custom gadget starts with a String value (see AddCustomGadget). This test
// therefore decides which custom gadgets accept text.
bool CustomHoldsText(const GadgetState& g) { return std::holds_alternative<String>(g.value); }

}  // namespace

// The final return covers a value outside the listed enumerators.
const char* GadgetKindName(GadgetKind kind) {
  switch (kind) {
    case GadgetKind::kDialog:
      return "dialog";
    case GadgetKind::kGroup:
      return "group";
    case GadgetKind::kTabGroup:
      return "tab-group";
    case GadgetKind::kStatic:
      return "static";
    case GadgetKind::kButton:
      return "button";
    case GadgetKind::kEdit:
      return "edit";
    case GadgetKind::kNumber:
      return "number";
    case GadgetKind::kMultiLine:
      return "multiline";
    case GadgetKind::kCombo:
      return "combo";
    case GadgetKind::kRadio:
      return "radio";
    case GadgetKind::kSeparator:
      return "separator";
    case GadgetKind::kCustom:
      return "custom";
  }
  return "unknown";
}

// Answers nullptr for a null doc, for a dead or non-object link, and for an object of another
// document. A link into another document therefore reads as no link.
Node* LinkBoxGadget::GetLink(Document* doc) const {
  if (!doc || !Node::IsAlive(link_) || link_->Kind() != NodeKind::kObject) return nullptr;
  const auto* object = static_cast<const BaseObject*>(link_);
  return object->GetDocument() == doc ? link_ : nullptr;
}

// The state behind GeDialog: the window numbers Open was given, the layout tree and menu that
// BuildLayout records, the values per gadget ID, and the owned custom gadgets.
struct GeDialog::Impl {
  bool open = false;
  // True only while Close delivers the destroy message. A Close called from inside HandleMessage
  // then returns early instead of sending the message again.
  bool closing = false;
  Int32 id = 0, type = 0, x = 0, y = 0, width = 0, height = 0, subId = 0;
  String title;
  LayoutNode root;
  // Groups still open, innermost last. Only the innermost group's children grow, so
  // pointers to the enclosing groups stay valid.
  std::vector<LayoutNode*> openGroups;
  std::vector<MenuItem> menu;
  // Sub-menus still open, innermost last. As with openGroups, only the innermost one's items grow,
  // so pointers to the enclosing headers stay valid.
  std::vector<MenuItem*> openSubMenus;
  // Keyed by gadget ID. Separators and menu items have no state. A radio entry has no state of its
  // own and is found through its group.
  std::map<Int32, GadgetState> gadgets;
  // The radio groups' IDs in ID order (as gadgets), so that finding an entry's group skips the rest.
  std::set<Int32> radioGroups;
  // Owns the custom gadgets that AddCustomGadget hands out. Each lives until the next ResetLayout
  // or until the dialog is destroyed.
  std::vector<std::unique_ptr<CustomGadget>> customs;

  // The root stands for the dialog itself. ResetLayout later gives it the dialog's ID.
  Impl() { root.kind = GadgetKind::kDialog; }

  // Each Open calls this before BuildLayout, so every opening records the layout from scratch.
  // Window numbers and id are kept. Custom gadgets returned earlier are destroyed here.
  void ResetLayout() {
    title = String();
    root = LayoutNode();
    root.kind = GadgetKind::kDialog;
    root.id = id;
    openGroups.clear();
    menu.clear();
    openSubMenus.clear();
    gadgets.clear();
    radioGroups.clear();
    customs.clear();
  }

  LayoutNode& Current() { return openGroups.empty() ? root : *openGroups.back(); }

  // The returned pointer stays valid while this node's own children grow, which is why Begin*Group
  // may push it onto openGroups.
  LayoutNode* Append(LayoutNode node) {
    auto& children = Current().children;
    children.push_back(std::move(node));
    return &children.back();
  }

  // The first gadget made with an ID owns its state.
  void AddState(Int32 gadgetId, GadgetKind kind, Value value) {
    GadgetState state;
    state.kind = kind;
    state.value = std::move(value);
    // A repeated ID keeps its first state. Only a newly created radio state is registered in
    // radioGroups.
    if (gadgets.emplace(gadgetId, std::move(state)).second && kind == GadgetKind::kRadio) radioGroups.insert(gadgetId);
  }

  GadgetState* Find(Int32 gadgetId) {
    auto it = gadgets.find(gadgetId);
    return it == gadgets.end() ? nullptr : &it->second;
  }
  const GadgetState* Find(Int32 gadgetId) const {
    auto it = gadgets.find(gadgetId);
    return it == gadgets.end() ? nullptr : &it->second;
  }

  // The radio group that holds an entry of this ID, or nullptr.
  GadgetState* FindRadioOfEntry(Int32 entryId, Int32* groupId = nullptr) {
    // Walks the groups in ID order and returns the first whose entries include entryId. An ID used
    // as an entry in two groups resolves to the group with the lower ID.
    for (const Int32 gid : radioGroups) {
      // radioGroups only holds IDs inserted together with their state, and ResetLayout clears both
      // together, so at always finds the state.
      GadgetState& g = gadgets.at(gid);
      if (FindEntry(g, entryId)) {
        if (groupId) *groupId = gid;
        return &g;
      }
    }
    return nullptr;
  }
  const GadgetState* FindRadioOfEntry(Int32 entryId) const {
    // Reuses the non-const search, which only reads.
    return const_cast<Impl*>(this)->FindRadioOfEntry(entryId);
  }

  std::vector<MenuItem>& CurrentMenu() { return openSubMenus.empty() ? menu : openSubMenus.back()->items; }

  // Recursive. A sub-menu header's own ID is never matched, only the IDs of the items under it.
  bool HasMenuItem(const std::vector<MenuItem>& items, Int32 itemId) const {
    for (const MenuItem& item : items) {
      if (item.isSub ? HasMenuItem(item.items, itemId) : item.id == itemId) return true;
    }
    return false;
  }
};

GeDialog::GeDialog() : impl_(std::make_unique<Impl>()) {}

// Close is not called here, so a dialog destroyed while open gets no destroy message. It is only
// taken off the stack.
GeDialog::~GeDialog() { RemoveFromStack(this); }

// The default accepts every message. Subclasses override it, for example to react to the destroy
// message that Close sends.
bool GeDialog::HandleMessage(const Container&, Container&) { return true; }

// ---- Opening and closing ----

bool GeDialog::Open(Int32 type, Int32 pluginId, Int32 x, Int32 y, Int32 width, Int32 height, Int32 subId) {
  if (impl_->open) return true;  // already shown: the host brings it to the front
  // Any other type is refused before any state changes.
  if (type != kDialogModal && type != kDialogNonModal) return false;
  // An injected fault fails the open with nothing changed, as if the window could not be made.
  if (faults::ShouldFail(AllocKind::kDialog)) return false;

  // Stored before ResetLayout, which copies id into the root node.
  impl_->id = pluginId;
  impl_->type = type;
  impl_->x = x;
  impl_->y = y;
  impl_->width = width;
  impl_->height = height;
  impl_->subId = subId;
  impl_->ResetLayout();
  // On failure the dialog stays closed, but it keeps the partial layout and the new window
  // numbers.
  if (!BuildLayout() || !SetInitialValues()) return false;

  // Registered only after both steps succeed, so a dialog on the stack always has a complete
  // layout.
  impl_->open = true;
  OpenStack().push_back(this);
  ReportEvent({EventKind::kDialogOpen, impl_->title, pluginId});
  if (type == kDialogNonModal) return true;

  // A copy: the handler may replace itself while it runs.
  const dialogs::ModalHandler handler = ModalHandlerSlot();
  // The handler stands in for the user's session with the modal dialog. It runs while the dialog
  // is open and may act on it, for example with UserPress or Close.
  if (handler) handler(*this);
  // A modal dialog is never still open when Open returns. If the handler did not close it, it is
  // closed here.
  if (impl_->open) Close();
  return true;
}

bool GeDialog::Close() {
  if (!impl_->open) return false;
  if (impl_->closing) return true;  // asked again while its destroy message is handled
  impl_->closing = true;
  Container message(kMessageDestroy);
  Container result;
  // Sent while open is still true, so the handler can still read gadget values. Its result
  // container is ignored.
  HandleMessage(message, result);
  impl_->closing = false;
  impl_->open = false;
  // Only after the message is handled is the dialog taken off the stack and its close reported.
  RemoveFromStack(this);
  ReportEvent({EventKind::kDialogClose, impl_->title, impl_->id});
  return true;
}

bool GeDialog::RestoreLayout(Int32 pluginId, Int32 subId, void*) {
  // Falls back to 400x200 when no positive size was recorded, for example before the first Open.
  // If the dialog is already open, Open returns true at once.
  const Int32 width = impl_->width > 0 ? impl_->width : 400;
  const Int32 height = impl_->height > 0 ? impl_->height : 200;
  return Open(kDialogNonModal, pluginId, -1, -1, width, height, subId);
}

bool GeDialog::IsOpen() const { return impl_->open; }

// ---- Layout ----

void GeDialog::SetTitle(const String& title) {
  // Also the root's text, so that the layout carries it.
  impl_->title = title;
  impl_->root.text = title;
}

bool GeDialog::MenuClear() {
  impl_->menu.clear();
  impl_->openSubMenus.clear();
  return true;
}

// The header is added to the current level and becomes the target of later MenuAddItem calls until
// MenuEndSub.
bool GeDialog::MenuBeginSub(const String& title) {
  auto& items = impl_->CurrentMenu();
  MenuItem sub;
  sub.isSub = true;
  sub.text = title;
  items.push_back(std::move(sub));
  impl_->openSubMenus.push_back(&items.back());
  return true;
}

bool GeDialog::MenuAddItem(Int32 id, const String& text) {
  MenuItem item;
  item.id = id;
  item.text = text;
  impl_->CurrentMenu().push_back(std::move(item));
  return true;
}

bool GeDialog::MenuEndSub() {
  // False when no sub-menu is open, so an extra call leaves the top level untouched.
  if (impl_->openSubMenus.empty()) return false;
  impl_->openSubMenus.pop_back();
  return true;
}

// A menu with a sub-menu still open is not complete.
bool GeDialog::MenuDone() { return impl_->openSubMenus.empty(); }

// The group becomes Current() until EndGroup. Its state holds no value but carries the enabled
// flag.
bool GeDialog::BeginGroup(Int32 id, Int32 flags, Int32 columns, Int32 rows, const String& title, Int32 groupFlags) {
  LayoutNode node;
  node.kind = GadgetKind::kGroup;
  node.id = id;
  node.flags = flags;
  node.columns = columns;
  node.rows = rows;
  node.text = title;
  node.groupFlags = groupFlags;
  impl_->openGroups.push_back(impl_->Append(std::move(node)));
  impl_->AddState(id, GadgetKind::kGroup, Value());
  return true;
}

bool GeDialog::BeginTabGroup(Int32 id, Int32 flags, Int32 tabKind) {
  LayoutNode node;
  node.kind = GadgetKind::kTabGroup;
  node.id = id;
  node.flags = flags;
  // The tab kind is kept in node.border, which NodeLine prints as tab=.
  node.border = tabKind;
  impl_->openGroups.push_back(impl_->Append(std::move(node)));
  impl_->AddState(id, GadgetKind::kTabGroup, Value());
  return true;
}

bool GeDialog::EndGroup() {
  // False when no group is open, so an extra EndGroup never pops past the root.
  if (impl_->openGroups.empty()) return false;
  impl_->openGroups.pop_back();
  return true;
}

bool GeDialog::SetGroupBorder(UInt32 style) {
  // Applies to the innermost open group only, and fails when none is open.
  if (impl_->openGroups.empty()) return false;
  impl_->openGroups.back()->borderStyle = style;
  return true;
}

bool GeDialog::SetGroupBorderSpace(Int32 left, Int32 top, Int32 right, Int32 bottom) {
  if (impl_->openGroups.empty()) return false;
  LayoutNode& group = *impl_->openGroups.back();
  group.hasBorderSpace = true;
  group.space[0] = left;
  group.space[1] = top;
  group.space[2] = right;
  group.space[3] = bottom;
  return true;
}

bool GeDialog::AddStatic(Int32 id, Int32 flags, Int32 width, Int32 height, const String& text, Int32 border) {
  LayoutNode node = MakeNode(GadgetKind::kStatic, id, flags, width, height);
  node.text = text;
  node.border = border;
  impl_->Append(std::move(node));
  // The text is kept both in the layout and as the value. SetString later changes the value but
  // not node.text.
  impl_->AddState(id, GadgetKind::kStatic, text);
  return true;
}

bool GeDialog::AddButton(Int32 id, Int32 flags, Int32 width, Int32 height, const String& text) {
  LayoutNode node = MakeNode(GadgetKind::kButton, id, flags, width, height);
  node.text = text;
  impl_->Append(std::move(node));
  impl_->AddState(id, GadgetKind::kButton, Value());
  return true;
}

bool GeDialog::AddEdit(Int32 id, Int32 flags, Int32 width, Int32 height, Int32 editFlags) {
  LayoutNode node = MakeNode(GadgetKind::kEdit, id, flags, width, height);
  // The edit flags go into node.border, which NodeLine prints as editflags=.
  node.border = editFlags;
  impl_->Append(std::move(node));
  impl_->AddState(id, GadgetKind::kEdit, String());
  return true;
}

bool GeDialog::AddNumber(Int32 id, Int32 flags, Int32 width, Int32 height) {
  LayoutNode node = MakeNode(GadgetKind::kNumber, id, flags, width, height);
  impl_->Append(std::move(node));
  // Starts as an Int32 field. Only SetFloat turns it into a Float field, and that type decides how
  // SetString and UserSet store into it later.
  impl_->AddState(id, GadgetKind::kNumber, Int32{0});
  return true;
}

bool GeDialog::AddMultiLine(Int32 id, Int32 flags, Int32 width, Int32 height, Int32 style) {
  LayoutNode node = MakeNode(GadgetKind::kMultiLine, id, flags, width, height);
  node.border = style;
  impl_->Append(std::move(node));
  impl_->AddState(id, GadgetKind::kMultiLine, String());
  return true;
}

bool GeDialog::AddCombo(Int32 id, Int32 flags, Int32 width, Int32 height) {
  LayoutNode node = MakeNode(GadgetKind::kCombo, id, flags, width, height);
  impl_->Append(std::move(node));
  // The value is the chosen entry's ID, 0 until something is chosen.
  impl_->AddState(id, GadgetKind::kCombo, Int32{0});
  return true;
}

bool GeDialog::AddRadioGroup(Int32 id, Int32 flags, Int32 columns, Int32 rows) {
  LayoutNode node;
  node.kind = GadgetKind::kRadio;
  node.id = id;
  node.flags = flags;
  node.columns = columns;
  node.rows = rows;
  impl_->Append(std::move(node));
  // Its entries act as the radio buttons. Their IDs are found through radioGroups, not through
  // gadgets.
  impl_->AddState(id, GadgetKind::kRadio, Int32{0});
  return true;
}

// A separator gets neither an ID nor a state, so FindNode and DescribeNodes skip it.
bool GeDialog::AddSeparator(Int32 width, Int32 flags) {
  LayoutNode node;
  node.kind = GadgetKind::kSeparator;
  node.width = width;
  node.flags = flags;
  impl_->Append(std::move(node));
  return true;
}

bool GeDialog::AddEntry(Int32 gadget, Int32 entryId, const String& text) {
  GadgetState* g = impl_->Find(gadget);
  if (!g || !IsChoiceKind(g->kind)) return false;
  // Duplicate entry IDs are appended as they come, but FindEntry only ever finds the first.
  g->entries.push_back({entryId, text});
  return true;
}

bool GeDialog::ClearEntries(Int32 gadget) {
  GadgetState* g = impl_->Find(gadget);
  if (!g || !IsChoiceKind(g->kind)) return false;
  // The chosen ID is left in place, so GetString fails until an entry with that ID is added again.
  g->entries.clear();
  return true;
}

CustomGadget* GeDialog::AddCustomGadget(Int32 id, Int32 type, const String& name, Int32 flags, Int32 minWidth,
                                        Int32 minHeight, const Container&) {
  // Checked before anything is recorded, so a refused gadget leaves no layout node and no state.
  if (faults::ShouldFail(AllocKind::kDialog, type)) return nullptr;
  std::unique_ptr<CustomGadget> gadget;
  // Only the link-box type gets its own class. Every other type is a plain CustomGadget.
  if (type == kCustomLinkBox) {
    gadget = std::make_unique<LinkBoxGadget>(id);
  } else {
    gadget = std::make_unique<CustomGadget>(id, type);
  }

  LayoutNode node;
  node.kind = GadgetKind::kCustom;
  node.id = id;
  node.customType = type;
  node.text = name;
  node.flags = flags;
  node.width = minWidth;
  node.height = minHeight;
  impl_->Append(std::move(node));
  // Only a filename gadget holds a String, which makes it settable through SetString and UserSet.
  impl_->AddState(id, GadgetKind::kCustom, type == kCustomFilename ? Value(String()) : Value());

  // The caller gets a pointer without ownership. It is valid until the next ResetLayout.
  CustomGadget* made = gadget.get();
  impl_->customs.push_back(std::move(gadget));
  return made;
}

// ---- Values ----

bool GeDialog::SetEnabled(Int32 id, bool enabled) {
  GadgetState* g = impl_->Find(id);
  // Only gadgets with a state can be disabled. A single radio entry cannot be disabled on its own.
  if (!g) return false;
  g->enabled = enabled;
  return true;
}

bool GeDialog::SetInt32(Int32 id, Int32 value, Int32 min, Int32 max, Int32 step) {
  if (GadgetState* g = impl_->Find(id)) {
    if (g->kind == GadgetKind::kNumber) {
      // An inverted range is refused, and the field keeps its earlier range and value.
      if (min > max) return false;
      g->min = min;
      g->max = max;
      g->step = step;
      // Int32 bounds and format 0 make it an Int32 field again, because StoreInt32 stores an Int32
      // value.
      g->format = 0;
      StoreInt32(*g, value);
      return true;
    }
    if (IsChoiceKind(g->kind)) {
      // Kept even when no entry has this ID: the box then shows nothing chosen.
      g->value = value;
      return true;
    }
    return false;
  }
  // The ID may be a radio entry. A non-zero value chooses it. Zero clears the group only if that
  // entry was chosen: with 5 chosen, SetInt32(6, 0) keeps 5, while SetInt32(5, 0) stores 0.
  Int32 groupId = 0;
  if (GadgetState* group = impl_->FindRadioOfEntry(id, &groupId)) {
    if (value != 0) {
      group->value = id;
    } else if (IntOr(group->value, 0) == id) {
      group->value = Int32{0};
    }
    return true;
  }
  return false;
}

bool GeDialog::SetFloat(Int32 id, Float value, Float min, Float max, Float step, Int32 format) {
  GadgetState* g = impl_->Find(id);
  if (!g || g->kind != GadgetKind::kNumber) return false;
  // A NaN value or bound, or an inverted range, is refused with nothing changed.
  if (std::isnan(value) || std::isnan(min) || std::isnan(max) || min > max) return false;
  g->min = min;
  g->max = max;
  g->step = step;
  g->format = format;
  // After this the value is a Float, which marks the field as a Float field for SetString and
  // UserSet.
  StoreFloat(*g, value);
  return true;
}

bool GeDialog::SetString(Int32 id, const String& text) {
  GadgetState* g = impl_->Find(id);
  if (!g) return false;
  if (IsTextKind(g->kind) || (g->kind == GadgetKind::kCustom && CustomHoldsText(*g))) {
    g->value = text;
    return true;
  }
  // The text is parsed as the field's current type and clamped to its range. Only an unparsable
  // Float text is refused.
  if (g->kind == GadgetKind::kNumber) {
    if (std::holds_alternative<Float>(g->value)) {
      const Float parsed = text.ToFloat();
      if (std::isnan(parsed)) return false;
      StoreFloat(*g, parsed);
    } else {
      StoreInt32(*g, text.ToInt32());
    }
    return true;
  }
  return false;
}

// Any non-zero Int32 counts as true, so a chosen radio entry reads true.
bool GeDialog::GetBool(Int32 id, bool* out) const {
  Int32 v = 0;
  if (!GetInt32(id, &v)) return false;
  *out = v != 0;
  return true;
}

bool GeDialog::GetInt32(Int32 id, Int32* out) const {
  if (const GadgetState* g = impl_->Find(id)) {
    if (const auto* i = std::get_if<Int32>(&g->value)) {
      *out = *i;
      return true;
    }
    // A Float field answers its value truncated toward zero and saturated. NaN fails. A String or
    // empty value fails too.
    if (const auto* f = std::get_if<Float>(&g->value)) return TruncateToInt32(*f, out);
    return false;
  }
  // For a radio entry ID, answers 1 when it is the group's chosen entry and 0 otherwise.
  if (const GadgetState* group = impl_->FindRadioOfEntry(id)) {
    *out = IntOr(group->value, 0) == id ? 1 : 0;
    return true;
  }
  return false;
}

bool GeDialog::GetFloat(Int32 id, Float* out) const {
  if (const GadgetState* g = impl_->Find(id)) {
    // String and empty values fail. An Int32 is widened by FloatOr.
    if (!std::holds_alternative<Float>(g->value) && !std::holds_alternative<Int32>(g->value)) return false;
    *out = FloatOr(g->value, 0.0);
    return true;
  }
  if (const GadgetState* group = impl_->FindRadioOfEntry(id)) {
    *out = IntOr(group->value, 0) == id ? 1.0 : 0.0;
    return true;
  }
  return false;
}

bool GeDialog::GetString(Int32 id, String* out) const {
  const GadgetState* g = impl_->Find(id);
  if (!g) return false;
  // Combos and radios answer the chosen entry's text, not its ID. This fails when no entry has the
  // chosen ID, for example the initial 0.
  if (IsChoiceKind(g->kind)) {
    const Entry* e = FindEntry(*g, IntOr(g->value, 0));
    if (!e) return false;
    *out = e->text;
    return true;
  }
  // Text comes back as is. Numbers are formatted. A button or group has no value and fails.
  if (const auto* s = std::get_if<String>(&g->value)) {
    *out = *s;
    return true;
  }
  if (const auto* i = std::get_if<Int32>(&g->value)) {
    *out = String::FromInt(*i);
    return true;
  }
  if (const auto* f = std::get_if<Float>(&g->value)) {
    *out = String::FromFloat(*f);
    return true;
  }
  return false;
}

bool GeDialog::GetInputState(Int32 device, Int32 channel, Container* result) const {
  return QueryInputState(device, channel, result);
}

// ---- Inspection ----

Int32 GeDialog::DialogId() const { return impl_->id; }
Int32 GeDialog::OpenType() const { return impl_->type; }
Int32 GeDialog::X() const { return impl_->x; }
Int32 GeDialog::Y() const { return impl_->y; }
Int32 GeDialog::Width() const { return impl_->width; }
Int32 GeDialog::Height() const { return impl_->height; }
const String& GeDialog::Title() const { return impl_->title; }
const LayoutNode& GeDialog::Layout() const { return impl_->root; }
const std::vector<MenuItem>& GeDialog::Menu() const { return impl_->menu; }
const GadgetState* GeDialog::Gadget(Int32 id) const { return impl_->Find(id); }

// A linear search by ID. If IDs repeat, the gadget made first wins.
CustomGadget* GeDialog::Custom(Int32 id) const {
  for (const auto& c : impl_->customs) {
    if (c->Id() == id) return c.get();
  }
  return nullptr;
}

// ---- Acting as the user ----

bool GeDialog::UserSet(Int32 id, const Value& v) {
  // Only an open dialog can be acted on, as a user can only touch what is shown.
  if (!impl_->open) return false;
  if (GadgetState* g = impl_->Find(id)) {
    if (!g->enabled) return false;
    switch (g->kind) {
      case GadgetKind::kNumber: {
        // Either an Int32 or a Float input is taken, whichever type the field holds.
        const bool given = std::holds_alternative<Int32>(v) || std::holds_alternative<Float>(v);
        if (!given || std::isnan(FloatOr(v, 0.0))) return false;
        if (std::holds_alternative<Float>(g->value)) {
          StoreFloat(*g, FloatOr(v, 0.0));
        } else {
          Int32 whole = 0;
          // An Int32 field truncates a Float input toward zero before clamping. For example, 2.9
          // with range 0..10 stores 2.
          if (!TruncateToInt32(FloatOr(v, 0.0), &whole)) return false;
          StoreInt32(*g, whole);
        }
        return true;
      }
      case GadgetKind::kEdit:
      case GadgetKind::kMultiLine:
        if (!std::holds_alternative<String>(v)) return false;
        g->value = v;
        return true;
      case GadgetKind::kCustom:
        if (!CustomHoldsText(*g) || !std::holds_alternative<String>(v)) return false;
        g->value = v;
        return true;
      case GadgetKind::kCombo:
      case GadgetKind::kRadio: {
        const auto* entryId = std::get_if<Int32>(&v);
        // Only an existing entry ID can be chosen, unlike SetInt32, which keeps any ID.
        if (!entryId || !FindEntry(*g, *entryId)) return false;
        g->value = *entryId;
        return true;
      }
      // Buttons, statics, groups and separators take no value from the user.
      default:
        return false;
    }
  }
  // Otherwise the ID may be a radio entry. Any non-zero Int32 chooses it. Zero is refused, since a
  // user cannot unchoose a radio button.
  GadgetState* group = impl_->FindRadioOfEntry(id);
  const auto* chosen = std::get_if<Int32>(&v);
  if (!group || !group->enabled || !chosen || *chosen == 0) return false;
  group->value = id;
  return true;
}

bool GeDialog::UserPress(Int32 id, Int32 qualifier) {
  if (!impl_->open) return false;
  Int32 commandId = id;
  // A gadget with a state must be enabled, and its own ID becomes the command.
  if (const GadgetState* g = impl_->Find(id)) {
    if (!g->enabled) return false;
  } else if (GadgetState* group = impl_->FindRadioOfEntry(id, &commandId)) {
    // Clicking a radio button chooses it; the group reports the change.
    if (!group->enabled) return false;
    group->value = id;
  } else if (!impl_->HasMenuItem(impl_->menu, id)) {
    return false;
  }
  // For a radio entry the command carries the group's ID, and for anything else the ID pressed.
  // The qualifier travels under kQualifierKey.
  Container message(commandId);
  message.SetInt32(kQualifierKey, qualifier);
  // Nothing of this dialog is touched afterwards: the handler may close or reopen it.
  return HandleCommand(commandId, message);
}

bool GeDialog::UserLink(Int32 id, Node* node) {
  if (!impl_->open) return false;
  const GadgetState* g = impl_->Find(id);
  auto* linkBox = dynamic_cast<LinkBoxGadget*>(Custom(id));
  // Needs both an enabled state and a link box under the same ID. The node is passed to SetLink as
  // given, and GetLink filters it when read.
  if (!g || !g->enabled || !linkBox) return false;
  linkBox->SetLink(node);
  return true;
}

// ---- The open dialogs ----

namespace dialogs {

GeDialog* Top() {
  const auto& stack = OpenStack();
  return stack.empty() ? nullptr : stack.back();
}

// A copy, so callers may open or close dialogs while walking it.
std::vector<GeDialog*> OpenDialogs() { return OpenStack(); }

// Applies to later modal opens. An Open already running keeps the copy it took.
void SetModalHandler(ModalHandler handler) { ModalHandlerSlot() = std::move(handler); }

}  // namespace dialogs
}  // namespace host
