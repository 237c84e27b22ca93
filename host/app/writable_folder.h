// The host's writable folder: the user's own, which nobody else may write into.
#pragma once
#include <string>

namespace app {

enum class WritableFolderResult {
  kReady,
  kCannotMake,  // missing and cannot be made, or not a folder
  kRefused,     // another user's, others may write to it, or (the default) it cannot be written
  kNone,        // no default folder could be had: the host runs without one
};

// Makes the folder (the default one when `requested` is empty) with its missing parents, each
// with mode 0700, and checks that it belongs to this user and that neither group nor others
// may write to it. When ready, `folder` is where it really is (links resolved), so that no
// one can move a link afterwards; else `error` names the folder and says why.
//
// The default is the user's cache folder (host::DefaultWritableFolder), which this user must
// also be able to write into; when it cannot be made or is refused, the user's own folder in
// the system's temporary folder (host::TemporaryWritableFolder). That name is checked itself,
// never followed, and only in a temporary folder of root's or the user's own where others may
// write only under the sticky bit, so that no other user can swap it after the check. kReady
// then, with `error` saying why the cache folder was refused, if it was. When that too cannot
// be had, kNone with `error` saying why for each.
WritableFolderResult PrepareWritableFolder(const std::string& requested, std::string* folder, std::string* error);

}  // namespace app
