// The answer file in the host's writable folder, which each download replaces with the search
// service's answer, and the answer as this process stored it there, which the parse reads:
// processes that share the folder each parse their own answers.
#pragma once
#include <functional>
#include <string>

#include "host/filename.h"

namespace vartel {

// The answer file; its folder is made on the way. Empty when the host has no writable folder.
// With problem, *problem says why the answer cannot be stored there, the first failure met
// ("No writable folder: ...", "cannot create FOLDER: Permission denied"), or is left empty.
host::Filename AnswerFile(host::String* problem = nullptr);

// Fetches an answer: its bytes into the first string; false with the reason in the second.
using AnswerDownload = std::function<bool(std::string* answer, std::string* reason)>;

// Puts the answer that download gives in the place of answerFile, as the host replaces a
// file, and keeps it as the answer stored there. The new file is made before download runs
// and has no name until it replaces the old one, so a download that fails, or a process
// killed meanwhile, leaves nothing but the previous answer. An answer file that is no regular
// file (a pipe, a device) is replaced all the same: the file is the module's own. False, with
// the previous answer stored as it was and *reason saying why, when the file cannot be made or
// written or download answers false.
bool StoreAnswer(const host::Filename& answerFile, const AnswerDownload& download, std::string* reason);

// The answer this process last stored in answerFile; nullptr when it stored none there.
const std::string* StoredAnswer(const host::Filename& answerFile);

}  // namespace vartel
