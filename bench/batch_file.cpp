/*
 * Turns a city list file into batch text of random connections for the benchmarks. ReadCityList
 * yields ListedCity records, and MakeBatch keeps only names a batch line carries unchanged, then
 * draws pairs with a std::mt19937 seeded by the caller. The same list, count and seed always give
 * the same text.
 */
#include "batch_file.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace bench {
namespace {

constexpr std::int64_t kConnectionsPerGroup = 1000;

// The run trims names and splits at the first ">" and ",": names that would change are left out.
bool CarriedUnchanged(const std::string& name) {
  if (name.empty() || name.find('>') != std::string::npos) return false;
  // Any byte up to space counts as blank here, so a leading tab or a trailing CR rejects a name
  // too.
  const auto blank = [](unsigned char c) { return c <= ' '; };
  return !blank(static_cast<unsigned char>(name.front())) && !blank(static_cast<unsigned char>(name.back()));
}

}  // namespace

std::vector<ListedCity> ReadCityList(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<ListedCity> cities;
  std::string line;
  // Reading stops at the end of the file or at the first empty line. The continent field is
  // dropped, and everything after the fourth comma, commas included, becomes the latitude.
  while (std::getline(in, line) && !line.empty()) {
    std::string fields[5];
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
      const std::size_t comma = line.find(',', start);
      if (comma == std::string::npos) throw std::runtime_error("a line without five fields in " + path);
      fields[i] = line.substr(start, comma - start);
      start = comma + 1;
    }
    fields[4] = line.substr(start);
    cities.push_back({fields[1], fields[2], fields[3], fields[4]});
  }
  return cities;
}

std::string MakeBatch(const std::vector<ListedCity>& cities, std::int64_t count, std::uint32_t seed) {
  std::vector<const ListedCity*> usable;
  for (const ListedCity& c : cities) {
    if (CarriedUnchanged(c.country) && CarriedUnchanged(c.city)) usable.push_back(&c);
  }
  if (usable.size() < 2) throw std::runtime_error("the city list has fewer than two usable cities");
  // mt19937 is the same everywhere; the modulo keeps the draw independent of the library.
  std::mt19937 draw(seed);
  const auto pick = [&]() { return usable[draw() % usable.size()]; };
  std::ostringstream out;
  for (std::int64_t i = 0; i < count; ++i) {
    // With 2,500 connections, the headers [Group 1], [Group 2] and [Group 3] come before
    // connections 0, 1,000 and 2,000.
    if (i % kConnectionsPerGroup == 0) out << "[Group " << i / kConnectionsPerGroup + 1 << "]\r\n";
    const ListedCity* from = pick();
    // The destination is drawn again while it is the same list entry as the source, which ends
    // because at least two usable entries exist.
    const ListedCity* to = pick();
    while (to == from) to = pick();
    out << from->country << ',' << from->city << " > " << to->country << ',' << to->city << "\r\n";
  }
  return out.str();
}

}  // namespace bench
