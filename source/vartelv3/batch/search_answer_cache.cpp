/*
 * Caches each search's parsed places under its query as UTF-8. Search either replays a kept answer
 * into results or downloads and parses a new one, and Keep then copies the parsed places. A failed
 * download returns before Keep, so the next search asks again. KeptBytes sums what the map holds.
 */
#include "vartelv3/batch/search_answer_cache.h"

#include <new>
#include <utility>

#include "vartelv3/search/answer_parse.h"
#include "vartelv3/search/search_request.h"

namespace vartel {

namespace {

// Each character counts as one char16_t: a 10-character text gives 20 bytes.
host::Int64 TextBytes(const host::String& text) { return host::Int64{text.Length()} * sizeof(char16_t); }

}  // namespace

SearchAnswerCache::Outcome SearchAnswerCache::Search(const host::String& country, const host::String& city,
                                                     bool verbose, OsmPlaceArray& results) {
  const host::String query = BuildSearchQuery(city, country);
  const std::string key = query.ToUtf8();
  const auto kept = answers_.find(key);
  if (kept != answers_.end()) {
    // The results are flushed first so that only the kept places remain in them.
    FlushCityEntries(results);
    for (const OsmPlace& place : kept->second.places) AppendCityEntry(results, place);
    // A kept not-found answer repeats the not-found message on each replay.
    if (!kept->second.found) ShowNotFound(country, city);
    return kept->second.found ? Outcome::kFound : Outcome::kNotFound;
  }

  if (!DownloadOsmResult(query, verbose)) return Outcome::kFailed;
  const bool found = ParseOsmResult(results, country, city);
  Keep(key, found, results);
  return found ? Outcome::kFound : Outcome::kNotFound;
}

void SearchAnswerCache::Keep(const std::string& key, bool found, const OsmPlaceArray& results) {
  // What cannot be kept is asked for again next time.
  try {
    Kept entry{found, {}};
    entry.places.reserve(static_cast<size_t>(results.Count()));
    for (host::Int64 i = 0; i < results.Count(); ++i) entry.places.push_back(results[i]);
    answers_.emplace(key, std::move(entry));
  } catch (const std::bad_alloc&) {
  }
}

host::Int64 SearchAnswerCache::KeptBytes() const {
  host::Int64 bytes = 0;
  for (const auto& [key, kept] : answers_) {
    // Each entry counts its key's bytes and one Kept record; the map's nodes and the vector's
    // spare capacity are not counted.
    bytes += static_cast<host::Int64>(key.size() + sizeof(Kept));
    for (const OsmPlace& place : kept.places) {
      bytes += static_cast<host::Int64>(sizeof(OsmPlace)) + TextBytes(place.displayName) + TextBytes(place.longitude) +
               TextBytes(place.latitude);
    }
  }
  return bytes;
}

}  // namespace vartel
