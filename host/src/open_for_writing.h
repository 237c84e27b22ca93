// Opening a file for writing without waiting, shared by plain files and whole-file
// replacement, and the host's words for why a file could not be opened or written.
#pragma once
#include <string>

namespace host {

// Not system errors: the host's own refusals, kept where an errno would be.
constexpr int kNotRegularFile = -1;
constexpr int kNoPipeReader = -2;
constexpr int kLockedByAnother = -3;

// How long an append waits for a lock that another program holds on its file.
constexpr int kLockWaitSeconds = 10;

// open(2) for writing with flags (O_WRONLY is added) and mode for a new file; never waits: a
// pipe that nobody reads fails at once (kNoPipeReader), one that is read is written as a file
// is. The descriptor, or -1 with *err set.
int OpenForWritingNow(const char* path, int flags, unsigned mode, int* err);

// The reason for err, an errno or one of the host's refusals above ("No space left on device",
// "Not a regular file").
std::string FileErrorText(int err);

}  // namespace host
