// The batch run's log, kept in memory while the run goes and shown in its gadget whenever the
// user could look at it, so that a line's entry does not copy the whole text.
#pragma once
#include "host/dialog.h"

namespace vartel {

class RunLog {
 public:
  // Replaces the gadget's text with text, which the log then grows from.
  void Start(host::GeDialog* dialog, host::Int32 gadget, const host::String& text);
  void Append(const host::String& text);
  // Writes the text to the gadget when it has grown since it was last written.
  void Show();

 private:
  host::GeDialog* dialog_ = nullptr;
  host::Int32 gadget_ = 0;
  host::String text_;
  bool shown_ = true;
};

}  // namespace vartel
