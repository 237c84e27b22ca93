/*
 * Keeps a dialog, a gadget and a growing text: Append only marks the text unshown, and Show writes
 * it to the gadget once per change.
 */
#include "vartelv3/batch/run_log.h"

namespace vartel {

void RunLog::Start(host::GeDialog* dialog, host::Int32 gadget, const host::String& text) {
  dialog_ = dialog;
  gadget_ = gadget;
  text_ = text;
  shown_ = false;
  Show();
}

void RunLog::Append(const host::String& text) {
  text_.Append(text);
  shown_ = false;
}

void RunLog::Show() {
  if (shown_ || !dialog_) return;
  dialog_->SetString(gadget_, text_);
  shown_ = true;
}

}  // namespace vartel
