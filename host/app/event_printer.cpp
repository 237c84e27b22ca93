/*
 * Turns host events into lines on standard output. The installed sink formats each event with
 * EventLine and skips the empty line it gives for pointer events. PrintLine then writes the line,
 * adds a newline and flushes, so each line appears as its event happens.
 */
#include "event_printer.h"

#include <cerrno>
#include <cstdio>

#include "closed_output.h"
#include "host/one_line_text.h"

namespace app {

std::string EventLine(const host::Event& event) {
  switch (event.kind) {
    case host::EventKind::kConsole:
      return "console: " + host::OneLineText(event.text);
    case host::EventKind::kMessage:
      return "message: " + host::OneLineText(event.text);
    case host::EventKind::kBrowser:
      return "browser: " + host::OneLineText(event.text);
    case host::EventKind::kDialogOpen:
      return "dialog: open " + std::to_string(event.code) + " " + host::QuotedText(event.text);
    case host::EventKind::kDialogClose:
      return "dialog: close " + std::to_string(event.code);
    case host::EventKind::kPointer:
      return std::string();
  }
  return std::string();
}

void PrintLine(const std::string& line) {
  // A reader that has gone reads nothing more.
  if (OutputClosed()) return;
  // errno is cleared so the code passed on belongs to this write alone; a failure that sets no
  // errno passes zero.
  errno = 0;
  if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() || std::fputc('\n', stdout) == EOF ||
      std::fflush(stdout) != 0) {
    NoteFailedOutput(errno);
  }
}

void InstallEventPrinter() {
  host::SetEventSink([](const host::Event& event) {
    const std::string line = EventLine(event);
    if (!line.empty()) PrintLine(line);
  });
}

}  // namespace app
