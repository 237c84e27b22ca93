// The answer file: where the search service's last answer waits for the parse.
#include "vartelv3/search/answer_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "vartelv3/search/search_request.h"

namespace vartel {

host::Filename AnswerFile() {
  const host::Filename folder = host::HostFolder(host::kFolderWritable) + host::Filename("vartelv3");
  host::CreateFolder(folder);
  return folder + host::Filename("vartelv3.tmp");
}

bool ReplaceAnswer(const std::string& answerPath, const std::function<bool(std::FILE*)>& write) {
  std::string pattern = answerPath + ".XXXXXX";
  std::vector<char> partPath(pattern.begin(), pattern.end());
  partPath.push_back('\0');
  const int fd = ::mkstemp(partPath.data());
  if (fd < 0) return false;
  ::fchmod(fd, 0644);  // as readable as a file the host writes
  std::FILE* part = ::fdopen(fd, "wb");
  if (!part) {
    ::close(fd);
    ::unlink(partPath.data());
    return false;
  }
  bool ok = write(part);
  if (std::fclose(part) != 0) ok = false;
  if (ok && std::rename(partPath.data(), answerPath.c_str()) != 0) ok = false;
  if (!ok) ::unlink(partPath.data());
  return ok;
}


bool ReadOsmAnswer(std::string* bytes) {
  const std::string path = ToCkString(AnswerFile().ToString());
  std::FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
  if (!file) return false;
  bytes->clear();
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes->append(buffer, n);
  const bool ok = !std::ferror(file);
  std::fclose(file);
  return ok;
}

bool RestoreOsmAnswer(const std::string& bytes) {
  const std::string path = ToCkString(AnswerFile().ToString());
  if (path.empty()) return false;
  const auto writeBytes = [&](std::FILE* part) { return std::fwrite(bytes.data(), 1, bytes.size(), part) == bytes.size(); };
  return ReplaceAnswer(path, writeBytes);
}

}  // namespace vartel
