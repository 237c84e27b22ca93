// The places that the search service found for one File Input run, so that a place that the
// run names on several lines is asked for once. Only the places are kept, as parsed, not the
// answers: the run's memory follows the places, not the bytes a server sends.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "host/string.h"
#include "vartelv3/records/growable_array.h"

namespace vartel {

class SearchAnswerCache {
 public:
  enum class Outcome { kFailed, kNotFound, kFound };

  // The places that a search for country and city finds, in results, as DownloadOsmResult and
  // then ParseOsmResult give them, messages included: kFailed when the download failed,
  // kNotFound when the answer offered no place. The same texts searched again get the kept
  // outcome without a request (a not-found message again, but no console line); a failed
  // request is not kept.
  Outcome Search(const host::String& country, const host::String& city, bool verbose, OsmPlaceArray& results);

  // The bytes of what is kept: the queries, the places' texts and their records.
  host::Int64 KeptBytes() const;

 private:
  struct Kept {
    bool found = false;
    std::vector<OsmPlace> places;
  };
  void Keep(const std::string& key, bool found, const OsmPlaceArray& results);

  std::map<std::string, Kept> answers_;  // query as UTF-8 -> what its search found
};

}  // namespace vartel
