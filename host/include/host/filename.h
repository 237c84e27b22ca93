// File names and the host's folders.
#pragma once
#include <string>

#include "host/string.h"

namespace host {

// A path as the file system takes it, byte for byte; as a host string its bytes that are no
// UTF-8 stand as U+DC80..U+DCFF (String::FromFileBytes) and come back as the same bytes.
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
  String ToString() const { return String::FromFileBytes(path_); }
  const std::string& Path() const { return path_; }
  bool operator==(const Filename& o) const { return path_ == o.path_; }
  bool operator!=(const Filename& o) const { return path_ != o.path_; }

 private:
  std::string path_;
};

// Host folder kinds.
constexpr Int32 kFolderWritable = 8;

// The user's own cache folder plus "vartel": $XDG_CACHE_HOME/vartel when that is an absolute
// path, else ~/.cache/vartel (HOME when absolute, else the user database's home folder);
// empty when the user has no home folder.
Filename DefaultWritableFolder();
// The user's own folder in the system's temporary folder, for a user whose home cannot be
// written: $TMPDIR (when absolute, else /tmp) plus "vartel-" and the user's id.
Filename TemporaryWritableFolder();
// The host's folder of a kind (only kind 8, the writable folder, is known): the one set, else
// the default; empty when the host has none (SetNoWritableFolder).
Filename HostFolder(Int32 kind);
void SetWritableFolder(const Filename& dir);
// The host has no writable folder, for this reason: what needs one fails with it.
void SetNoWritableFolder(const std::string& reason);
// "No writable folder: REASON" when the host has none; empty while it has one.
String WritableFolderProblem();
// Creates one folder; false with errno set when it cannot (an existing folder is fine).
bool CreateFolder(const Filename& dir);

}  // namespace host
