// Finds a city of the list by country and city name without walking the list.
#pragma once
#include <cstddef>
#include <vector>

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
  // Positions by a hash of both names in one open-addressed table: a look-up makes no copy of
  // the names and touches one run of slots.
  struct Slot {
    std::size_t hash = 0;
    Int64 position = -1;  // -1: free
  };
  std::vector<Slot> slots_;  // a power of two long, at most half full
  Int64 indexedCount_ = -1;
};

}  // namespace vartel
