/*
 * Executes parsed commands against the host. Run resets the failure flag and hands the list to
 * RunBlock, which calls RunOne for each command and stops at the first failure or once output is
 * closed. A modal line only queues its body under a dialog ID. When the host later opens a modal
 * dialog, OnModalOpened takes the oldest block for that ID and runs it through RunBlock, nested
 * inside the module's own call. Fail records only the first error, so failed_ and failure_ are
 * shared by every nesting level. Queued blocks run only after InstallModalHandler.
 */
#include "script_runner.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <iostream>

#include "closed_output.h"
#include "document_json.h"
#include "event_printer.h"
#include "host/document.h"
#include "host/input.h"
#include "host/object.h"
#include "host/plugin.h"
#include "scene_printer.h"

namespace app {

namespace {

// Searches submenus depth-first; a submenu's own ID is never compared, only the IDs of its items.
bool MenuHas(const std::vector<host::MenuItem>& items, host::Int32 id) {
  for (const host::MenuItem& item : items) {
    if (item.isSub ? MenuHas(item.items, id) : item.id == id) return true;
  }
  return false;
}

// The state that decides whether the gadget can be used: its own, or for an entry of a
// radio group (addressable by its own ID) the group's.
const host::GadgetState* StateFor(const host::GeDialog& dialog, const host::LayoutNode& node, host::Int32 id) {
  // Entries have no state of their own, so the group's state is returned. For example, entry 1002
  // of radio group 1000 yields group 1000's state, whose enabled flag then decides.
  if (node.kind == host::GadgetKind::kRadio) {
    if (const host::GadgetState* group = dialog.Gadget(node.id)) {
      for (const host::Entry& e : group->entries) {
        if (e.id == id) return group;
      }
    }
  }
  for (const host::LayoutNode& child : node.children) {
    if (const host::GadgetState* found = StateFor(dialog, child, id)) return found;
  }
  return nullptr;
}

// A direct gadget lookup wins; the layout walk runs only when id is no gadget, to find it as a
// radio entry.
const host::GadgetState* StateFor(const host::GeDialog& dialog, host::Int32 id) {
  if (const host::GadgetState* own = dialog.Gadget(id)) return own;
  return StateFor(dialog, dialog.Layout(), id);
}

// Menu items and custom gadgets count as addressable too, though only a state found by StateFor
// can mark one disabled.
bool HasGadget(const host::GeDialog& dialog, host::Int32 id) {
  return StateFor(dialog, id) || dialog.Custom(id) || MenuHas(dialog.Menu(), id);
}

// Only Int32, Float and String are spelled out in the message of a rejected set; any other
// alternative is named generically.
std::string ValueText(const host::Value& v) {
  if (const auto* i = std::get_if<host::Int32>(&v)) return std::to_string(*i);
  if (const auto* f = std::get_if<host::Float>(&v)) return std::to_string(*f);
  if (const auto* s = std::get_if<host::String>(&v)) return "\"" + s->ToUtf8() + "\"";
  return "the value";
}

// Drops at most one trailing newline: "a\n\n" becomes "a\n".
void PrintText(const std::string& text) {
  std::string t = text;
  if (!t.empty() && t.back() == '\n') t.pop_back();
  PrintLine(t);
}

}  // namespace

ScriptRunner::ScriptRunner(std::string documentFile) : documentFile_(std::move(documentFile)) {}

// The handler captures this, so it is cleared before the runner goes away; a runner that never
// installed one leaves the current handler alone.
ScriptRunner::~ScriptRunner() {
  if (handlerInstalled_) host::dialogs::SetModalHandler(nullptr);
}

void ScriptRunner::InstallModalHandler() {
  host::dialogs::SetModalHandler([this](host::GeDialog& dialog) { OnModalOpened(dialog); });
  handlerInstalled_ = true;
}

// Only failed_ is reset per run; queued_ is kept, so a block queued during one Run can still be
// taken by a modal dialog opened during a later one.
bool ScriptRunner::Run(const std::vector<Command>& commands, ScriptError* error) {
  failed_ = false;
  if (RunBlock(commands)) return true;
  *error = failure_;
  return false;
}

// One warning per block still queued, labelled with its modal line. The std::map orders them by
// dialog ID ascending, and blocks within one ID follow queue order.
std::vector<ScriptError> ScriptRunner::UnusedModalBlocks() const {
  std::vector<ScriptError> unused;
  for (const auto& [id, blocks] : queued_) {
    for (const Queued& q : blocks) {
      unused.push_back({q.modal->label, "no modal dialog " + std::to_string(id) + " opened for these lines"});
    }
  }
  return unused;
}

bool ScriptRunner::RunBlock(const std::vector<Command>& commands) {
  for (const Command& c : commands) {
    if (failed_ || OutputClosed()) return false;
    // Lines can run inside the module's own calls (a modal dialog): nothing may unwind
    // through them.
    try {
      if (!RunOne(c)) return false;
    } catch (const std::exception& e) {
      // The exception's text becomes the recorded failure, labelled with the throwing command,
      // unless an earlier Fail already took that place.
      return Fail(c, std::string("internal error: ") + e.what());
    }
    // A line can fail inside a modal dialog that this line opened.
    if (failed_ || OutputClosed()) return false;
  }
  return !failed_ && !OutputClosed();
}

void ScriptRunner::OnModalOpened(host::GeDialog& dialog) {
  // After a failure, or once nobody reads the output, nothing more runs: each further modal
  // dialog closes at once, so a module that opens several in a row still comes to its end.
  if (failed_ || OutputClosed()) return;
  // Blocks for one ID are consumed first in, first out: two "modal 5" blocks serve the first and
  // second opening of dialog 5 respectively.
  auto it = queued_.find(dialog.DialogId());
  if (it == queued_.end() || it->second.empty()) return;
  const Command* modal = it->second.front().modal;
  it->second.pop_front();
  // Empty queues are erased, so UnusedModalBlocks reports only blocks that are still pending.
  if (it->second.empty()) queued_.erase(it);
  // The result is dropped because a failure lives on in failed_, which the outer RunBlock checks
  // after the line that opened this dialog.
  RunBlock(modal->body);
}

// Only the first failure is kept; later calls still answer false but leave failure_ as it is.
bool ScriptRunner::Fail(const Command& c, const std::string& message) {
  if (!failed_) {
    failed_ = true;
    failure_ = {c.label, message};
  }
  return false;
}

bool ScriptRunner::RunOne(const Command& c) {
  host::Document* doc = host::GetActiveDocument();
  switch (c.kind) {
    case CommandKind::kCommand:
      if (!host::RunCommandById(c.number)) return Fail(c, "command " + std::to_string(c.number) + " failed");
      return true;
    case CommandKind::kSet:
    case CommandKind::kPress:
    case CommandKind::kLink:
    case CommandKind::kClose:
    case CommandKind::kPrintDialog:
    case CommandKind::kPrintGadget: {
      // Dialog commands always act on the most recently opened dialog still open, so lines inside
      // a modal block address that modal dialog.
      host::GeDialog* top = host::dialogs::Top();
      if (!top) return Fail(c, "no dialog is open");
      return RunDialogCommand(c, *top);
    }
    case CommandKind::kHoldLogging:
    case CommandKind::kReleaseLogging:
      // The key stays held across later lines until a release line clears it.
      host::SetKeyHeld(host::kDeviceKeyboard, host::kLoggingKeyChannel, c.kind == CommandKind::kHoldLogging);
      return true;
    case CommandKind::kModal:
      // Only a pointer is stored, so the command, and the vector holding it, must outlive the
      // dialog's opening or the call to UnusedModalBlocks.
      queued_[c.number].push_back({&c});
      return true;
    case CommandKind::kAdd:
      return AddObject(c);
    case CommandKind::kFrame:
      doc->SetFrame(c.number);
      doc->Evaluate();
      return true;
    case CommandKind::kPrintScene:
      // Straight to the output, line by line: a large scene is not built as one text first.
      std::fflush(stdout);
      // Stdout is flushed first so that earlier stdio text precedes the scene. errno is cleared so
      // that a failed flush reports the stream's own error, not a stale one.
      errno = 0;
      DescribeScene(std::cout, *doc);
      if (!std::cout.flush()) NoteFailedOutput(errno);
      return true;
    case CommandKind::kSave:
      return Save(c);
  }
  // Reached only for a kind that the switch does not name, since every case returns.
  return Fail(c, "unknown command");
}

bool ScriptRunner::RunDialogCommand(const Command& c, host::GeDialog& top) {
  const std::string gadget = "gadget " + std::to_string(c.number);
  // Close and print-dialog act on the dialog as a whole, so their number is not checked as a
  // gadget ID.
  const bool addressesGadget = c.kind != CommandKind::kClose && c.kind != CommandKind::kPrintDialog;
  if (addressesGadget && !HasGadget(top, c.number)) {
    return Fail(c, "unknown " + gadget + " in dialog " + std::to_string(top.DialogId()));
  }
  // A user cannot operate a disabled gadget; neither can a script.
  const host::GadgetState* state = addressesGadget ? StateFor(top, c.number) : nullptr;
  const bool acts = c.kind == CommandKind::kSet || c.kind == CommandKind::kPress || c.kind == CommandKind::kLink;
  // state is null for menu items and custom gadgets, which are therefore never refused as
  // disabled.
  if (acts && state && !state->enabled) return Fail(c, gadget + " is disabled");
  switch (c.kind) {
    case CommandKind::kSet:
      if (!top.UserSet(c.number, c.value)) return Fail(c, gadget + " does not take " + ValueText(c.value));
      return true;
    case CommandKind::kPress:
      top.UserPress(c.number, c.qualifier);  // the handler's answer is the module's business
      return true;
    case CommandKind::kLink: {
      host::CustomGadget* custom = top.Custom(c.number);
      // A custom gadget of any other type is refused before the document is searched.
      if (!custom || custom->Type() != host::kCustomLinkBox) return Fail(c, gadget + " is not a link box");
      host::BaseObject* op = host::GetActiveDocument()->SearchObject(host::String::FromUtf8(c.name));
      if (!op) return Fail(c, "no object named \"" + c.name + "\" in the document");
      if (!top.UserLink(c.number, op)) return Fail(c, gadget + " does not take the object \"" + c.name + "\"");
      return true;
    }
    case CommandKind::kClose:
      if (!top.UserClose()) return Fail(c, "the dialog on top did not close");
      return true;
    case CommandKind::kPrintDialog:
      PrintText(host::dialogs::Describe(top));
      return true;
    case CommandKind::kPrintGadget:
      PrintText(host::dialogs::DescribeGadget(top, c.number));
      return true;
    default:
      return Fail(c, "not a dialog command");
  }
}

bool ScriptRunner::AddObject(const Command& c) {
  host::Document* doc = host::GetActiveDocument();
  host::BaseObject* parent = nullptr;
  if (c.hasParent) {
    parent = doc->SearchObject(host::String::FromUtf8(c.parent));
    if (!parent) return Fail(c, "no object named \"" + c.parent + "\" in the document");
    // No document could keep a deeper object, and the scene's walks would risk the stack.
    int level = 1;
    // level counts the parent and its ancestors: a parent under two ancestors gives 3, and the new
    // object sits one below that.
    for (const host::BaseObject* p = parent; p->Up(); p = p->Up()) ++level;
    if (level > kDeepestLevel) return Fail(c, NestedTooDeeply("objects"));
  }
  host::BaseObject* op = host::BaseObject::Alloc(c.number);
  if (!op) return Fail(c, "cannot make an object of type " + std::to_string(c.number));
  op->SetName(host::String::FromUtf8(c.name));
  doc->InsertObject(op, parent, nullptr);
  return true;
}

bool ScriptRunner::Save(const Command& c) {
  // A file named on the save line wins over the default; when both are empty, the line fails
  // before the document is touched.
  const std::string file = c.file.empty() ? documentFile_ : c.file;
  if (file.empty()) return Fail(c, "save needs a file: give one or start with --document");
  std::string error;
  // SaveDocument's own message is passed on unchanged as the failure text.
  if (!SaveDocument(*host::GetActiveDocument(), file, &error)) return Fail(c, error);
  return true;
}

}  // namespace app
