#include "script_source.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace app {

namespace {

bool ReadWholeFile(const std::string& file, std::string* content, std::string* reason) {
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

}  // namespace

bool GatherScriptLines(const std::string& scriptFile, const std::vector<std::string>& extraLines,
                       std::vector<ScriptLine>* lines, std::string* error) {
  lines->clear();
  if (!scriptFile.empty()) {
    std::string content, reason;
    if (!ReadWholeFile(scriptFile, &content, &reason)) {
      *error = "cannot read script file " + scriptFile + ": " + reason;
      return false;
    }
    std::istringstream text(content);
    std::string line;
    int number = 0;
    while (std::getline(text, line)) {
      ++number;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines->push_back({std::to_string(number), line});
    }
  }
  for (std::size_t i = 0; i < extraLines.size(); ++i) {
    lines->push_back({"-e " + std::to_string(i + 1), extraLines[i]});
  }
  return true;
}

}  // namespace app
