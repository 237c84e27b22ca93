// Plain byte files on top of stdio.
#include "host/plainfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "growing_pauses.h"
#include "host/faults.h"
#include "host/memory.h"
#include "open_without_waiting.h"

namespace host {

PlainFile* PlainFile::Alloc() {
  if (faults::ShouldFail(AllocKind::kPlainFile)) return nullptr;
  return New<PlainFile>();
}

void PlainFile::Free(PlainFile*& file) { Delete(file); }

PlainFile::~PlainFile() { Close(); }

namespace {

// A file to read (kFileRead), write or append to, or nullptr with *err. The open never waits.
// A file to read must be a regular file: a pipe, a terminal or a device has no length to read
// up to, and could block every read after.
std::FILE* OpenStream(const char* path, Int32 mode, int* err) {
  const int flags = mode == kFileRead ? O_RDONLY : O_WRONLY | O_CREAT | (mode == kFileWrite ? O_TRUNC : O_APPEND);
  const int fd = OpenWithoutWaiting(path, flags, 0666, err);
  if (fd < 0) return nullptr;
  if (mode == kFileRead) {
    struct stat st {};
    int refusal = 0;
    if (::fstat(fd, &st) != 0) {
      refusal = errno;
    } else if (!S_ISREG(st.st_mode)) {
      refusal = S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile;
    }
    if (refusal != 0) {
      *err = refusal;
      ::close(fd);
      return nullptr;
    }
  }
  std::FILE* fp = ::fdopen(fd, mode == kFileRead ? "rb" : mode == kFileWrite ? "wb" : "ab");
  if (!fp) {
    *err = errno;
    ::close(fd);
  }
  return fp;
}

// Takes the exclusive lock on fp's file, which Close gives back. A lock that another program
// holds is waited for up to kLockWaitSeconds, without end it would hang the host; a file
// system without locks is appended to unlocked, as it was before locks were taken.
bool LockForAppending(std::FILE* fp, int* err) {
  GrowingPauses pauses{std::chrono::seconds(kLockWaitSeconds)};
  for (;;) {
    const int answer = faults::LockAnswer();
    if (answer == 0 && ::flock(fileno(fp), LOCK_EX | LOCK_NB) == 0) return true;
    const int why = answer != 0 ? answer : errno;
    if (why == ENOLCK || why == EOPNOTSUPP || why == ENOSYS) return true;
    if (why == EINTR) continue;
    if (why != EWOULDBLOCK) {
      *err = why;
      return false;
    }
    if (!pauses.Pause()) {
      *err = kLockedByAnother;
      return false;
    }
  }
}

}  // namespace

bool PlainFile::Open(const Filename& name, Int32 mode, Int32 /*errorFlags*/, Int32 /*byteOrder*/, Int32 /*type*/,
                     Int32 /*creator*/) {
  Close();
  if (mode != kFileRead && mode != kFileWrite && mode != kFileAppend) return Failed(EINVAL);
  // The system's own answer to an empty name.
  if (name.IsEmpty()) return Failed(ENOENT);
  int err = 0;
  errno = 0;
  std::FILE* fp = OpenStream(name.Path().c_str(), mode, &err);
  if (!fp) return Failed(err);
  // Appends of other processes wait until Close, so that the length below stays the file's
  // end: a write that fails can be cut back to it without taking their lines.
  if (mode == kFileAppend && !LockForAppending(fp, &err)) {
    std::fclose(fp);
    return Failed(err);
  }
  // Only regular files and devices such as /dev/full are written; a folder is no file here.
  struct stat st {};
  if (::fstat(fileno(fp), &st) != 0 || S_ISDIR(st.st_mode)) {
    err = S_ISDIR(st.st_mode) ? EISDIR : errno;
    std::fclose(fp);
    return Failed(err);
  }
  // Unbuffered writes: a byte that cannot be written fails its own WriteByte, not a later
  // Close that has no answer.
  if (mode != kFileRead) std::setvbuf(fp, nullptr, _IONBF, 0);
  fp_ = fp;
  length_ = mode == kFileWrite ? 0 : static_cast<Int64>(st.st_size);
  position_ = mode == kFileAppend ? length_ : 0;
  return true;
}

void PlainFile::Close() {
  if (fp_) std::fclose(fp_);
  fp_ = nullptr;
  length_ = 0;
  position_ = 0;
}

bool PlainFile::ReadByte(char* byte) {
  if (!fp_ || !byte) return false;
  // The host runs on one thread: no lock for each byte. Fails on a stream opened for writing.
  const int c = getc_unlocked(fp_);
  if (c == EOF) return false;
  *byte = static_cast<char>(c);
  ++position_;
  return true;
}

bool PlainFile::WriteByte(char byte) {
  if (!fp_) return Failed(EBADF);
  // fputc fails on a stream opened for reading.
  errno = 0;
  if (std::fputc(static_cast<unsigned char>(byte), fp_) == EOF) return Failed(errno);
  ++position_;
  if (position_ > length_) length_ = position_;
  return true;
}

bool PlainFile::WriteBlock(const void* data, Int64 count) {
  if (!fp_) return Failed(EBADF);
  if (!data || count < 0) return Failed(EINVAL);
  // Unbuffered, so this is one write to the system (repeated only for what it left over).
  errno = 0;
  const std::size_t written = std::fwrite(data, 1, static_cast<std::size_t>(count), fp_);
  position_ += static_cast<Int64>(written);
  if (position_ > length_) length_ = position_;
  return static_cast<Int64>(written) == count || Failed(errno);
}

bool PlainFile::Truncate(Int64 length) {
  if (!fp_ || length < 0 || length > length_) return false;
  // ftruncate refuses a descriptor open for reading only.
  if (std::fflush(fp_) != 0 || ::ftruncate(fileno(fp_), static_cast<off_t>(length)) != 0) return false;
  const Int64 position = position_ < length ? position_ : length;
  if (std::fseek(fp_, static_cast<long>(position), SEEK_SET) != 0) return false;
  length_ = length;
  position_ = position;
  return true;
}

Int64 PlainFile::Length() const { return length_; }

Int64 PlainFile::Position() const { return position_; }

String PlainFile::ErrorReason() const { return error_ == 0 ? String() : String::FromUtf8(FileErrorText(error_)); }

bool PlainFile::Failed(int err) {
  // A write that stopped short without a reason still failed.
  error_ = err != 0 ? err : EIO;
  return false;
}

}  // namespace host
