// Finds a city of the list by country and city name without walking the list.
#pragma once
#include <unordered_map>

#include "vartelv3/records/growable_array.h"

namespace vartel {

class CityIndex {
 public:
  // Indexes every record of cities; the first of equal names wins, as a walk in file order finds it.
  void Build(const CityRecordArray& cities);
  // Whether the index still describes cities (it does until the list changes without a new build).
  bool Covers(const CityRecordArray& cities) const { return indexedCount_ == cities.Count(); }
  // The position in cities of the first record with both names, or -1.
  Int64 Find(const CityRecordArray& cities, const String& country, const String& city) const;

 private:
  // Positions by a hash of both names: a look-up makes no copy of the names.
  std::unordered_multimap<std::size_t, Int64> first_;
  Int64 indexedCount_ = -1;
};

}  // namespace vartel
