// Writes a batch file of random connections between listed cities:
//   vartel_make_batch CITY_LIST COUNT OUTPUT [SEED]
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>

#include "batch_file.h"

// Writes batch text from a city list to the output file, with the count and an optional seed (16
// by default) taken from the command line. A wrong argument count exits with 2; an unreadable
// list, an unparsable number or a failed write prints a message and exits with 1.
int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    std::cerr << "usage: vartel_make_batch CITY_LIST COUNT OUTPUT [SEED]\n";
    return 2;
  }
  try {
    const long long count = std::stoll(argv[2]);
    const unsigned long seed = argc == 5 ? std::stoul(argv[4]) : 16u;
    const std::string text = bench::MakeBatch(bench::ReadCityList(argv[1]), count, static_cast<std::uint32_t>(seed));
    std::ofstream out(argv[3], std::ios::binary);
    out << text;
    if (!out.flush()) {
      std::cerr << "cannot write " << argv[3] << "\n";
      return 1;
    }
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
