// The main dialog's Help menu, and the bundled example, as a user runs them through vartel-host.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/fixture_http_server.h"
#include "support/host_process.h"
#include "support/module_fixture.h"

using namespace vartel;

namespace {

class HostRunTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = vtest::MakeTempDir(); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_F(HostRunTest, HelpOpensTheManualInTheBrowser) {
  const vtest::HostRun run =
      vtest::RunHost({"--writable", dir_, "-e", "command 1037989", "-e", "press 14050"}, dir_);
  ASSERT_EQ(run.status, 0) << run.err;
  const auto lines = vtest::Lines(run.out);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[3], "browser: https://vartel.example.org/manual/v3/") << run.out;
}

TEST_F(HostRunTest, TheBundledExampleBuildsItsRoutes) {
  const std::string doc = dir_ + "/example.json";
  const std::string script = std::string(VARTEL_SOURCE_DIR) + "/examples/example.vscript";
  // Every city of the example is in the shipped list; should one not be, nothing may reach
  // the public service from a test.
  vtest::RefusingPort refusing;
  ::setenv("VARTEL_SEARCH_URL", refusing.BaseUrl().c_str(), 1);
  // The script names its batch file relative to the repository's root.
  const std::string here = std::filesystem::current_path();
  std::filesystem::current_path(VARTEL_SOURCE_DIR);
  const vtest::HostRun run = vtest::RunHost({"--writable", dir_, "--document", doc, "--script", script}, dir_);
  std::filesystem::current_path(here);
  ::unsetenv("VARTEL_SEARCH_URL");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto lines = vtest::Lines(run.out);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "console: Vartel V3.0 initialized.");
  EXPECT_EQ(lines[1], "console: Vartel SweepObject initialized.");
  EXPECT_EQ(lines[3].rfind("File Input.\\n\\n[Europe]\\nFrance,Paris\\n", 0), 0u) << lines[3];
  EXPECT_NE(lines[3].find("\\n\\nReady."), std::string::npos) << lines[3];
  const std::string saved = vtest::ReadFile(doc);
  for (const char* name : {"\"[Europe\"", "\"France - Paris\"", "\"Peru - Lima\"", "\"CityLayer\"",
                           "\"ConnectionLayer\""}) {
    EXPECT_NE(saved.find(name), std::string::npos) << name;
  }
}

}  // namespace
