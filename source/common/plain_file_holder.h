// A host plain file that is closed and freed on every way out of the scope that holds it.
#pragma once
#include "host/plainfile.h"

namespace vartel {

class PlainFileHolder {
 public:
  PlainFileHolder() : file_(host::PlainFile::Alloc()) {}
  ~PlainFileHolder() {
    if (file_) file_->Close();
    host::PlainFile::Free(file_);
  }
  PlainFileHolder(const PlainFileHolder&) = delete;
  PlainFileHolder& operator=(const PlainFileHolder&) = delete;

  // nullptr when the host had no memory for the file.
  host::PlainFile* get() const { return file_; }
  host::PlainFile* operator->() const { return file_; }
  explicit operator bool() const { return file_ != nullptr; }

 private:
  host::PlainFile* file_;
};

}  // namespace vartel
