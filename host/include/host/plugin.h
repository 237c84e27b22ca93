// Plug-in base classes and the registry of command and object plug-ins.
#pragma once
#include <vector>

#include "host/document.h"
#include "host/resource.h"

namespace host {

class BaseData {
 public:
  virtual ~BaseData() = default;
};

class CommandData : public BaseData {
 public:
  virtual bool RunCommand(Document* doc) = 0;
  // Whether the command shows enabled in the menu.
  virtual Int32 CommandState(Document*) { return 1; }
  virtual bool RestoreDialogLayout(void*) { return false; }
};

class NodeData : public BaseData {
 public:
  virtual bool Initialise(Node*) { return true; }
};

class ObjectData : public NodeData {
 public:
  // Answers the generated object, op->GetCache(hh) to keep the last result, or nullptr.
  virtual BaseObject* BuildGeneratedObject(BaseObject*, const HierarchyHelp*) { return nullptr; }
};

using NodeAllocFn = NodeData* (*)();

// Object plug-in info flag: the object is a generator.
constexpr Int32 kObjectGenerator = 4;

enum class PluginKind { kCommand, kObject };

struct PluginInfo {
  PluginKind kind;
  Int32 id = 0;
  String name;
  Int32 info = 0;
  bool hasIcon = false;
  String help;         // command: help text
  String description;  // object: description name
  Int32 apiVersion = 0;
  Int32 diskLevel = 0;
  CommandData* command = nullptr;
  NodeAllocFn alloc = nullptr;
};

// The registry takes the command object in every case: a refused registration frees it.
bool RegisterCommandPlugin(Int32 id, const String& name, Int32 info, const Bitmap* icon, const String& help,
                           CommandData* data, Int32 apiVersion);
bool RegisterObjectPlugin(Int32 id, const String& name, Int32 info, NodeAllocFn alloc, const String& description,
                          const Bitmap* icon, Int32 diskLevel, Int32 apiVersion);
// Registers a description from the loaded resources; false when it is not there.
bool RegisterDescription(Int32 id, const String& name);

const PluginInfo* FindPlugin(Int32 id);
std::vector<const PluginInfo*> Plugins();
// Runs a command plug-in, or makes an object plug-in's instance at the top of the active
// document, names it after the plug-in and makes it the active object.
bool RunCommandById(Int32 id, Int32 subId = 0);
// Destroys the command objects and forgets every plug-in (at the module's end).
void DropPlugins();

}  // namespace host
