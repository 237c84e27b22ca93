// The Help menu: the online manual in the host's web browser.
#include "host/feedback.h"
#include "vartelv3/dialogs/main_dialog.h"

namespace vartel {

namespace {
const char* const kManualAddress = "https://vartel.example.org/manual/v3/";
}

void MainDialog::OnHelp() { host::OpenBrowser(kManualAddress); }

}  // namespace vartel
