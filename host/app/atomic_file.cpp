#include "atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace app {

namespace {

namespace fs = std::filesystem;

// Where the content goes: the file a symbolic link names, else the file itself.
fs::path Target(const std::string& file) {
  const fs::path path(file);
  std::error_code ec;
  if (!fs::is_symlink(path, ec)) return path;
  const fs::path resolved = fs::weakly_canonical(path, ec);
  return ec ? path : resolved;
}

// A new file beside target that no one else uses; -1 with errno set when none can be made.
int CreateTemporary(const fs::path& target, std::string* temporary) {
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const std::string stem = "." + target.filename().string() + "." + std::to_string(::getpid()) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    *temporary = (folder / (stem + std::to_string(attempt) + ".tmp")).string();
    // Created with the usual permissions (the umask applies), never over an existing file.
    const int fd = ::open(temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Makes the rename itself durable; the new content is in place already, so a folder that
// cannot be synced changes nothing for the caller.
void SyncFolder(const fs::path& target) {
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes the content into out and closes it, syncing first when asked; false with *err set
// when anything failed. A writer that throws still leaves the file closed.
bool WriteAndClose(std::FILE* out, const ContentWriter& writeContent, bool sync, int* err) {
  errno = 0;
  bool ok = false;
  try {
    ok = writeContent(out) && std::fflush(out) == 0 && (!sync || ::fsync(fileno(out)) == 0);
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

}  // namespace

bool ReplaceFile(const std::string& file, const ContentWriter& writeContent, std::string* error) {
  auto fail = [&](int err) {
    *error = "cannot write " + file + ": " + std::strerror(err ? err : EIO);
    return false;
  };
  const fs::path target = Target(file);

  // Replacing would get round a file's write protection, which writing into it respects.
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && S_ISREG(old.st_mode) && ::access(target.c_str(), W_OK) != 0) return fail(errno);

  int err = 0;
  // A device or pipe is written into: renaming over it would put a plain file in its place.
  if (exists && !S_ISREG(old.st_mode)) {
    errno = 0;
    std::FILE* out = std::fopen(target.c_str(), "wb");
    if (!out) return fail(errno);
    return WriteAndClose(out, writeContent, false, &err) || fail(err);
  }

  std::string temporary;
  errno = 0;
  const int fd = CreateTemporary(target, &temporary);
  if (fd < 0) return fail(errno);
  if (exists) ::fchmod(fd, old.st_mode & 07777);
  std::FILE* out = ::fdopen(fd, "wb");
  if (!out) {
    err = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    return fail(err);
  }

  bool ok = false;
  try {
    ok = WriteAndClose(out, writeContent, true, &err);
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
  if (ok && std::rename(temporary.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    return fail(err);
  }
  SyncFolder(target);
  return true;
}

}  // namespace app
