// The search service's answers kept for one File Input run, so that a place that the run
// names on several lines is asked for once.
#pragma once
#include <map>
#include <string>

#include "host/string.h"

namespace vartel {

class SearchAnswerCache {
 public:
  // Leaves the answer for query in the answer file and answers as DownloadOsmResult does:
  // the answer kept from this cache's earlier request for the same query, else a new request,
  // whose answer is kept only when the request succeeded.
  bool Fetch(const host::String& query, bool verbose);

 private:
  std::map<std::string, std::string> answers_;  // query as UTF-8 -> answer file bytes
};

}  // namespace vartel
