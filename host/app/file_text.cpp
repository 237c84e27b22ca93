#include "file_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

namespace app {

bool ReadWholeFile(const std::string& file, std::string* content, std::string* reason) {
  content->clear();
  errno = 0;
  std::FILE* fp = std::fopen(file.c_str(), "rb");
  if (!fp) {
    *reason = std::strerror(errno);
    return false;
  }
  // One allocation for a regular file of known size: a document can be hundreds of MB.
  struct stat info {};
  if (fstat(fileno(fp), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
    content->reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, fp)) > 0) content->append(buffer, n);
  const bool failed = std::ferror(fp) != 0;
  const int err = errno;
  std::fclose(fp);
  if (failed) {
    *reason = std::strerror(err ? err : EIO);
    return false;
  }
  return true;
}

}  // namespace app
