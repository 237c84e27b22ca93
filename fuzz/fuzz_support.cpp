#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "host/dialog.h"
#include "host/document.h"
#include "host/feedback.h"
#include "host/filename.h"
#include "support/module_fixture.h"

namespace vfuzz {

namespace {
void RemoveFolder() {
  std::error_code ec;
  std::filesystem::remove_all(Folder(), ec);
}
}  // namespace

const std::string& Folder() {
  // Never destroyed: the exit handler that removes the folder still needs its name.
  static const std::string* folder = [] {
    auto* made = new std::string(vtest::MakeTempDir());
    vtest::CopyResources(*made);
    host::SetWritableFolder(host::Filename(*made));
    return made;
  }();
  static const bool removedAtExit = std::atexit(RemoveFolder) == 0;
  (void)removedAtExit;
  return *folder;
}

void StartModuleOnce() {
  static const bool started = [] {
    if (!vtest::StartModule(Folder())) return false;
    // Ended as the host program ends it, so that only real leaks are reported at exit.
    std::atexit(vtest::EndModule);
    return true;
  }();
  if (!started) Fail("the module refused to load");
}

std::string WriteInput(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = Folder() + "/" + name;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  vtest::WriteFile(path, std::string(reinterpret_cast<const char*>(data), size));
  return path;
}

void ForgetInput() {
  for (host::GeDialog* d : host::dialogs::OpenDialogs()) d->Close();
  host::ResetActiveDocument();
  host::ClearEvents();
}

void Fail(const std::string& why) {
  std::fprintf(stderr, "vartel fuzz: %s\n", why.c_str());
  std::abort();
}

}  // namespace vfuzz
