// What the host shows the user, recorded as events and handed to the sink.
#include "host/feedback.h"

#include <utility>

namespace host {

namespace {

// One process-wide record: events pile up until ClearEvents, and pointer keeps the last code set.
struct FeedbackState {
  std::vector<Event> events;
  std::function<void(const Event&)> sink;
  Int32 pointer = kPointerNormal;
};

FeedbackState& State() {
  static FeedbackState state;
  return state;
}

void Record(EventKind kind, const String& text, Int32 code) { ReportEvent(Event{kind, text, code}); }

}  // namespace

// The event is stored before the sink runs, so a sink that reads Events() already finds it there;
// an empty sink is skipped.
void ReportEvent(const Event& e) {
  FeedbackState& s = State();
  s.events.push_back(e);
  if (s.sink) s.sink(e);
}

void ConsoleLine(const String& text) { Record(EventKind::kConsole, text, 0); }

void MessageBox(const String& text, Int32 type) { Record(EventKind::kMessage, text, type); }

// The code is stored first, so a sink reacting to the pointer event reads the new code from
// CurrentPointer.
void SetPointer(Int32 code) {
  State().pointer = code;
  Record(EventKind::kPointer, String(), code);
}

Int32 CurrentPointer() { return State().pointer; }

// Only records the address; the answer is always true.
bool OpenBrowser(const String& address) {
  Record(EventKind::kBrowser, address, 0);
  return true;
}

const std::vector<Event>& Events() { return State().events; }

std::vector<String> EventTexts(EventKind kind) {
  std::vector<String> texts;
  for (const Event& e : State().events) {
    if (e.kind == kind) texts.push_back(e.text);
  }
  return texts;
}

void ClearEvents() { State().events.clear(); }

// Events recorded before this call are not replayed to the new sink.
void SetEventSink(std::function<void(const Event&)> sink) { State().sink = std::move(sink); }

}  // namespace host
