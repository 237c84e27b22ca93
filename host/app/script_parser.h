// Turns script lines into commands. Every line is checked before anything runs, so a
// mistyped line does not leave half a scene behind.
#pragma once
#include <vector>

#include "script.h"

namespace app {

// False with the first error (and its line) when a line is not a valid command.
bool ParseScript(const std::vector<ScriptLine>& lines, std::vector<Command>* commands, ScriptError* error);

}  // namespace app
