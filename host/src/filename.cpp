// File names as the paths' own bytes with "/" between folders, and the host's folders.
#include "host/filename.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace host {

namespace {

Filename& WritableOverride() {
  static Filename folder;
  return folder;
}

// Why the host has no writable folder; empty while it has one or none was decided.
std::string& NoWritableFolderReason() {
  static std::string reason;
  return reason;
}

// The folder part of a path: before the last "/"; the root keeps its "/".
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::string();
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string FileOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (name.empty()) return folder;
  const bool folderSlash = folder.back() == '/';
  const bool nameSlash = name.front() == '/';
  if (folderSlash && nameSlash) return folder + name.substr(1);
  if (folderSlash || nameSlash) return folder + name;
  return folder + "/" + name;
}

std::string EnvOrEmpty(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// A folder from the environment counts only as an absolute path: a relative one would make
// folders wherever the program happens to be started.
std::string AbsoluteOrEmpty(const std::string& path) { return !path.empty() && path.front() == '/' ? path : ""; }

}  // namespace

Filename Filename::operator+(const Filename& name) const { return Filename(Join(path_, name.path_)); }

Filename Filename::Directory() const { return Filename(DirectoryOf(path_)); }

Filename Filename::File() const { return Filename(FileOf(path_)); }

void Filename::SetDirectory(const Filename& dir) {
  const std::string file = FileOf(path_);
  // Without a file part the trailing "/" keeps the folder a folder, so that a later
  // SetFile puts the file inside it.
  if (file.empty()) {
    path_ = dir.path_.empty() || dir.path_.back() == '/' ? dir.path_ : dir.path_ + "/";
  } else {
    path_ = Join(dir.path_, file);
  }
}

void Filename::SetFile(const Filename& file) {
  const std::size_t slash = path_.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path_.substr(0, slash + 1);
  path_ = Join(folder, file.path_);
}

Filename Filename::WithoutSuffix() const {
  const std::size_t slash = path_.rfind('/');
  const std::size_t fileStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path_.rfind('.');
  // A dot that starts the file part marks a hidden file, not a suffix.
  if (dot == std::string::npos || dot <= fileStart) return *this;
  return Filename(path_.substr(0, dot));
}

Filename DefaultWritableFolder() {
  const std::string cache = AbsoluteOrEmpty(EnvOrEmpty("XDG_CACHE_HOME"));
  if (!cache.empty()) return Filename(Join(cache, "vartel"));
  std::string home = AbsoluteOrEmpty(EnvOrEmpty("HOME"));
  if (home.empty()) {
    const passwd* user = ::getpwuid(::geteuid());
    if (user && user->pw_dir) home = AbsoluteOrEmpty(user->pw_dir);
  }
  if (home.empty()) return Filename();
  return Filename(Join(Join(home, ".cache"), "vartel"));
}

Filename TemporaryWritableFolder() {
  std::string temporary = AbsoluteOrEmpty(EnvOrEmpty("TMPDIR"));
  if (temporary.empty()) temporary = "/tmp";
  return Filename(Join(temporary, "vartel-" + std::to_string(::geteuid())));
}

Filename HostFolder(Int32 kind) {
  if (kind != kFolderWritable || !NoWritableFolderReason().empty()) return Filename();
  if (!WritableOverride().IsEmpty()) return WritableOverride();
  return DefaultWritableFolder();
}

void SetWritableFolder(const Filename& dir) {
  WritableOverride() = dir;
  NoWritableFolderReason().clear();
}

void SetNoWritableFolder(const std::string& reason) {
  WritableOverride() = Filename();
  NoWritableFolderReason() = reason.empty() ? "none was set" : reason;
}

String WritableFolderProblem() {
  const std::string& reason = NoWritableFolderReason();
  if (reason.empty() && !HostFolder(kFolderWritable).IsEmpty()) return String();
  return String::FromFileBytes("No writable folder: " + (reason.empty() ? "no home folder" : reason));
}

bool CreateFolder(const Filename& dir) {
  if (dir.IsEmpty()) {
    errno = ENOENT;
    return false;
  }
  if (::mkdir(dir.Path().c_str(), 0755) == 0) return true;
  if (errno != EEXIST) return false;
  struct stat st {};
  if (::stat(dir.Path().c_str(), &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) return true;
  errno = ENOTDIR;
  return false;
}

}  // namespace host
