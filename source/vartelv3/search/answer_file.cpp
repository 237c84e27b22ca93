// The answer file: where the search service's last answer is stored, and the answer this
// process stored there, kept for the parse.
#include "vartelv3/search/answer_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "host/atomic_file.h"

namespace vartel {

namespace {

struct KeptAnswer {
  host::Filename file;
  std::string bytes;
};

// Another process may replace the file at any time: what this one downloaded stays here.
std::optional<KeptAnswer>& LastStored() {
  static std::optional<KeptAnswer> answer;
  return answer;
}

}  // namespace

host::Filename AnswerFile(host::String* problem) {
  if (problem) *problem = host::String();
  const host::Filename writable = host::HostFolder(host::kFolderWritable);
  // Without a writable folder the join would name a file in the current folder.
  if (writable.IsEmpty()) {
    if (problem) *problem = host::WritableFolderProblem();
    return host::Filename();
  }
  const host::Filename folder = writable + host::Filename("vartelv3");
  // Told here: every later failure would only follow from this one.
  if (!host::CreateFolder(folder) && problem) {
    const int err = errno;
    *problem = "cannot create " + folder.ToString() + ": " + host::String::FromUtf8(std::strerror(err));
  }
  return folder + host::Filename("vartelv3.tmp");
}

bool StoreAnswer(const host::Filename& answerFile, const AnswerDownload& download, std::string* reason) {
  KeptAnswer fresh{answerFile, std::string()};
  std::string& bytes = fresh.bytes;
  bool tried = false;
  bool downloaded = false;
  const auto write = [&](std::FILE* out, std::string*) {
    tried = true;
    downloaded = download(&bytes, reason);
    return downloaded && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  };
  std::string error;
  if (!host::ReplaceFile(answerFile.Path(), write, &error, host::TemporaryFile::kUnnamedWhereOffered,
                         host::OtherTarget::kReplace)) {
    // A failed download has given its own reason (none for a refusal, told by its status).
    if (!tried || downloaded) *reason = error;
    return false;
  }
  LastStored() = std::move(fresh);
  return true;
}

const std::string* StoredAnswer(const host::Filename& answerFile) {
  const std::optional<KeptAnswer>& kept = LastStored();
  return kept && kept->file == answerFile ? &kept->bytes : nullptr;
}

}  // namespace vartel
