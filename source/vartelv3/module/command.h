// The menu command that opens the main dialog.
#pragma once
#include "host/plugin.h"
#include "vartelv3/dialogs/main_dialog.h"

namespace vartel {

class VARTELV3 : public host::CommandData {
 public:
  bool RunCommand(host::Document* doc) override;
  bool RestoreDialogLayout(void* secret) override;

  MainDialog dialog;
};

bool RegisterVartelCommand();

}  // namespace vartel
