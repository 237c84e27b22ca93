// Batch files for measuring the File Input run: random connections between listed cities.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct ListedCity {
  std::string country;
  std::string city;
  std::string longitude;
  std::string latitude;
};

// The records of a city list file ("continent,country,city,longitude,latitude" a line) up to
// its first empty line; throws std::runtime_error when it cannot be read.
std::vector<ListedCity> ReadCityList(const std::string& path);

// count connection lines "Country,City > Country,City" between cities drawn from the list
// with a fixed generator, CR LF line ends, a group header "[Group N]" before every 1,000.
// Only cities whose names a batch line carries unchanged are drawn.
std::string MakeBatch(const std::vector<ListedCity>& cities, std::int64_t count, std::uint32_t seed);

}  // namespace bench
