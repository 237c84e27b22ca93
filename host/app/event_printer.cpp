#include "event_printer.h"

#include <cstdio>

namespace app {

namespace {

// One event is one line: line breaks inside a text are written as \n.
std::string OneLine(const host::String& text) {
  const std::string utf8 = text.ToUtf8();
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    if (c == '\r') {
      if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
      out += "\\n";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string EventLine(const host::Event& event) {
  switch (event.kind) {
    case host::EventKind::kConsole:
      return "console: " + OneLine(event.text);
    case host::EventKind::kMessage:
      return "message: " + OneLine(event.text);
    case host::EventKind::kBrowser:
      return "browser: " + OneLine(event.text);
    case host::EventKind::kDialogOpen:
      return "dialog: open " + std::to_string(event.code) + " \"" + OneLine(event.text) + "\"";
    case host::EventKind::kDialogClose:
      return "dialog: close " + std::to_string(event.code);
    case host::EventKind::kPointer:
      return std::string();
  }
  return std::string();
}

void PrintLine(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void InstallEventPrinter() {
  host::SetEventSink([](const host::Event& event) {
    const std::string line = EventLine(event);
    if (!line.empty()) PrintLine(line);
  });
}

}  // namespace app
