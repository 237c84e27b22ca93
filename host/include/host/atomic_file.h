// Replacing a file as a whole, as the host saves a document and as the module stores what it
// keeps: the new content goes into a temporary file in the same folder, which is flushed,
// synced and renamed over the old file only once all of it is written. On any failure the old
// file stays as it was and the temporary file is removed. The temporary file has no name while
// it is written where the file system allows it, so a process killed meanwhile leaves nothing
// behind.
#pragma once
#include <cstdio>
#include <functional>
#include <string>

namespace host {

// Writes the whole content to the stream. False when it could not: with *refusal saying why
// when the content itself cannot be written, else errno tells why the stream failed.
using ContentWriter = std::function<bool(std::FILE* out, std::string* refusal)>;

// How the new content waits until it replaces the file: unnamed where the file system offers
// it, else (or always, with kNamed) under a short hidden name of its own in the same folder.
enum class TemporaryFile { kUnnamedWhereOffered, kNamed };

// What becomes of a target that is no regular file (a pipe, a device, a socket): written into,
// as a document saved to a pipe or a device, or replaced by a regular file, for a file that is
// the program's own. The program's own file is replaced at its very name: a symbolic link
// there is replaced, never followed, and a link at its folder's name fails the replacement.
enum class OtherTarget { kWriteInto, kReplace };

// False with "cannot write FILE: REASON" in *error. With kWriteInto a symbolic link is written
// through to the file it names, also one that does not exist yet, and a name that leads to one
// of the host's own open streams (/dev/stdout, /dev/fd/1) is written into through that
// descriptor where it stands, after the host's own buffered output. An existing file keeps its
// owner and group where the system allows it and its permissions; a file that may not be
// written is not replaced. Writing into a pipe that nobody reads fails at once.
bool ReplaceFile(const std::string& file, const ContentWriter& writeContent, std::string* error,
                 TemporaryFile temporary = TemporaryFile::kUnnamedWhereOffered,
                 OtherTarget other = OtherTarget::kWriteInto);

}  // namespace host
