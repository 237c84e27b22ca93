// The country outline file: the input's first line is the search text, the rest the file.
// Each search builds its extrude flat and around a globe.
#include <algorithm>

#include "fuzz_support.h"
#include "vartelv3/scene/country_outlines.h"
#include "vartelv3/scene/outline_file.h"

using namespace vartel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vfuzz::StartModuleOnce();
  const uint8_t* end = data + size;
  const uint8_t* lineEnd = std::find(data, end, '\n');
  const String searchText = String::FromBytes(reinterpret_cast<const char*>(data), lineEnd - data);
  const uint8_t* file = lineEnd == end ? end : lineEnd + 1;
  vfuzz::WriteInput("res/VARTEL_init.out", file, static_cast<size_t>(end - file));
  for (bool flat : {true, false}) LoadCountrySpline(searchText, 100.0, flat, 10.0, 400.0, 200.0);
  vfuzz::ForgetInput();
  return 0;
}
