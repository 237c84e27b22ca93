// A parsed script: the commands of vartel-host, each with the line it came from.
#pragma once
#include <string>
#include <vector>

#include "host/value.h"

namespace app {

// One line of script text and how to name it in a message: "7" for line 7 of the script
// file, "-e 2" for the second -e line.
struct ScriptLine {
  std::string label;
  std::string text;
};

enum class CommandKind {
  kCommand,
  kSet,
  kPress,
  kLink,
  kHoldLogging,
  kReleaseLogging,
  kClose,
  kModal,
  kAdd,
  kFrame,
  kPrintScene,
  kPrintDialog,
  kPrintGadget,
  kSave,
};

struct Command {
  CommandKind kind = CommandKind::kClose;
  std::string label;
  host::Int32 number = 0;     // command ID, gadget, dialog ID, object type or frame
  host::Int32 qualifier = 0;  // press
  host::Value value;          // set
  std::string name;           // link and add: the object's name (UTF-8)
  std::string parent;         // add ... under "PARENT"
  bool hasParent = false;
  std::string file;           // save FILE; empty: the document's file
  std::vector<Command> body;  // modal: the lines up to its end
};

struct ScriptError {
  std::string label;
  std::string message;
};

}  // namespace app
