#include "open_without_waiting.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "growing_pauses.h"

namespace host {

int OpenWithoutWaiting(const char* path, int flags, unsigned mode, int* err) {
  GrowingPauses pauses{std::chrono::seconds(kLockWaitSeconds)};
  int fd = -1;
  // Without O_NONBLOCK, opening a pipe waits until some program opens its other end. It also
  // refuses a file that another program holds a lease on (EWOULDBLOCK, which is EAGAIN here)
  // where a plain open would wait; the refused open has already asked the holder to give the
  // lease back, so it is tried again for as long as a lock is waited for.
  const int openFlags = flags | O_NONBLOCK | O_CLOEXEC;
  while ((fd = ::open(path, openFlags, static_cast<mode_t>(mode))) < 0 && errno == EWOULDBLOCK) {
    if (!pauses.Pause()) {
      *err = kLeasedByAnother;
      return -1;
    }
  }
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
    case kLeasedByAnother:
      return "Another program holds a lease on the file (waited " + std::to_string(kLockWaitSeconds) + " seconds)";
    default:
      return std::strerror(err != 0 ? err : EIO);
  }
}

}  // namespace host
