#include "module_loader.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "host/kit.h"

namespace app {

std::string DefaultModulePath() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "vartel.so";
  return (exe.parent_path() / "vartel.so").string();
}

LoadedModule::~LoadedModule() { Unload(); }

bool LoadedModule::Load(const std::string& file, host::Int32 apiVersion, std::string* reason) {
  std::error_code ec;
  // An absolute path keeps dlopen from searching the library path and gives the module
  // a folder that does not depend on the working directory.
  std::filesystem::path path = std::filesystem::absolute(file, ec);
  if (ec) path = file;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    *reason = "no such file";
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    *reason = "it is a folder";
    return false;
  }
  dlerror();
  // The module stays mapped after dlclose: leak checkers and late destructors may still
  // look at its code once the host has let it go.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle) {
    const char* err = dlerror();
    *reason = err ? err : "not a shared library";
    return false;
  }
  void* symbol = dlsym(handle, "c4d_main");
  if (!symbol) {
    dlclose(handle);
    *reason = "no c4d_main entry";
    return false;
  }
  auto entry = reinterpret_cast<Entry>(symbol);
  const std::string pathText = path.string();
  host::Int32 version = apiVersion;
  const host::Int32 answer =
      entry(host::kActionLoad, &version, const_cast<char*>(pathText.c_str()), nullptr);
  if (answer != 1) {
    dlclose(handle);
    *reason = "the module refused interface version " + std::to_string(apiVersion) + " (load answered " +
              std::to_string(answer) + ")";
    return false;
  }
  handle_ = handle;
  entry_ = entry;
  return true;
}

host::Int32 LoadedModule::Message(host::Int32 id) {
  if (!entry_) return -1;
  host::Int32 number = id;
  return entry_(host::kActionMessage, &number, nullptr, nullptr);
}

host::Int32 LoadedModule::Start() { return entry_ ? entry_(host::kActionStart, nullptr, nullptr, nullptr) : 0; }

host::Int32 LoadedModule::End() { return entry_ ? entry_(host::kActionEnd, nullptr, nullptr, nullptr) : 0; }

void LoadedModule::Unload() {
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
  entry_ = nullptr;
}

}  // namespace app
