// Carries out a parsed script against the started module: the dialog on top, the active
// document and the queued lines of modal dialogs.
#pragma once
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "host/dialog.h"
#include "script.h"

namespace app {

class ScriptRunner {
 public:
  // documentFile: the default file of `save` (empty: none).
  explicit ScriptRunner(std::string documentFile);
  ~ScriptRunner();
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  // Becomes the host's modal handler (until destroyed): a modal dialog runs the lines queued
  // for its ID.
  void InstallModalHandler();
  // Runs the commands in order; false with the failing line at the first error, including
  // one inside lines queued for a modal dialog. Also false, with no failing line, once
  // standard output's reader has gone (OutputClosed).
  bool Run(const std::vector<Command>& commands, ScriptError* error);
  // Warnings for modal blocks whose dialog never opened.
  std::vector<ScriptError> UnusedModalBlocks() const;

 private:
  bool RunBlock(const std::vector<Command>& commands);
  bool RunOne(const Command& c);
  void OnModalOpened(host::GeDialog& dialog);
  bool Fail(const Command& c, const std::string& message);

  bool RunDialogCommand(const Command& c, host::GeDialog& top);
  bool AddObject(const Command& c);
  bool Save(const Command& c);

  std::string documentFile_;
  bool handlerInstalled_ = false;
  struct Queued {
    const Command* modal;
  };
  std::map<host::Int32, std::deque<Queued>> queued_;
  bool failed_ = false;
  ScriptError failure_;
};

}  // namespace app
