// The main dialog's File Input gadget: every file chosen starts a batch run.
#include "vartelv3/dialogs/main_dialog.h"
#include "vartelv3/module/ids.h"

namespace vartel {

void MainDialog::OnFileInput(bool verbose) {
  String fileName;
  GetString(IDC_INPUT_FILE, &fileName);
  // The run reports its own failures in the log and on the console.
  RunFileInput(fileName, verbose);
}

}  // namespace vartel
