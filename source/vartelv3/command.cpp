/*
 * Registers the command under its title with an icon loaded from the resource folder, and reports
 * the result on the console. Running the command opens its dialog as non-modal, and
 * RestoreDialogLayout lets the host rebuild that same dialog by its id.
 */
#include "vartelv3/command.h"

#include "host/feedback.h"
#include "host/kit.h"
#include "host/memory.h"
#include "vartelv3/ids.h"

bool VARTELV3::RunCommand(host::Document*) {
  return dialog.Open(host::kDialogNonModal, ID_VARTELV3, -1, -1, 400, 200, 0);
}

bool VARTELV3::RestoreDialogLayout(void* secret) { return dialog.RestoreLayout(ID_VARTELV3, 0, secret); }

bool RegisterVartelCommand() {
  const String title = "Vartel V3.0";
  VARTELV3* command = host::New<VARTELV3>();

  host::Bitmap* icon = host::Bitmap::Alloc();
  if (icon && !icon->Init(host::ModuleFolder() + host::Filename("res") + host::Filename("vartel.png"))) {
    host::Bitmap::Free(icon);
  }
  const bool ok =
      host::RegisterCommandPlugin(ID_VARTELV3, title, 0, icon, title, command, host::kKitApiVersion);
  host::Bitmap::Free(icon);

  host::ConsoleLine(ok ? title + " initialized." : "Error initializing " + title);
  return ok;
}
