#include "writable_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "host/filename.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// Like mkdir -p, each folder it makes private to the user.
bool MakeFolders(const fs::path& dir, int* err) {
  fs::path prefix;
  for (const fs::path& part : dir) {
    prefix /= part;
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
      *err = errno;
      return false;
    }
  }
  return true;
}

std::string ModeText(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// Makes and checks one folder, as PrepareWritableFolder says. With followLink false the folder
// itself must not be a symbolic link.
WritableFolderResult PrepareFolder(fs::path dir, bool followLink, std::string* folder, std::string* error) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(dir, ec);
  if (!ec) dir = absolute;
  const std::string name = "the writable folder " + dir.string();

  int err = 0;
  char* real = nullptr;
  if (!MakeFolders(dir, &err) || (real = ::realpath(dir.c_str(), nullptr)) == nullptr) {
    if (err == 0) err = errno;
    *error = "cannot create " + name + ": " + std::strerror(err);
    return WritableFolderResult::kCannotMake;
  }
  const std::string resolved = real;
  std::free(real);
  struct stat link {};
  if (!followLink && ::lstat(dir.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    *error = "refusing " + name + ": it is a symbolic link";
    return WritableFolderResult::kRefused;
  }

  // The folder itself, not a link that someone could point elsewhere between check and use.
  // O_PATH needs no permission on the folder: one of another user that this one may not
  // enter is still told as another user's.
  struct stat st {};
  const int fd = ::open(resolved.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    err = errno;
    if (fd >= 0) ::close(fd);
    *error = "cannot create " + name + ": " + std::strerror(err);
    return WritableFolderResult::kCannotMake;
  }
  ::close(fd);

  const std::string where = resolved == dir.string() ? name : name + " (which is " + resolved + ")";
  if (st.st_uid != ::geteuid()) {
    *error = "refusing " + where + ": it belongs to another user (uid " + std::to_string(st.st_uid) + ")";
    return WritableFolderResult::kRefused;
  }
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    *error = "refusing " + where + ": its group or others may write to it (mode " + ModeText(st.st_mode) + ")";
    return WritableFolderResult::kRefused;
  }
  *folder = resolved;
  return WritableFolderResult::kReady;
}

}  // namespace

WritableFolderResult PrepareWritableFolder(const std::string& requested, std::string* folder, std::string* error) {
  error->clear();
  if (!requested.empty()) return PrepareFolder(requested, true, folder, error);

  // Most runs never need the folder: whatever the default is in, the host runs, and what
  // stops it from being used is said.
  std::string why;
  WritableFolderResult made = WritableFolderResult::kCannotMake;
  const host::Filename cache = host::DefaultWritableFolder();
  if (cache.IsEmpty()) {
    why = "no home folder (HOME and XDG_CACHE_HOME name no absolute path, and the user database none)";
  } else {
    made = PrepareFolder(cache.Path(), true, folder, &why);
    if (made == WritableFolderResult::kReady) return made;
  }
  // Another user may have made this name in the shared temporary folder: it is refused, and
  // the host runs without a writable folder rather than not at all.
  std::string temporaryWhy;
  if (PrepareFolder(host::TemporaryWritableFolder().Path(), false, folder, &temporaryWhy) ==
      WritableFolderResult::kReady) {
    // A folder that another user put in the user's own home is for the user to look into.
    if (made == WritableFolderResult::kRefused) *error = why + "; using " + *folder + " instead";
    return WritableFolderResult::kReady;
  }
  *error = why + "; " + temporaryWhy;
  return WritableFolderResult::kNone;
}

}  // namespace app
