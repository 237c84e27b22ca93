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

}  // namespace

WritableFolderResult PrepareWritableFolder(const std::string& requested, std::string* folder, std::string* error) {
  fs::path dir = requested.empty() ? fs::path(host::DefaultWritableFolder().Path()) : fs::path(requested);
  if (dir.empty()) {
    *error = "no home folder for the writable folder: set HOME or XDG_CACHE_HOME, or give --writable";
    return WritableFolderResult::kCannotMake;
  }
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

  // The folder itself, not a link that someone could point elsewhere between check and use.
  struct stat st {};
  const int fd = ::open(resolved.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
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

}  // namespace app
