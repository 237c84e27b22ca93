// Reading a whole file into memory.
#pragma once
#include <string>

namespace app {

// False with the system's reason when the file cannot be opened or read (a folder too).
bool ReadWholeFile(const std::string& file, std::string* content, std::string* reason);

}  // namespace app
