#include "open_without_waiting.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host {

int OpenWithoutWaiting(const char* path, int flags, unsigned mode, int* err) {
  // Without O_NONBLOCK, opening a pipe waits until some program opens its other end.
  const int fd = ::open(path, flags | O_NONBLOCK | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) {
    *err = errno;
    struct stat st {};
    if (*err == ENXIO && ::stat(path, &st) == 0 && S_ISFIFO(st.st_mode)) *err = kNoPipeReader;
    return -1;
  }
  // Reads and writes then wait for the other end as they would on any file.
  const int fdFlags = ::fcntl(fd, F_GETFL);
  if (fdFlags < 0 || ::fcntl(fd, F_SETFL, fdFlags & ~O_NONBLOCK) != 0) {
    *err = errno;
    ::close(fd);
    return -1;
  }
  return fd;
}

std::string FileErrorText(int err) {
  switch (err) {
    case kNotRegularFile:
      return "Not a regular file";
    case kNoPipeReader:
      return "No program reads from the pipe";
    case kLockedByAnother:
      return "Another program holds the file locked (waited " + std::to_string(kLockWaitSeconds) + " seconds)";
    default:
      return std::strerror(err != 0 ? err : EIO);
  }
}

}  // namespace host
