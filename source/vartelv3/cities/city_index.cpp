/*
 * Builds an open-addressed table of list positions, keyed by a hash of country and city and probed
 * linearly in a power-of-two size. A look-up compares the stored hash first and then the record's
 * names. Build runs Find on the partly filled table to skip repeated names, so the earliest record
 * of each pair is indexed.
 */
#include "vartelv3/cities/city_index.h"

namespace vartel {

namespace {

std::size_t HashOf(const String& country, const String& city) {
  const host::StringHash hash;
  const std::size_t h = hash(country);
  return h ^ (hash(city) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

bool Names(const CityRecord& record, const String& country, const String& city) {
  return record.country == country && record.city == city;
}

}  // namespace

void CityIndex::Build(const CityRecordArray& cities) {
  // Starting at 64 and doubling until at least twice the count keeps the table at most half full,
  // so every probe run ends at a free slot; for example, 100 records give 256 slots.
  std::size_t size = 64;
  while (size < 2 * static_cast<std::size_t>(cities.Count())) size *= 2;
  slots_.assign(size, Slot());
  indexedCount_ = cities.Count();
  for (Int64 i = 0; i < cities.Count(); ++i) {
    if (Find(cities, cities[i].country, cities[i].city) >= 0) continue;
    const std::size_t hash = HashOf(cities[i].country, cities[i].city);
    std::size_t at = hash & (slots_.size() - 1);
    while (slots_[at].position >= 0) at = (at + 1) & (slots_.size() - 1);
    slots_[at] = {hash, i};
  }
}

Int64 CityIndex::Find(const CityRecordArray& cities, const String& country, const String& city) const {
  if (slots_.empty()) return -1;
  const std::size_t hash = HashOf(country, city);
  // Names of the same hash sit further along the same run.
  for (std::size_t at = hash & (slots_.size() - 1); slots_[at].position >= 0; at = (at + 1) & (slots_.size() - 1)) {
    if (slots_[at].hash == hash && Names(cities[slots_[at].position], country, city)) return slots_[at].position;
  }
  return -1;
}

}  // namespace vartel
