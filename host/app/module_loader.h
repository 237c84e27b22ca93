// Loading the module file and calling its entry c4d_main.
#pragma once
#include <string>

#include "host/types.h"

namespace app {

// vartel.so in the folder of the running program.
std::string DefaultModulePath();

class LoadedModule {
 public:
  LoadedModule() = default;
  ~LoadedModule();
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  // Opens the file, finds c4d_main and calls load with the interface version and the
  // module's absolute path. False with the reason when any step fails; nothing stays open.
  bool Load(const std::string& file, host::Int32 apiVersion, std::string* reason);
  // The entry's answer to a message.
  host::Int32 Message(host::Int32 id);
  host::Int32 Start();
  host::Int32 End();
  // Closes the file. Nothing of the module's code may be in use any more.
  void Unload();
  bool IsLoaded() const { return handle_ != nullptr; }

 private:
  using Entry = host::Int32 (*)(host::Int32, void*, void*, void*);
  void* handle_ = nullptr;
  Entry entry_ = nullptr;
};

}  // namespace app
