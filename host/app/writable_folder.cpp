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

// The folder that fd has open, named `name` in dirFd (AT_FDCWD: a path): why this user cannot
// make files in it, such as "Read-only file system"; empty when it can. The descriptor itself is
// asked; only a kernel without that asks the name, which no other user can change.
std::string CannotWriteInto(int fd, int dirFd, const std::string& name, const std::string& where) {
  int answer = ::faccessat(fd, "", W_OK | X_OK, AT_EACCESS | AT_EMPTY_PATH);
  if (answer != 0 && (errno == EINVAL || errno == ENOSYS)) {
    answer = ::faccessat(dirFd, name.c_str(), W_OK | X_OK, AT_EACCESS);
  }
  if (answer == 0) return std::string();
  return "refusing " + where + ": it cannot be written into: " + std::strerror(errno);
}

// Makes dir with its missing parents and resolves its links into *resolved; false with *err.
bool MakeAndResolve(const fs::path& dir, std::string* resolved, int* err) {
  *err = 0;
  char* real = nullptr;
  if (!MakeFolders(dir, err) || (real = ::realpath(dir.c_str(), nullptr)) == nullptr) {
    if (*err == 0) *err = errno;
    return false;
  }
  *resolved = real;
  std::free(real);
  return true;
}

// Opens `name` in dirFd (AT_FDCWD: a path) with O_PATH and flags, and looks at what was opened,
// not at the name, which could lead elsewhere by then. O_PATH needs no permission on it: a
// folder of another user that this one may not enter is still told as another user's. The
// descriptor, or -1 with errno set.
int OpenAndLookAt(int dirFd, const char* name, int flags, struct stat* st) {
  const int fd = ::openat(dirFd, name, O_PATH | O_CLOEXEC | flags);
  if (fd >= 0 && ::fstat(fd, st) != 0) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

WritableFolderResult CannotMake(const std::string& name, int err, std::string* error) {
  *error = "cannot create " + name + ": " + std::strerror(err);
  return WritableFolderResult::kCannotMake;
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
  std::string resolved;
  if (!MakeAndResolve(dir, &resolved, &err)) return CannotMake(name, err, error);
  struct stat st {};
  const host::FileDescriptor fd(OpenAndLookAt(AT_FDCWD, resolved.c_str(), O_DIRECTORY | O_NOFOLLOW, &st));
  if (fd.get() < 0) return CannotMake(name, errno, error);
  const std::string where = resolved == dir.string() ? name : name + " (which is " + resolved + ")";
  *error = NotPrivate(st, where);
  if (error->empty() && mustBeWritable) *error = CannotWriteInto(fd.get(), AT_FDCWD, resolved, where);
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
  const std::string own = dir.filename().string();
  const std::string name = "the writable folder " + dir.string();

  int err = 0;
  std::string temporary;
  if (!MakeAndResolve(dir.parent_path(), &temporary, &err)) return CannotMake(name, err, error);
  struct stat st {};
  const host::FileDescriptor parentFd(OpenAndLookAt(AT_FDCWD, temporary.c_str(), O_DIRECTORY | O_NOFOLLOW, &st));
  if (parentFd.get() < 0) return CannotMake(name, errno, error);
  *error = UnfitTemporaryFolder(st, "the temporary folder " + temporary);
  if (!error->empty()) return WritableFolderResult::kRefused;

  if (::mkdirat(parentFd.get(), own.c_str(), 0700) != 0 && errno != EEXIST) return CannotMake(name, errno, error);
  // O_PATH with O_NOFOLLOW opens a link itself, which fstat then shows as one.
  const host::FileDescriptor fd(OpenAndLookAt(parentFd.get(), own.c_str(), O_NOFOLLOW, &st));
  if (fd.get() < 0) return CannotMake(name, errno, error);
  if (S_ISLNK(st.st_mode)) {
    *error = "refusing " + name + ": it is a symbolic link";
    return WritableFolderResult::kRefused;
  }
  if (!S_ISDIR(st.st_mode)) return CannotMake(name, ENOTDIR, error);
  *error = NotPrivate(st, name);
  if (error->empty()) *error = CannotWriteInto(fd.get(), parentFd.get(), own, name);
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
