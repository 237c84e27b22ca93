// vartel-host's writable folder is private to its user: by default the user's cache folder,
// made with mode 0700; a folder of another user, or one that others may write to, is refused.
// A user whose home cannot be written gets a folder of their own in the temporary folder, and
// without any folder vartel-host still runs: only what needs the folder fails, saying why.
#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/fixture_http_server.h"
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

// Cases that run vartel-host as another user need root to become one.
#define SKIP_UNLESS_ROOT() \
  if (::geteuid() != 0) GTEST_SKIP() << "running vartel-host as another user needs root"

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

  static uid_t OwnerOf(const std::string& folder) {
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 ? st.st_uid : static_cast<uid_t>(-1);
  }

  // A regular file: no folder can be made under it, not even by root.
  std::string PlainFile(const std::string& name) const {
    const std::string file = Path(name);
    EXPECT_EQ(::close(::open(file.c_str(), O_WRONLY | O_CREAT, 0644)), 0) << file;
    return file;
  }

  // The test's folder opened to other users, and a shared temporary folder in it.
  std::string SharedTemporaryFolder() const {
    EXPECT_EQ(::chmod(dir_.c_str(), 0755), 0);
    return MakeFolder("tmp", 01777);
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

// A default folder that another user made is refused, not used: the run goes on in the user's
// own folder in the temporary folder, and standard error says why.
TEST_F(WritableFolderTest, DefaultFolderMadeByAnotherUserIsRefusedAndTheRunGoesOn) {
  const std::string cache = Path("home/.cache");
  fs::create_directories(cache);
  const std::string folder = MakeFolder("home/.cache/vartel", 0700);
  ASSERT_EQ(::chown(folder.c_str(), kOtherUser, kOtherUser), 0) << "the test needs root";
  const std::string temporary = MakeFolder("tmp", 0755) + "/vartel-" + std::to_string(::geteuid());
  const vtest::HostRun r = vtest::RunHostWithEnvironment(
      kLoggedDrawLine, dir_, {"XDG_CACHE_HOME", "HOME=" + Path("home"), "TMPDIR=" + Path("tmp")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "vartel-host: refusing the writable folder " + folder +
                       ": it belongs to another user (uid 65534); using " + temporary + " instead\n");
  EXPECT_TRUE(fs::is_regular_file(temporary + "/Untitled 1.txt"));
  EXPECT_TRUE(fs::is_empty(folder)) << "nothing is written into the refused folder";
}

// A home that cannot be written, or none at all: the folder is the user's own in the temporary
// folder, "vartel-" and the user's id, made with mode 0700.
TEST_F(WritableFolderTest, HomeThatCannotBeWrittenFallsBackToTheTemporaryFolder) {
  const std::string file = PlainFile("file");
  const std::string tmp = MakeFolder("tmp", 0755);
  const std::string folder = tmp + "/vartel-" + std::to_string(::geteuid());
  struct Case {
    std::string label;
    std::vector<std::string> environment;
  };
  const std::vector<Case> cases = {
      {"HOME under a file", {"XDG_CACHE_HOME", "HOME=" + file + "/home", "TMPDIR=" + tmp}},
      {"XDG_CACHE_HOME under a file", {"XDG_CACHE_HOME=" + file + "/cache", "HOME=" + file, "TMPDIR=" + tmp}},
  };
  for (const Case& c : cases) {
    const vtest::HostRun r = vtest::RunHostWithEnvironment(kLoggedDrawLine, dir_, c.environment);
    ASSERT_EQ(r.status, 0) << c.label << ": " << r.err;
    EXPECT_EQ(r.err, "") << c.label;
    EXPECT_EQ(r.out.rfind(kStartLines, 0), 0u) << c.label << ": " << r.out;
    EXPECT_TRUE(fs::is_regular_file(folder + "/Untitled 1.txt")) << c.label;
    EXPECT_EQ(ModeOf(folder), 0700u) << c.label;
    fs::remove_all(folder);
  }
}

// A service account (home /nonexistent), or a relative HOME and XDG_CACHE_HOME, which are
// ignored: vartel-host runs, and makes nothing in the folder it was started from.
TEST_F(WritableFolderTest, UserWithoutAWritableHomeRunsWithAFolderOfTheirOwn) {
  SKIP_UNLESS_ROOT();
  const std::string tmp = SharedTemporaryFolder();
  const std::string folder = tmp + "/vartel-" + std::to_string(kOtherUser);
  const std::string start = MakeFolder("start", 0777);
  struct Case {
    std::string label;
    std::vector<std::string> environment;
  };
  const std::vector<Case> cases = {
      {"home /nonexistent", {"XDG_CACHE_HOME", "HOME=/nonexistent", "TMPDIR=" + tmp}},
      {"relative HOME and XDG_CACHE_HOME", {"XDG_CACHE_HOME=cache", "HOME=home", "TMPDIR=" + tmp}},
  };
  std::vector<std::string> args = {"-e", "add 5140 \"x\"", "-e", "print scene"};
  args.insert(args.end(), kLoggedDrawLine.begin(), kLoggedDrawLine.end());
  for (const Case& c : cases) {
    const vtest::HostRun r =
        vtest::RunHostWithEnvironment(args, start, c.environment, 60, static_cast<int>(kOtherUser), true);
    ASSERT_EQ(r.status, 0) << c.label << ": " << r.err;
    EXPECT_EQ(r.err, "") << c.label;
    EXPECT_NE(r.out.find("\n  \"x\" type 5140"), std::string::npos) << c.label << ": " << r.out;
    EXPECT_TRUE(fs::is_regular_file(folder + "/Untitled 1.txt")) << c.label;
    EXPECT_EQ(ModeOf(folder), 0700u) << c.label;
    EXPECT_EQ(OwnerOf(folder), kOtherUser) << c.label;
    EXPECT_FALSE(fs::exists(start + "/home")) << c.label;
    EXPECT_FALSE(fs::exists(start + "/cache")) << c.label;
    fs::remove_all(folder);
  }
}

// No folder can be had: vartel-host runs all the same and says once why; the log of a document
// never saved and a search fail with that reason, and nothing lands in the folder it was
// started from. A folder in the shared temporary folder that another user could have put
// there is refused as the default is.
TEST_F(WritableFolderTest, WithoutAnyWritableFolderTheHostRunsAndWhatNeedsOneSaysWhy) {
  const std::string file = PlainFile("file");
  const std::string home = file + "/home";
  const std::string homeWhy = "cannot create the writable folder " + home + "/.cache/vartel: Not a directory";
  const std::string id = std::to_string(::geteuid());
  const std::string start = MakeFolder("start", 0700);
  struct Case {
    std::string label;
    std::string tmp;
    std::string why;  // for the temporary folder's candidate
    std::function<bool(const std::string& folder)> plant;  // false: the case cannot be made here
  };
  const std::string tmp = MakeFolder("tmp", 0755);
  const std::string planted = tmp + "/vartel-" + id;
  // Temporary folders where another user could rename the user's folder after any check.
  const std::string open = MakeFolder("open-tmp", 0777);
  const std::string groups = MakeFolder("group-tmp", 0770);
  const std::string others = MakeFolder("others-tmp", 01777);
  const auto nothing = [](const std::string&) { return true; };
  const auto othersOwn = [&others](const std::string&) { return ::chown(others.c_str(), kOtherUser, 0) == 0; };
  const std::vector<Case> cases = {
      {"TMPDIR under a file", file + "/tmp",
       "cannot create the writable folder " + file + "/tmp/vartel-" + id + ": Not a directory",
       [](const std::string&) { return true; }},
      {"another user's", tmp, "refusing the writable folder " + planted + ": it belongs to another user (uid 65534)",
       [](const std::string& f) { return ::mkdir(f.c_str(), 0700) == 0 && ::chown(f.c_str(), kOtherUser, 0) == 0; }},
      {"others may write", tmp,
       "refusing the writable folder " + planted + ": its group or others may write to it (mode 0777)",
       [](const std::string& f) { return ::mkdir(f.c_str(), 0700) == 0 && ::chmod(f.c_str(), 0777) == 0; }},
      {"a link", tmp, "refusing the writable folder " + planted + ": it is a symbolic link",
       [this](const std::string& f) { return ::symlink(MakeFolder("mine", 0700).c_str(), f.c_str()) == 0; }},
      {"a temporary folder that others may write into", open,
       "refusing the temporary folder " + open + ": its group or others may write to it without the sticky bit (mode 0777)",
       nothing},
      {"a temporary folder that its group may write into", groups,
       "refusing the temporary folder " + groups +
           ": its group or others may write to it without the sticky bit (mode 0770)",
       nothing},
      {"another user's temporary folder", others,
       "refusing the temporary folder " + others + ": it belongs to another user (uid 65534)", othersOwn},
  };
  vtest::RefusingPort refusing;
  std::vector<std::string> args = {"-e", "add 5140 \"x\"", "-e", "print scene"};
  args.insert(args.end(), kLoggedDrawLine.begin(), kLoggedDrawLine.end());
  for (const char* line : {"modal 103457989", "set 211003 \"France\"", "set 211001 \"Paris\"", "press 211004 3",
                           "end", "set 11001 20009", "press 11001"}) {
    args.insert(args.end(), {"-e", line});
  }
  for (const Case& c : cases) {
    if (!c.plant(planted)) {
      ADD_FAILURE() << c.label << ": cannot plant " << planted << " (another user's needs root)";
      continue;
    }
    const std::string reason = homeWhy + "; " + c.why;
    const vtest::HostRun r = vtest::RunHostWithEnvironment(
        args, start, {"XDG_CACHE_HOME", "HOME=" + home, "TMPDIR=" + c.tmp, "VARTEL_SEARCH_URL=" + refusing.BaseUrl()},
        60, -1, true);
    ASSERT_EQ(r.status, 0) << c.label << ": " << r.err;
    EXPECT_EQ(r.err,
              "vartel-host: no writable folder, so a search and the log of a document never saved will fail: " +
                  reason + "\n")
        << c.label;
    const std::vector<std::string> lines = vtest::Lines(r.out);
    const auto at = [&lines](const std::string& line) { return std::find(lines.begin(), lines.end(), line); };
    EXPECT_NE(r.out.find("\n  \"x\" type 5140"), std::string::npos) << c.label << ": " << r.out;
    EXPECT_NE(at("console: Cannot write the connection log Untitled 1.txt: No writable folder: " + reason), lines.end())
        << c.label << ": " << r.out;
    const auto failed = at("console: Error download: ");
    ASSERT_NE(failed, lines.end()) << c.label << ": " << r.out;
    EXPECT_EQ(*std::next(failed), "console: No writable folder: " + reason) << c.label;
    std::vector<std::string> made;
    for (const auto& entry : fs::directory_iterator(start)) {
      if (entry.path().filename().string().rfind("host-std", 0) != 0) made.push_back(entry.path().string());
    }
    EXPECT_EQ(made, std::vector<std::string>{}) << c.label;
    if (c.tmp != tmp && fs::is_directory(c.tmp)) {
      EXPECT_TRUE(fs::is_empty(c.tmp)) << c.label << ": nothing made in it";
    }
    fs::remove_all(planted);
  }
}

// A folder named with --writable that belongs to another user is refused as theirs, also when
// this user may not even look into it.
TEST_F(WritableFolderTest, NamedFolderOfAnotherUserThatCannotBeEnteredIsRefusedAsTheirs) {
  SKIP_UNLESS_ROOT();
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  const std::string folder = MakeFolder("private", 0700);
  const vtest::HostRun r = vtest::RunHostWithEnvironment({"--writable", folder, "-e", "command 1037989"}, dir_, {}, 60,
                                                         static_cast<int>(kOtherUser));
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_EQ(r.err, "vartel-host: refusing the writable folder " + folder + ": it belongs to another user (uid " +
                       std::to_string(::geteuid()) + ")\n");
  EXPECT_EQ(r.out, "");
}

// Another user swaps, as fast as they can, a link to a folder of the user's that others may
// read (the user's home) and a folder of their own at the name of the user's folder in the
// shared temporary folder. Whatever the check meets there is refused, and nothing is ever
// written through that name.
TEST_F(WritableFolderTest, FallbackNameSwappedByAnotherUserIsNeverWrittenThrough) {
  SKIP_UNLESS_ROOT();
  const std::string tmp = SharedTemporaryFolder();
  const std::string home = MakeFolder("home", 0755);
  const std::string name = tmp + "/vartel-" + std::to_string(::geteuid());
  const std::string swapped = tmp + "/theirs";
  ASSERT_EQ(::symlink(home.c_str(), name.c_str()), 0);
  ASSERT_EQ(::lchown(name.c_str(), kOtherUser, kOtherUser), 0);
  ASSERT_EQ(::mkdir(swapped.c_str(), 0700), 0);
  ASSERT_EQ(::chown(swapped.c_str(), kOtherUser, kOtherUser), 0);
  const std::string file = PlainFile("file");

  std::atomic<bool> stop{false};
  std::atomic<long> swaps{0};
  std::thread racer([&] {
    while (!stop) {
      if (::renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, swapped.c_str(), RENAME_EXCHANGE) == 0) ++swaps;
    }
  });
  const std::string refused = "vartel-host: no writable folder, so a search and the log of a document never saved will "
                              "fail: cannot create the writable folder " + file + "/home/.cache/vartel: Not a directory; "
                              "refusing the writable folder " + name + ": ";
  constexpr int kRuns = 50;
  for (int run = 0; run < kRuns; ++run) {
    const vtest::HostRun r = vtest::RunHostWithEnvironment(
        kLoggedDrawLine, dir_, {"XDG_CACHE_HOME", "HOME=" + file + "/home", "TMPDIR=" + tmp});
    ASSERT_EQ(r.status, 0) << "run " << run << ": " << r.err;
    EXPECT_TRUE(r.err == refused + "it is a symbolic link\n" ||
                r.err == refused + "it belongs to another user (uid 65534)\n")
        << "run " << run << ": " << r.err;
  }
  stop = true;
  racer.join();
  EXPECT_GT(swaps.load(), 0);
  EXPECT_TRUE(fs::is_empty(home)) << "nothing is written through the link";
  const std::string folder = fs::is_symlink(name) ? swapped : name;
  EXPECT_TRUE(fs::is_empty(folder)) << "nor into the other user's folder";
}

// A cache folder that is there but that the user cannot write into (a home mounted read-only,
// as a service's protected home is, or a folder of mode 0500) is refused with the system's
// reason, and the run goes on in the user's own folder in the temporary folder.
TEST_F(WritableFolderTest, DefaultFolderThatCannotBeWrittenIntoFallsBackWithTheReason) {
  SKIP_UNLESS_ROOT();
  const std::string tmp = SharedTemporaryFolder();
  struct Case {
    std::string label;
    int user;  // -1: this user
    std::string reason;
    // Makes home/.cache/vartel in HOME; false with *why when this machine cannot.
    std::function<bool(const std::string& home, std::string* why)> make;
  };
  const auto cacheFolder = [](const std::string& home, uid_t owner, mode_t mode) {
    const std::string cache = home + "/.cache";
    return ::mkdir(cache.c_str(), 0700) == 0 && ::chown(cache.c_str(), owner, owner) == 0 &&
           ::mkdir((cache + "/vartel").c_str(), 0700) == 0 && ::chown((cache + "/vartel").c_str(), owner, owner) == 0 &&
           ::chmod((cache + "/vartel").c_str(), mode) == 0;
  };
  const std::vector<Case> cases = {
      {"home mounted read-only", -1, "Read-only file system",
       [&](const std::string& home, std::string* why) {
         if (::mount("tmpfs", home.c_str(), "tmpfs", 0, "mode=0700") != 0) {
           *why = std::string("cannot mount a file system here: ") + std::strerror(errno);
           return false;
         }
         return cacheFolder(home, ::geteuid(), 0700) &&
                ::mount(nullptr, home.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
       }},
      {"folder of mode 0500", static_cast<int>(kOtherUser), "Permission denied",
       [&](const std::string& home, std::string*) {
         return ::chown(home.c_str(), kOtherUser, kOtherUser) == 0 && cacheFolder(home, kOtherUser, 0500);
       }},
  };
  std::string skipped;
  for (const Case& c : cases) {
    const std::string home = MakeFolder("home-" + std::to_string(&c - cases.data()), 0755);
    std::string why;
    if (!c.make(home, &why)) {
      ::umount2(home.c_str(), MNT_DETACH);
      if (why.empty()) {
        ADD_FAILURE() << c.label << ": cannot make the cache folder";
      } else {
        skipped += c.label + ": " + why + "; ";
      }
      continue;
    }
    const std::string uid = std::to_string(c.user < 0 ? ::geteuid() : static_cast<uid_t>(c.user));
    const std::string fallback = tmp + "/vartel-" + uid;
    const vtest::HostRun r = vtest::RunHostWithEnvironment(
        kLoggedDrawLine, dir_, {"XDG_CACHE_HOME", "HOME=" + home, "TMPDIR=" + tmp}, 60, c.user);
    ::umount2(home.c_str(), MNT_DETACH);
    ASSERT_EQ(r.status, 0) << c.label << ": " << r.err;
    EXPECT_EQ(r.err, "vartel-host: refusing the writable folder " + home + "/.cache/vartel: it cannot be written into: " +
                         c.reason + "; using " + fallback + " instead\n")
        << c.label;
    EXPECT_TRUE(fs::is_regular_file(fallback + "/Untitled 1.txt")) << c.label << ": " << r.out;
  }
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

}  // namespace
