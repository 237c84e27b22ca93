// What the host shows the user: console lines, message boxes, the pointer, the browser, and
// the opening and closing of dialogs. Every event is kept for tests and handed to a sink
// (the host program prints each one as it happens).
#pragma once
#include <functional>
#include <vector>

#include "host/string.h"

namespace host {

enum class EventKind { kConsole, kMessage, kBrowser, kPointer, kDialogOpen, kDialogClose };

struct Event {
  EventKind kind;
  String text;     // console line, message text, address, dialog title
  Int32 code = 0;  // message box type, pointer code, dialog ID
};

constexpr Int32 kMessageBoxType = 48;
constexpr Int32 kPointerBusy = 3;
constexpr Int32 kPointerNormal = 2;

void ConsoleLine(const String& text);
// Modal: returns once the user has closed it (headless: at once).
void MessageBox(const String& text, Int32 type = kMessageBoxType);
void SetPointer(Int32 code);
Int32 CurrentPointer();
// The host's web browser; answers whether the address was handed over.
bool OpenBrowser(const String& address);

// Internal: the dialog service reports openings and closings here.
void ReportEvent(const Event& e);

const std::vector<Event>& Events();
std::vector<String> EventTexts(EventKind kind);
void ClearEvents();
void SetEventSink(std::function<void(const Event&)> sink);

}  // namespace host
