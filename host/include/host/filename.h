// File names and the host's folders.
#pragma once
#include <string>

#include "host/string.h"

namespace host {

class Filename {
 public:
  Filename() = default;
  Filename(const char* path) : path_(path ? path : "") {}  // NOLINT(google-explicit-constructor)
  Filename(const std::string& path) : path_(path) {}       // NOLINT(google-explicit-constructor)
  Filename(const String& path) : path_(path.ToUtf8()) {}   // NOLINT(google-explicit-constructor)

  bool IsEmpty() const { return path_.empty(); }
  // Folder joined with a name.
  Filename operator+(const Filename& name) const;
  Filename Directory() const;
  Filename File() const;
  void SetDirectory(const Filename& dir);
  void SetFile(const Filename& file);
  Filename WithoutSuffix() const;
  String ToString() const { return String::FromUtf8(path_); }
  const std::string& Path() const { return path_; }
  bool operator==(const Filename& o) const { return path_ == o.path_; }
  bool operator!=(const Filename& o) const { return path_ != o.path_; }

 private:
  std::string path_;
};

// Host folder kinds.
constexpr Int32 kFolderWritable = 8;

// The host's folder of a kind (only kind 8, the writable folder, is known).
Filename HostFolder(Int32 kind);
void SetWritableFolder(const Filename& dir);
// Creates one folder; false when it cannot (an existing folder is fine).
bool CreateFolder(const Filename& dir);

}  // namespace host
