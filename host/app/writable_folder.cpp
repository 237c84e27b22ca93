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

#include "host/file_descriptor.h"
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

// Why st, the folder `where` names, is not the user's own alone; empty when it is.
std::string NotPrivate(const struct stat& st, const std::string& where) {
  if (st.st_uid != ::geteuid()) {
    return "refusing " + where + ": it belongs to another user (uid " + std::to_string(st.st_uid) + ")";
  }
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return "refusing " + where + ": its group or others may write to it (mode " + ModeText(st.st_mode) + ")";
  }
  return std::string();
}

// Why this user cannot make files in the folder `name` in dirFd (AT_FDCWD: a path), such as
// "Read-only file system"; empty when it can.
std::string CannotWriteInto(int dirFd, const std::string& name, const std::string& where) {
  if (::faccessat(dirFd, name.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return std::string();
  return "refusing " + where + ": it cannot be written into: " + std::strerror(errno);
}

// Makes and checks a folder named by the user, or the user's cache folder: links are the
// user's own to follow, and the folder they lead to is checked and used. With mustBeWritable a
// folder this user cannot write into is refused as well.
WritableFolderResult PrepareFolder(fs::path dir, bool mustBeWritable, std::string* folder, std::string* error) {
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
  // O_PATH needs no permission on the folder: one of another user that this one may not
  // enter is still told as another user's.
  struct stat st {};
  const host::FileDescriptor fd(::open(resolved.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) {
    *error = "cannot create " + name + ": " + std::strerror(errno);
    return WritableFolderResult::kCannotMake;
  }
  const std::string where = resolved == dir.string() ? name : name + " (which is " + resolved + ")";
  *error = NotPrivate(st, where);
  if (error->empty() && mustBeWritable) *error = CannotWriteInto(AT_FDCWD, resolved, where);
  if (!error->empty()) return WritableFolderResult::kRefused;
  *folder = resolved;
  return WritableFolderResult::kReady;
}

// The temporary folder may hold the user's folder only where no other user can rename or
// remove it after the check: its owner is root or the user, and what others may write into
// has the sticky bit.
std::string UnfitTemporaryFolder(const struct stat& st, const std::string& where) {
  if (st.st_uid != 0 && st.st_uid != ::geteuid()) {
    return "refusing " + where + ": it belongs to another user (uid " + std::to_string(st.st_uid) + ")";
  }
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (st.st_mode & S_ISVTX) == 0) {
    return "refusing " + where + ": its group or others may write to it without the sticky bit (mode " +
           ModeText(st.st_mode) + ")";
  }
  return std::string();
}

// Makes and checks the user's own folder in the shared temporary folder. Another user may put
// anything at that name, and swap it at will: the very name is checked, never followed, and
// the name checked is the name used.
WritableFolderResult PrepareTemporaryFolder(const fs::path& dir, std::string* folder, std::string* error) {
  const fs::path parent = dir.parent_path();
  const std::string own = dir.filename().string();
  const std::string name = "the writable folder " + dir.string();

  int err = 0;
  char* real = nullptr;
  if (!MakeFolders(parent, &err) || (real = ::realpath(parent.c_str(), nullptr)) == nullptr) {
    if (err == 0) err = errno;
    *error = "cannot create " + name + ": " + std::strerror(err);
    return WritableFolderResult::kCannotMake;
  }
  const std::string temporary = real;
  std::free(real);
  struct stat st {};
  const host::FileDescriptor parentFd(::open(temporary.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (parentFd.get() < 0 || ::fstat(parentFd.get(), &st) != 0) {
    *error = "cannot create " + name + ": " + std::strerror(errno);
    return WritableFolderResult::kCannotMake;
  }
  *error = UnfitTemporaryFolder(st, "the temporary folder " + temporary);
  if (!error->empty()) return WritableFolderResult::kRefused;

  if (::mkdirat(parentFd.get(), own.c_str(), 0700) != 0 && errno != EEXIST) {
    *error = "cannot create " + name + ": " + std::strerror(errno);
    return WritableFolderResult::kCannotMake;
  }
  // O_PATH with O_NOFOLLOW opens a link itself, which fstat then shows as one.
  const host::FileDescriptor fd(::openat(parentFd.get(), own.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) {
    *error = "cannot create " + name + ": " + std::strerror(errno);
    return WritableFolderResult::kCannotMake;
  }
  if (S_ISLNK(st.st_mode)) {
    *error = "refusing " + name + ": it is a symbolic link";
    return WritableFolderResult::kRefused;
  }
  if (!S_ISDIR(st.st_mode)) {
    *error = "cannot create " + name + ": " + std::strerror(ENOTDIR);
    return WritableFolderResult::kCannotMake;
  }
  *error = NotPrivate(st, name);
  if (error->empty()) *error = CannotWriteInto(parentFd.get(), own, name);
  if (!error->empty()) return WritableFolderResult::kRefused;
  *folder = temporary + "/" + own;
  return WritableFolderResult::kReady;
}

}  // namespace

WritableFolderResult PrepareWritableFolder(const std::string& requested, std::string* folder, std::string* error) {
  error->clear();
  if (!requested.empty()) return PrepareFolder(requested, false, folder, error);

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
  if (PrepareTemporaryFolder(host::TemporaryWritableFolder().Path(), folder, &temporaryWhy) ==
      WritableFolderResult::kReady) {
    // A cache folder that is another user's or cannot be written is for the user to look into.
    if (made == WritableFolderResult::kRefused) *error = why + "; using " + *folder + " instead";
    return WritableFolderResult::kReady;
  }
  *error = why + "; " + temporaryWhy;
  return WritableFolderResult::kNone;
}

}  // namespace app
