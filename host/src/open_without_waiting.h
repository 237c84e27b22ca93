// Opening a file without waiting, shared by plain files and whole-file replacement, and the
// host's words for why a file could not be opened or written.
#pragma once
#include <string>

namespace host {

// Not system errors: the host's own refusals, kept where an errno would be.
constexpr int kNotRegularFile = -1;
constexpr int kNoPipeReader = -2;
constexpr int kLockedByAnother = -3;
constexpr int kLeasedByAnother = -4;

// How long an append waits for a lock that another program holds on its file, and an open for
// a lease that another program holds on it.
constexpr int kLockWaitSeconds = 10;

// open(2) with flags (O_RDONLY or O_WRONLY and the rest) and mode for a new file, which never
// waits on a pipe: one opened for writing that nobody reads fails at once (kNoPipeReader), one
// opened for reading that nobody writes opens at once. A lease that another program holds on
// the file is waited for up to kLockWaitSeconds (then kLeasedByAnother). Reads and writes
// afterwards wait as on any file. The descriptor, or -1 with *err set.
int OpenWithoutWaiting(const char* path, int flags, unsigned mode, int* err);

// The reason for err, an errno or one of the host's refusals above ("No space left on device",
// "Not a regular file").
std::string FileErrorText(int err);

}  // namespace host
