// A system file descriptor that is closed when its owner is done, however that ends.
#pragma once
#include <unistd.h>

namespace host {

class FileDescriptor {
 public:
  // fd may be -1, for an open that failed.
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace host
