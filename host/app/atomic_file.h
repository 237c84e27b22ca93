// Replacing a file as a whole: the new content goes into a temporary file in the same folder,
// which is flushed, synced and renamed over the old file only once all of it is written. On
// any failure the old file stays as it was and the temporary file is removed.
#pragma once
#include <cstdio>
#include <functional>
#include <string>

namespace app {

// Writes the whole content to the stream; false when a write failed (errno tells why).
using ContentWriter = std::function<bool(std::FILE* out)>;

// False with "cannot write FILE: REASON" in *error. A symbolic link is written through to
// the file it names, and an existing file keeps its permissions; a file that may not be
// written is not replaced.
bool ReplaceFile(const std::string& file, const ContentWriter& writeContent, std::string* error);

}  // namespace app
