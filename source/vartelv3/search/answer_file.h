// The answer file in the host's writable folder: the download writes the search service's
// answer there, the parse reads it back.
#pragma once
#include <cstdio>
#include <functional>
#include <string>

#include "host/filename.h"

namespace vartel {

// The answer file; its folder is made on the way, and a failure shows when the file is used.
host::Filename AnswerFile();

// Writes a new answer into a file beside answerPath and puts it in the answer's place only
// when write succeeded, so that a failure leaves the previous answer as it was.
bool ReplaceAnswer(const std::string& answerPath, const std::function<bool(std::FILE*)>& write);

// The answer file's bytes, to give the same answer again later; false when unreadable.
bool ReadOsmAnswer(std::string* bytes);
// Puts bytes in the answer file's place, as a download of them would; false, leaving the
// previous answer, when they cannot be written.
bool RestoreOsmAnswer(const std::string& bytes);

}  // namespace vartel
