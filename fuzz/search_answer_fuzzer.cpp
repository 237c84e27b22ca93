// The search service's answer file, read back as places and their degree texts.
#include "fuzz_support.h"
#include "vartelv3/geo/degree_text.h"
#include "vartelv3/records/records.h"
#include "vartelv3/search/answer_file.h"
#include "vartelv3/search/answer_parse.h"

using namespace vartel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vfuzz::StartModuleOnce();
  // The answer file of the host's writable folder, where the download puts it.
  vfuzz::WriteInput("vartelv3/vartelv3.tmp", data, size);
  OsmPlaceArray places;
  ParseOsmResult(places, "France", "Paris");
  for (Int64 i = 0; i < places.Count(); ++i) {
    DmsToDecimal(DecimalToDms(places[i].longitude));
    DmsToDecimal(DecimalToDms(places[i].latitude));
  }
  vfuzz::ForgetInput();
  return 0;
}
