#include "vartelv3/batch/search_answer_cache.h"

#include <new>
#include <utility>

#include "vartelv3/search/answer_file.h"
#include "vartelv3/search/search_request.h"

namespace vartel {

bool SearchAnswerCache::Fetch(const host::String& query, bool verbose) {
  const std::string key = query.ToUtf8();
  const auto kept = answers_.find(key);
  if (kept != answers_.end() && RestoreOsmAnswer(kept->second)) return true;

  if (!DownloadOsmResult(query, verbose)) return false;
  // An answer that cannot be kept is fetched again next time.
  try {
    std::string answer;
    if (ReadOsmAnswer(&answer)) answers_[key] = std::move(answer);
  } catch (const std::bad_alloc&) {
  }
  return true;
}

}  // namespace vartel
