// vartel-host's writable folder is private to its user: by default the user's cache folder,
// made with mode 0700; a folder of another user, or one that others may write to, is refused.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/host_process.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const std::string kStartLines = "console: Vartel V3.0 initialized.\nconsole: Vartel SweepObject initialized.\n";
// Draw Line from the dialog's default places with the logging key held: with no document it
// logs into the writable folder as "Untitled 1.txt".
const std::vector<std::string> kLoggedDrawLine = {"-e", "command 1037989", "-e", "set 11004 48",
                                                  "-e", "hold logging",    "-e", "press 100014"};
constexpr uid_t kOtherUser = 65534;  // nobody

class WritableFolderTest : public vtest::TempFolderTest {
 protected:
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  std::string MakeFolder(const std::string& name, mode_t mode) const {
    const std::string folder = Path(name);
    EXPECT_EQ(::mkdir(folder.c_str(), 0700), 0) << folder;
    EXPECT_EQ(::chmod(folder.c_str(), mode), 0) << folder;
    return folder;
  }

  static mode_t ModeOf(const std::string& folder) {
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
};

TEST_F(WritableFolderTest, FolderThatIsNotTheUsersOwnAloneIsRefused) {
  struct Case {
    std::string name;
    mode_t mode;
    bool otherOwner;
    bool viaLink;  // --writable names a link to the folder
    std::string why;
  };
  const std::vector<Case> cases = {
      {"group-writable", 0770, false, false, "its group or others may write to it (mode 0770)"},
      {"world-writable", 0757, false, false, "its group or others may write to it (mode 0757)"},
      {"sticky", 01777, false, false, "its group or others may write to it (mode 1777)"},
      {"others", 0700, true, false, "it belongs to another user (uid 65534)"},
      {"planted", 0700, true, true, "it belongs to another user (uid 65534)"},
  };
  for (const Case& c : cases) {
    const std::string folder = MakeFolder(c.name, c.mode);
    if (c.otherOwner && ::chown(folder.c_str(), kOtherUser, kOtherUser) != 0) {
      ADD_FAILURE() << "cannot give " << folder << " to another user: the test needs root";
      continue;
    }
    std::string given = folder;
    std::string named = "the writable folder " + folder;
    if (c.viaLink) {
      given = Path(c.name + "-link");
      fs::create_directory_symlink(folder, given);
      named = "the writable folder " + given + " (which is " + folder + ")";
    }
    const vtest::HostRun r = vtest::RunHost({"--writable", given, "-e", "command 1037989"}, dir_);
    EXPECT_EQ(r.status, 2) << c.name << ": " << r.err;
    EXPECT_EQ(r.err, "vartel-host: refusing " + named + ": " + c.why + "\n") << c.name;
    EXPECT_EQ(r.out, "") << c.name << ": the module is never loaded";
    EXPECT_TRUE(fs::is_empty(folder)) << c.name << ": nothing is written into it";
  }
}

TEST_F(WritableFolderTest, UsersOwnFolderAndALinkToItAreTaken) {
  const std::string folder = MakeFolder("own", 0755);
  const std::string link = Path("own-link");
  fs::create_directory_symlink(folder, link);
  std::vector<std::string> args = {"--writable", link};
  args.insert(args.end(), kLoggedDrawLine.begin(), kLoggedDrawLine.end());
  const vtest::HostRun r = vtest::RunHost(args, dir_);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(fs::is_regular_file(folder + "/Untitled 1.txt")) << "the log goes into the folder the link names";
}

// Without --writable the folder is the user's cache folder plus "vartel", made with mode 0700
// (its missing parents too); the module writes into it.
TEST_F(WritableFolderTest, DefaultFolderIsTheUsersCacheFolder) {
  struct Case {
    std::string label;
    std::vector<std::string> environment;
    std::string folder;  // the writable folder expected
  };
  const std::vector<Case> cases = {
      {"XDG_CACHE_HOME", {"XDG_CACHE_HOME=" + Path("xdg/cache"), "HOME=" + Path("home1")}, Path("xdg/cache/vartel")},
      {"HOME", {"XDG_CACHE_HOME", "HOME=" + Path("home2")}, Path("home2/.cache/vartel")},
      {"relative XDG_CACHE_HOME", {"XDG_CACHE_HOME=cache", "HOME=" + Path("home3")}, Path("home3/.cache/vartel")},
  };
  for (const Case& c : cases) {
    const vtest::HostRun r = vtest::RunHostWithEnvironment(kLoggedDrawLine, dir_, c.environment);
    ASSERT_EQ(r.status, 0) << c.label << ": " << r.err;
    EXPECT_EQ(r.out.rfind(kStartLines, 0), 0u) << c.label << ": " << r.out;
    EXPECT_TRUE(fs::is_regular_file(c.folder + "/Untitled 1.txt")) << c.label;
    EXPECT_EQ(ModeOf(c.folder), 0700u) << c.label;
    EXPECT_EQ(ModeOf(fs::path(c.folder).parent_path().string()), 0700u) << c.label << ": a parent it made";
  }
}

TEST_F(WritableFolderTest, DefaultFolderMadeByAnotherUserIsRefused) {
  const std::string cache = Path("home/.cache");
  fs::create_directories(cache);
  const std::string folder = MakeFolder("home/.cache/vartel", 0700);
  ASSERT_EQ(::chown(folder.c_str(), kOtherUser, kOtherUser), 0) << "the test needs root";
  const vtest::HostRun r = vtest::RunHostWithEnvironment({}, dir_, {"XDG_CACHE_HOME", "HOME=" + Path("home")});
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_EQ(r.err, "vartel-host: refusing the writable folder " + folder + ": it belongs to another user (uid 65534)\n");
}

}  // namespace
