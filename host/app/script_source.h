// Gathers the script's lines: the script file's lines first, then the -e lines.
#pragma once
#include <string>
#include <vector>

#include "script.h"

namespace app {

// False with a message naming the file when the script file cannot be read.
bool GatherScriptLines(const std::string& scriptFile, const std::vector<std::string>& extraLines,
                       std::vector<ScriptLine>* lines, std::string* error);

}  // namespace app
