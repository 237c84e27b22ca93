/*
 * Keeps the first list position of each country and city pair in an unordered map. emplace leaves
 * an existing key alone, so later duplicates are dropped, and Find gives -1 for an unknown pair.
 */
#include "vartelv3/city_index.h"

std::size_t CityIndex::KeyHash::operator()(const Key& k) const {
  const std::size_t country = host::StringHash()(k.country);
  return country ^ (host::StringHash()(k.city) + 0x9e3779b97f4a7c15ULL + (country << 6) + (country >> 2));
}

void CityIndex::Build(const CityRecordArray& cities) {
  first_.clear();
  first_.reserve(static_cast<std::size_t>(cities.Count()));
  for (Int64 i = 0; i < cities.Count(); ++i) first_.emplace(Key{cities[i].country, cities[i].city}, i);
  indexedCount_ = cities.Count();
}

Int64 CityIndex::Find(const String& country, const String& city) const {
  const auto it = first_.find(Key{country, city});
  return it == first_.end() ? -1 : it->second;
}
