// Prints what the host shows (console lines, message boxes, the browser, dialogs) on
// standard output, one line each, as it happens.
#pragma once
#include <string>

#include "host/feedback.h"

namespace app {

// The line for one event; empty for events that are not shown (the pointer).
std::string EventLine(const host::Event& event);
// Writes a line (UTF-8) to standard output and flushes it; nothing once its reader has gone.
void PrintLine(const std::string& line);
// Installs the printer as the host's event sink.
void InstallEventPrinter();

}  // namespace app
