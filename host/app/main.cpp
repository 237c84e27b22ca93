// vartel-host: loads the module, starts it, runs a script against it, then ends it.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "closed_output.h"
#include "document_json.h"
#include "event_printer.h"
#include "host/dialog.h"
#include "host/document.h"
#include "host/filename.h"
#include "host/one_line_text.h"
#include "host/plugin.h"
#include "module_loader.h"
#include "options.h"
#include "script_parser.h"
#include "script_runner.h"
#include "script_source.h"
#include "writable_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Standard error keeps to one line a message too, escaped as the console lines are; the bytes
// of a file name that are no UTF-8 show as \xHH.
std::string OneLine(const std::string& text) { return host::OneLineText(host::String::FromFileBytes(text)); }

void Complain(const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "vartel-host: %s\n", OneLine(message).c_str());
  std::fflush(stderr);
}

// Exit status for a writable folder that is not ready.
int PrepareWritableFolder(const std::string& requested) {
  std::string folder;
  std::string error;
  switch (app::PrepareWritableFolder(requested, &folder, &error)) {
    case app::WritableFolderResult::kReady:
      if (!error.empty()) Complain(error);
      host::SetWritableFolder(host::Filename(folder));
      return kExitOk;
    case app::WritableFolderResult::kCannotMake:
      Complain(error);
      return kExitFailed;
    case app::WritableFolderResult::kRefused:
      Complain(error);
      return kExitUsage;
    case app::WritableFolderResult::kNone:
      // Most of a script needs no writable folder; what does fails with this reason.
      Complain("no writable folder, so a search and the log of a document never saved will fail: " + error);
      host::SetNoWritableFolder(error);
      return kExitOk;
  }
  return kExitFailed;
}

void NameActiveDocument(const std::string& documentFile) {
  if (documentFile.empty()) return;
  std::error_code ec;
  fs::path path = fs::absolute(documentFile, ec);
  if (ec) path = documentFile;
  host::Document* doc = host::GetActiveDocument();
  doc->SetDocumentName(host::Filename(path.filename().string()));
  doc->SetDocumentPath(host::Filename(path.parent_path().string()));
}

// The module's end, in the order that keeps its code alive while anything uses it: the
// dialogs run module code, so they close before dlclose; the document is left unfreed, so
// none of its plug-in objects runs module code afterwards.
void EndModule(app::LoadedModule& module) {
  std::vector<host::GeDialog*> open = host::dialogs::OpenDialogs();
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    if ((*it)->IsOpen()) (*it)->Close();
  }
  module.End();
  // Freeing a scene of hundreds of thousands of objects one by one only delays the exit; the
  // module's objects are not used again once it has ended.
  host::AbandonActiveDocument();
  host::DropPlugins();
  module.Unload();
}

}  // namespace

int main(int argc, char** argv) {
  // A write beyond the file-size limit then fails with EFBIG, which every writer reports,
  // instead of ending the process and losing the unsaved scene.
  std::signal(SIGXFSZ, SIG_IGN);
  // Likewise a write into a pipe whose reader has gone fails with EPIPE: a save or a log line
  // says so and the run goes on as after any failed write.
  std::signal(SIGPIPE, SIG_IGN);
  const app::ParseResult parsed = app::ParseOptions(argc, argv);
  if (!parsed.ok) {
    std::fprintf(stderr, "vartel-host: %s\n%s", OneLine(parsed.error).c_str(), app::UsageText().c_str());
    return kExitUsage;
  }
  const app::Options& options = parsed.options;
  if (options.help) {
    std::fputs(app::UsageText().c_str(), stdout);
    return kExitOk;
  }

  // The whole script is read and checked before the module is touched.
  std::vector<app::ScriptLine> lines;
  std::string error;
  if (!app::GatherScriptLines(options.scriptFile, options.lines, &lines, &error)) {
    Complain(error);
    return kExitFailed;
  }
  std::vector<app::Command> commands;
  app::ScriptError scriptError;
  if (!app::ParseScript(lines, &commands, &scriptError)) {
    Complain("line " + scriptError.label + ": " + scriptError.message);
    return kExitFailed;
  }

  app::InstallEventPrinter();
  if (const int folderStatus = PrepareWritableFolder(options.writableFolder); folderStatus != kExitOk) {
    return folderStatus;
  }
  NameActiveDocument(options.documentFile);

  app::ScriptRunner runner(options.documentFile);
  runner.InstallModalHandler();

  const std::string moduleFile = options.moduleFile.empty() ? app::DefaultModulePath() : options.moduleFile;
  app::LoadedModule module;
  if (!module.Load(moduleFile, options.apiVersion, &error)) {
    Complain("cannot load module " + moduleFile + ": " + error);
    return kExitFailed;
  }
  // Their answers are the module's business; a failed start shows on the console.
  module.Message(0);
  module.Message(1);
  module.Start();

  int status = kExitOk;
  // Plug-in objects in the document need their plug-ins: the document loads after start.
  std::error_code ec;
  if (!options.documentFile.empty() && fs::exists(options.documentFile, ec)) {
    if (!app::LoadDocument(host::GetActiveDocument(), options.documentFile, &error)) {
      Complain(error);
      status = kExitFailed;
    }
  }
  if (status == kExitOk) {
    if (!runner.Run(commands, &scriptError)) {
      if (!app::OutputClosed()) Complain("line " + scriptError.label + ": " + scriptError.message);
      status = kExitFailed;
    } else {
      for (const app::ScriptError& unused : runner.UnusedModalBlocks())
        Complain("line " + unused.label + ": warning: " + unused.message);
    }
  }
  EndModule(module);
  if (app::OutputClosed()) app::EndAsClosedOutput();
  return status;
}
