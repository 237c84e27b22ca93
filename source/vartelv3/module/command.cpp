/*
 * Registers one command object whose run opens the main dialog non-modally and whose layout
 * restore goes to the same dialog.
 */
#include "vartelv3/module/command.h"

#include "common/plugin_icon.h"
#include "host/kit.h"
#include "host/memory.h"
#include "vartelv3/module/ids.h"

namespace vartel {

bool VARTELV3::RunCommand(host::Document*) {
  return dialog.Open(host::kDialogNonModal, ID_VARTELV3, -1, -1, 400, 200, 0);
}

bool VARTELV3::RestoreDialogLayout(void* secret) { return dialog.RestoreLayout(ID_VARTELV3, 0, secret); }

bool RegisterVartelCommand() {
  const String title = "Vartel V3.0";
  VARTELV3* command = host::New<VARTELV3>();
  // title and command are captured by reference, so the lambda holds only while this function
  // runs.
  return RegisterWithIcon(title, "vartel.png", [&](host::Bitmap* icon) {
    return host::RegisterCommandPlugin(ID_VARTELV3, title, 0, icon, title, command, host::kKitApiVersion);
  });
}

}  // namespace vartel
