#include "support/module_fixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "host/faults.h"
#include "host/filename.h"
#include "host/input.h"
#include "host/kit.h"
#include "host/plugin.h"
#include "vartelv3/module/command.h"
#include "vartelv3/module/ids.h"

using namespace vartel;

namespace fs = std::filesystem;

namespace vtest {

std::string MakeTempDir() {
  // The generator is seeded once per process; create_directory answers false when the name already
  // exists, so the loop draws again until a new folder is made.
  static std::mt19937_64 rng{std::random_device{}()};
  for (;;) {
    fs::path dir = fs::temp_directory_path() / ("vartel-test-" + std::to_string(rng()));
    if (fs::create_directory(dir)) return dir.string();
  }
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // Any existing file is truncated; when the file cannot be opened, nothing is written and no
  // error is reported.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing or unreadable file gives an empty string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string& path) { return fs::exists(path); }

void CopyResources(const std::string& dir) {
  fs::copy(fs::path(VARTEL_SOURCE_DIR) / "res", fs::path(dir) / "res",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

std::string CopyModuleWithCityList(const std::string& dir, const std::string& cityList) {
  const fs::path folder = fs::path(dir) / "module";
  fs::create_directory(folder);
  fs::copy_file(fs::path(VARTEL_BUILD_DIR) / "vartel.so", folder / "vartel.so");
  CopyResources(folder.string());
  WriteFile((folder / "res" / "VARTEL_cities.txt").string(), cityList);
  return (folder / "vartel.so").string();
}

bool StartModule(const std::string& folder) {
  const host::Int32 version = host::kKitApiVersion;
  const std::string path = folder + "/vartel.so";
  // Load gets the kit API version and the module path; any answer but 1 counts as refused, and no
  // message or start follows.
  if (c4d_main(host::kActionLoad, const_cast<host::Int32*>(&version), const_cast<char*>(path.c_str()), nullptr) != 1)
    return false;
  for (host::Int32 message : {0, 1}) c4d_main(host::kActionMessage, &message, nullptr, nullptr);
  c4d_main(host::kActionStart, nullptr, nullptr, nullptr);
  return true;
}

void EndModule() {
  // Dialogs are closed and the modal handler dropped before the end action; the document and
  // plug-ins are reset only after it.
  for (host::GeDialog* d : host::dialogs::OpenDialogs()) d->Close();
  host::dialogs::SetModalHandler(nullptr);
  c4d_main(host::kActionEnd, nullptr, nullptr, nullptr);
  host::ResetActiveDocument();
  host::DropPlugins();
}

std::string ModuleTest::ModuleFolder() const { return VARTEL_BUILD_DIR; }

void ModuleTest::SetUp() {
  host::faults::Reset();
  host::ClearEvents();
  host::dialogs::SetModalHandler(nullptr);
  host::SetKeyHeld(host::kDeviceKeyboard, host::kLoggingKeyChannel, false);
  host::ResetActiveDocument();
  tempDir = MakeTempDir();
  host::SetWritableFolder(tempDir);

  ASSERT_TRUE(StartModule(ModuleFolder()));
}

void ModuleTest::TearDown() {
  EndModule();
  host::faults::Reset();
  host::ClearEvents();
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of TearDown.
  fs::remove_all(tempDir, ec);
}

MainDialog& ModuleTest::Main() {
  const host::PluginInfo* info = host::FindPlugin(ID_VARTELV3);
  // Throws instead of casting a null command when the plug-in is not registered.
  if (!info || !info->command) throw std::runtime_error("the menu command is not registered");
  return static_cast<VARTELV3*>(info->command)->dialog;
}

MainDialog& ModuleTest::OpenMain() {
  if (!host::RunCommandById(ID_VARTELV3)) throw std::runtime_error("the menu command did not run");
  return Main();
}

namespace {
std::vector<std::string> Texts(host::EventKind kind) {
  std::vector<std::string> out;
  for (const host::String& s : host::EventTexts(kind)) out.push_back(s.ToUtf8());
  return out;
}
}  // namespace

std::vector<std::string> ModuleTest::Console() const { return Texts(host::EventKind::kConsole); }
std::vector<std::string> ModuleTest::Messages() const { return Texts(host::EventKind::kMessage); }

}  // namespace vtest
