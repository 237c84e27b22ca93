// The host's writable folder: the user's own, which nobody else may write into.
#pragma once
#include <string>

namespace app {

enum class WritableFolderResult {
  kReady,
  kCannotMake,  // missing and cannot be made, or not a folder
  kRefused,     // another user's, or others may write to it
};

// Makes the folder (the default one when `requested` is empty) with its missing parents, each
// with mode 0700, and checks that it belongs to this user and that neither group nor others
// may write to it. When ready, `folder` is where it really is (links resolved), so that no
// one can move a link afterwards; else `error` names the folder and says why.
WritableFolderResult PrepareWritableFolder(const std::string& requested, std::string* folder, std::string* error);

}  // namespace app
