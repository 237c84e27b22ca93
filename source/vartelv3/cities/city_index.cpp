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
  first_.clear();
  first_.reserve(static_cast<std::size_t>(cities.Count()));
  indexedCount_ = cities.Count();
  for (Int64 i = 0; i < cities.Count(); ++i) {
    if (Find(cities, cities[i].country, cities[i].city) < 0)
      first_.emplace(HashOf(cities[i].country, cities[i].city), i);
  }
}

Int64 CityIndex::Find(const CityRecordArray& cities, const String& country, const String& city) const {
  const auto range = first_.equal_range(HashOf(country, city));
  for (auto it = range.first; it != range.second; ++it) {
    if (Names(cities[it->second], country, city)) return it->second;
  }
  return -1;
}

}  // namespace vartel
