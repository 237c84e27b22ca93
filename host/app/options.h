// The command line of vartel-host.
#pragma once
#include <string>
#include <vector>

#include "host/types.h"

namespace app {

struct Options {
  std::string documentFile;   // empty: an unsaved document
  std::string writableFolder; // empty: the default in the user's cache folder
  std::string moduleFile;     // empty: vartel.so beside the program
  host::Int32 apiVersion = 0;
  std::string scriptFile;     // empty: no script file
  std::vector<std::string> lines;  // -e lines, in order
  bool help = false;
};

struct ParseResult {
  bool ok = false;
  Options options;
  std::string error;  // why the command line was refused
};

ParseResult ParseOptions(int argc, char** argv);
std::string UsageText();

}  // namespace app
