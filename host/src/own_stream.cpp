/*
 * Decides whether a path names an open descriptor of this process: its file name must be a
 * descriptor number that fcntl finds open, and its folder must resolve through realpath to this
 * process's own /proc descriptor folder.
 */
#include "own_stream.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace host {

int OwnStreamDescriptor(const std::filesystem::path& path) {
  // Written as the system names a descriptor: digits only, no leading zero, within an int.
  const std::string name = path.filename().string();
  // Nine digits always fit an int, so stoi below cannot throw; "" and "07" both give -1.
  if (name.empty() || name.size() > 9 || name.find_first_not_of("0123456789") != std::string::npos ||
      (name.size() > 1 && name[0] == '0')) {
    return -1;
  }
  const int fd = std::stoi(name);
  if (::fcntl(fd, F_GETFD) == -1) return -1;
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  char resolved[PATH_MAX];
  if (!::realpath(folder.c_str(), resolved)) return -1;
  const std::string process = "/proc/" + std::to_string(::getpid());
  const std::string found = resolved;
  return found == process + "/fd" || found == process + "/task/" + std::to_string(::gettid()) + "/fd" ? fd : -1;
}

}  // namespace host
