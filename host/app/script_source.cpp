/*
 * Collects the script's lines, each labelled for error messages: file lines by their number from
 * 1, then -e lines as "-e 1", "-e 2".
 */
#include "script_source.h"

#include <sstream>

#include "file_text.h"

namespace app {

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
    // getline splits only at '\n'. A final line without a newline is still read, and one '\r' is
    // removed from each line of a CRLF file.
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
