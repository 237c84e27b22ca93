// A vartel-host script file, gathered and parsed as the program does before it runs one.
#include <vector>

#include "fuzz_support.h"
#include "script_parser.h"
#include "script_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = vfuzz::WriteInput("script.vscript", data, size);
  std::vector<app::ScriptLine> lines;
  std::string error;
  if (!app::GatherScriptLines(path, {}, &lines, &error)) return 0;
  std::vector<app::Command> commands;
  app::ScriptError scriptError;
  app::ParseScript(lines, &commands, &scriptError);
  return 0;
}
