#include "host/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "host/file_descriptor.h"
#include "open_without_waiting.h"
#include "own_stream.h"

namespace host {

namespace {

namespace fs = std::filesystem;

// Symbolic links followed in a chain before giving up, as the system itself does.
constexpr int kMaxLinks = 40;

// Temporary names tried before giving up.
constexpr int kNameAttempts = 100;

// Where the content goes: the file at the end of a chain of symbolic links, whether it exists
// yet or not, else the file itself. False with errno set when the chain does not end (ELOOP)
// or a link cannot be read. A name on the chain that is one of the host's own open streams
// ends it, its descriptor in *ownStream (else -1): past it lies no file to replace.
bool Target(const std::string& file, fs::path* target, int* ownStream) {
  fs::path path(file);
  for (int followed = 0;; ++followed) {
    if ((*ownStream = OwnStreamDescriptor(path)) >= 0) {
      *target = path;
      return true;
    }
    std::error_code ec;
    if (!fs::is_symlink(path, ec)) {
      *target = path;  // what cannot be looked at fails later, with its own reason
      return true;
    }
    if (followed == kMaxLinks) {
      errno = ELOOP;
      return false;
    }
    const fs::path next = fs::read_symlink(path, ec);
    if (ec) {
      errno = ec.value();
      return false;
    }
    // A relative link is read from the link's own folder.
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
}

fs::path FolderOf(const fs::path& target) { return target.has_parent_path() ? target.parent_path() : fs::path("."); }

// The name of target in its folder; "." for a name that ends in a slash, which names the
// folder itself.
std::string NameIn(const fs::path& target) {
  return target.has_filename() ? target.filename().string() : std::string(".");
}

// A hidden temporary name in a folder, short enough beside any file name the system allows;
// attempt (0..kNameAttempts-1) tells apart names that are taken.
std::string TemporaryName(int attempt) {
  return ".vartel-" + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
}

// True for the answers of a file system or kernel that has no unnamed files (an old kernel
// takes O_TMPFILE for a folder).
bool NoUnnamedFiles(int err) { return err == EOPNOTSUPP || err == EISDIR || err == EINVAL; }

// A new file in the folder dir for the content, with the usual permissions (the umask
// applies): unnamed when allowed and offered, else under a name no one else uses, given in
// *named (left empty for an unnamed file). -1 with errno set when none can be made.
int CreateTemporary(int dir, TemporaryFile kind, std::string* named) {
  named->clear();
  if (kind == TemporaryFile::kUnnamedWhereOffered) {
    const int fd = ::openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0 || !NoUnnamedFiles(errno)) return fd;
  }
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    *named = TemporaryName(attempt);
    // Never over an existing file.
    const int fd = ::openat(dir, named->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  named->clear();
  return -1;
}

// Gives the unnamed file fd a temporary name in the folder dir (*named) so that it can be
// renamed over the target; false with errno set. Through /proc any process may link it;
// without /proc only a privileged one may.
bool NameUnnamed(int fd, int dir, std::string* named) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    *named = TemporaryName(attempt);
    if (::linkat(AT_FDCWD, self.c_str(), dir, named->c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno == ENOENT && ::linkat(fd, "", dir, named->c_str(), AT_EMPTY_PATH) == 0) return true;
    if (errno != EEXIST) break;
  }
  named->clear();
  return false;
}

// The new file takes the old one's owner, group and permissions. Only a privileged process may
// give a file to another owner, others only to a group they belong to; what the system refuses
// stays the saver's, as for a new document, and the save goes on.
void KeepOwnerAndMode(int fd, const struct stat& old) {
  if (::fchown(fd, old.st_uid, old.st_gid) != 0 && errno == EPERM) ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  ::fchmod(fd, old.st_mode & 07777);  // after fchown, which may clear set-user-ID and set-group-ID
}

// Makes the rename itself durable; the new content is in place already, so a folder that
// cannot be synced changes nothing for the caller.
void SyncFolder(int dir) {
  const int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes the content into out and closes it, syncing first when asked; false with *err or
// *refusal set when anything failed. A writer that throws still leaves the file closed.
bool WriteAndClose(std::FILE* out, const ContentWriter& writeContent, bool sync, int* err, std::string* refusal) {
  errno = 0;
  bool ok = false;
  try {
    ok = writeContent(out, refusal) && std::fflush(out) == 0 && (!sync || ::fsync(fileno(out)) == 0);
  } catch (...) {
    std::fclose(out);
    throw;
  }
  *err = errno;
  if (std::fclose(out) != 0 && ok) {
    ok = false;
    *err = errno;
  }
  return ok;
}

// Writes the content into fd, a descriptor of its own, and closes it; false with *err or
// *refusal set when anything failed.
bool WriteInto(int fd, const ContentWriter& writeContent, int* err, std::string* refusal) {
  std::FILE* out = ::fdopen(fd, "wb");
  if (!out) {
    *err = errno;
    ::close(fd);
    return false;
  }
  return WriteAndClose(out, writeContent, false, err, refusal);
}

// The host's own output (/dev/stdout) takes the content where it stands, after what the host
// printed so far: replaced or cut, it would lose the lines printed before and after. A stream
// open for reading only (/dev/stdin, mostly) fails as a write to it fails.
bool WriteIntoOwnStream(int fd, const ContentWriter& writeContent, int* err, std::string* refusal) {
  std::fflush(nullptr);
  if ((::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) {
    *err = EBADF;
    return false;
  }
  const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) {
    *err = errno;
    return false;
  }
  return WriteInto(copy, writeContent, err, refusal);
}

}  // namespace

bool ReplaceFile(const std::string& file, const ContentWriter& writeContent, std::string* error,
                 TemporaryFile temporary, OtherTarget other) {
  std::string refusal;
  auto fail = [&](int err) {
    *error = "cannot write " + file + ": " + (refusal.empty() ? FileErrorText(err) : refusal);
    return false;
  };
  // The program's own file is replaced at its very name: a link there is replaced, not
  // followed, and so is a link at its folder's name.
  const bool own = other == OtherTarget::kReplace;
  fs::path target = file;
  int ownStream = -1;
  if (!own && !Target(file, &target, &ownStream)) return fail(errno);
  if (ownStream >= 0) {
    int err = 0;
    return WriteIntoOwnStream(ownStream, writeContent, &err, &refusal) || fail(err);
  }
  const std::string name = NameIn(target);
  const fs::path folderName = FolderOf(target);
  const FileDescriptor folder(::open(folderName.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC | (own ? O_NOFOLLOW : 0)));
  if (folder.get() < 0) {
    // O_DIRECTORY answers a link with "Not a directory"; the link is the reason.
    struct stat link {};
    const int err = errno;
    return fail(own && err == ENOTDIR && ::lstat(folderName.c_str(), &link) == 0 && S_ISLNK(link.st_mode) ? ELOOP : err);
  }

  // Replacing would get round a file's write protection, which writing into it respects.
  struct stat old {};
  bool exists = ::fstatat(folder.get(), name.c_str(), &old, own ? AT_SYMLINK_NOFOLLOW : 0) == 0;
  if (exists && S_ISREG(old.st_mode) && ::faccessat(folder.get(), name.c_str(), W_OK, 0) != 0) return fail(errno);

  int err = 0;
  // A device or pipe is written into: renaming over it would put a plain file in its place.
  if (exists && !S_ISREG(old.st_mode) && other == OtherTarget::kWriteInto) {
    const int targetFd = OpenWithoutWaiting(target.c_str(), O_WRONLY | O_TRUNC, 0666, &err);
    return (targetFd >= 0 && WriteInto(targetFd, writeContent, &err, &refusal)) || fail(err);
  }
  // Replaced, it leaves nothing of its own to the new file.
  if (exists && !S_ISREG(old.st_mode)) exists = false;

  std::string named;
  errno = 0;
  const int fd = CreateTemporary(folder.get(), temporary, &named);
  if (fd < 0) return fail(errno);
  // Closing the file drops an unnamed one; a named one is removed.
  auto discard = [&]() {
    ::close(fd);
    if (!named.empty()) ::unlinkat(folder.get(), named.c_str(), 0);
  };
  if (exists) KeepOwnerAndMode(fd, old);
  // The stream gets a descriptor of its own: an unnamed file is named through fd after the
  // stream is closed.
  const int streamFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  std::FILE* out = streamFd < 0 ? nullptr : ::fdopen(streamFd, "wb");
  if (!out) {
    err = errno;
    if (streamFd >= 0) ::close(streamFd);
    discard();
    return fail(err);
  }

  bool ok = false;
  try {
    ok = WriteAndClose(out, writeContent, true, &err, &refusal);
  } catch (...) {
    discard();
    throw;
  }
  // Only from here on can a killed process leave the temporary name behind, for two calls.
  if (ok && named.empty() && !NameUnnamed(fd, folder.get(), &named)) {
    ok = false;
    err = errno;
  }
  if (ok && ::renameat(folder.get(), named.c_str(), folder.get(), name.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    discard();
    return fail(err);
  }
  ::close(fd);
  SyncFolder(folder.get());
  return true;
}

}  // namespace host
