// Plain byte files on top of stdio.
#include "host/plainfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/faults.h"
#include "host/memory.h"

namespace host {

PlainFile* PlainFile::Alloc() {
  if (faults::ShouldFail(AllocKind::kPlainFile)) return nullptr;
  return New<PlainFile>();
}

void PlainFile::Free(PlainFile*& file) { Delete(file); }

PlainFile::~PlainFile() { Close(); }

bool PlainFile::Open(const Filename& name, Int32 mode, Int32 /*errorFlags*/, Int32 /*byteOrder*/, Int32 /*type*/,
                     Int32 /*creator*/) {
  Close();
  const char* how = mode == kFileRead ? "rb" : mode == kFileWrite ? "wb" : mode == kFileAppend ? "ab" : nullptr;
  if (!how) return Failed(EINVAL);
  // The system's own answer to an empty name.
  if (name.IsEmpty()) return Failed(ENOENT);
  errno = 0;
  std::FILE* fp = std::fopen(name.Path().c_str(), how);
  if (!fp) return Failed(errno);
  // fopen lets a folder open for reading; only regular files are files here.
  struct stat st {};
  if (::fstat(fileno(fp), &st) != 0 || S_ISDIR(st.st_mode)) {
    const int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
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

String PlainFile::ErrorReason() const { return error_ == 0 ? String() : String(std::strerror(error_)); }

bool PlainFile::Failed(int err) {
  // A write that stopped short without a reason still failed.
  error_ = err != 0 ? err : EIO;
  return false;
}

}  // namespace host
