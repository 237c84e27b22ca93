// A test fixture that starts the module in the stand-in host, as the host program does, and
// ends it afterwards; plus small file helpers.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/dialog.h"
#include "host/document.h"
#include "host/feedback.h"
#include "vartelv3/dialogs/main_dialog.h"

namespace vtest {

// A new empty folder under the system's temporary folder.
std::string MakeTempDir();
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
// Copies the module's real resource folder into dir/res.
void CopyResources(const std::string& dir);
// Copies the built module and its resource folder into dir/module, with cityList as its city
// list; answers the module file, for vartel-host's --module.
std::string CopyModuleWithCityList(const std::string& dir, const std::string& cityList);

// Loads folder/vartel.so, sends messages 0 and 1 and starts it, as the host program does;
// false when the load is refused.
bool StartModule(const std::string& folder);
// Closes every dialog and ends the module; its document and plug-ins go with it.
void EndModule();

class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The folder whose res/ the module uses; by default the build folder. Override to point
  // the module at resources of the test's own (see CopyResources).
  virtual std::string ModuleFolder() const;

  // The command's main dialog object (whether open or not).
  vartel::MainDialog& Main();
  // Runs the menu command; answers the main dialog, now open.
  vartel::MainDialog& OpenMain();
  host::Document& Doc() { return *host::GetActiveDocument(); }

  std::vector<std::string> Console() const;
  std::vector<std::string> Messages() const;

  std::string tempDir;  // fresh per test; also the host's writable folder
};

}  // namespace vtest
