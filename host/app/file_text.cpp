#include "file_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace app {

bool ReadWholeFile(const std::string& file, std::string* content, std::string* reason) {
  content->clear();
  errno = 0;
  std::FILE* fp = std::fopen(file.c_str(), "rb");
  if (!fp) {
    *reason = std::strerror(errno);
    return false;
  }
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
