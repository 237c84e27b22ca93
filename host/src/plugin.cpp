// The registry of command and object plug-ins, and running a plug-in by its ID.
#include "host/plugin.h"

#include <memory>

#include "host/faults.h"
#include "host/memory.h"

namespace host {
namespace {

// Entries keep their addresses for FindPlugin's callers.
std::vector<std::unique_ptr<PluginInfo>>& Registry() {
  // The vector holds pointers, so growing it moves only the unique_ptrs and each PluginInfo stays
  // where it is until DropPlugins.
  static std::vector<std::unique_ptr<PluginInfo>> plugins;
  return plugins;
}

}  // namespace

namespace {
// Fills the fields both kinds share; the icon itself is not kept, only whether one was given.
std::unique_ptr<PluginInfo> NewPlugin(PluginKind kind, Int32 id, const String& name, Int32 info, const Bitmap* icon,
                                      Int32 apiVersion) {
  auto plugin = std::make_unique<PluginInfo>();
  plugin->kind = kind;
  plugin->id = id;
  plugin->name = name;
  plugin->info = info;
  plugin->hasIcon = icon != nullptr;
  plugin->apiVersion = apiVersion;
  return plugin;
}
}  // namespace

bool RegisterCommandPlugin(Int32 id, const String& name, Int32 info, const Bitmap* icon, const String& help,
                           CommandData* data, Int32 apiVersion) {
  // A taken ID is refused, so the registry holds at most one entry per ID and FindPlugin finds
  // that one.
  if (faults::RegistrationRefused(id) || !data || FindPlugin(id)) {
    // The registry takes the command object in every case.
    Delete(data);
    return false;
  }
  auto plugin = NewPlugin(PluginKind::kCommand, id, name, info, icon, apiVersion);
  plugin->help = help;
  plugin->command = data;
  Registry().push_back(std::move(plugin));
  return true;
}

bool RegisterObjectPlugin(Int32 id, const String& name, Int32 info, NodeAllocFn alloc, const String& description,
                          const Bitmap* icon, Int32 diskLevel, Int32 apiVersion) {
  // Nothing is handed over here, so a refusal frees nothing; alloc is required because
  // BaseObject::Alloc and Clone call it for plug-in data.
  if (faults::RegistrationRefused(id) || !alloc || FindPlugin(id)) return false;
  auto plugin = NewPlugin(PluginKind::kObject, id, name, info, icon, apiVersion);
  plugin->description = description;
  plugin->diskLevel = diskLevel;
  plugin->alloc = alloc;
  Registry().push_back(std::move(plugin));
  return true;
}

// Succeeds only when LoadResources has already read a description of that name; the ID is not
// looked at.
bool RegisterDescription(Int32 /*id*/, const String& name) { return FindDescription(name) != nullptr; }

const PluginInfo* FindPlugin(Int32 id) {
  for (const auto& plugin : Registry()) {
    if (plugin->id == id) return plugin.get();
  }
  return nullptr;
}

std::vector<const PluginInfo*> Plugins() {
  std::vector<const PluginInfo*> all;
  for (const auto& plugin : Registry()) all.push_back(plugin.get());
  return all;
}

bool RunCommandById(Int32 id, Int32 /*subId*/) {
  const PluginInfo* plugin = FindPlugin(id);
  if (!plugin) return false;
  // A command runs on the active document; an object plug-in instead gets a new object of its
  // type, inserted into the active document and made active.
  if (plugin->kind == PluginKind::kCommand) return plugin->command->RunCommand(GetActiveDocument());

  BaseObject* op = BaseObject::Alloc(id);
  if (!op) return false;
  Document* doc = GetActiveDocument();
  doc->InsertObject(op);
  doc->SetActiveObject(op);
  EventAdd();
  return true;
}

void DropPlugins() {
  // Take the entries out first: a command's destructor must not see a half-cleared registry.
  std::vector<std::unique_ptr<PluginInfo>> dropped;
  dropped.swap(Registry());
  for (auto& plugin : dropped) {
    // Object entries own nothing to free here; every PluginInfo goes when dropped leaves scope.
    if (plugin->command) Delete(plugin->command);
  }
}

}  // namespace host
