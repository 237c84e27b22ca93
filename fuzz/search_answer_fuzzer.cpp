// The search service's answer, read as places and their degree texts.
#include <string>

#include "fuzz_support.h"
#include "vartelv3/geo/degree_text.h"
#include "vartelv3/records/records.h"
#include "vartelv3/search/answer_parse.h"

using namespace vartel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vfuzz::StartModuleOnce();
  OsmPlaceArray places;
  ParseOsmAnswer(std::string(reinterpret_cast<const char*>(data), size), places, "France", "Paris");
  for (Int64 i = 0; i < places.Count(); ++i) {
    // Each parsed place's degree texts are converted to DMS and back, and the results are
    // discarded, so only a crash or an abort counts.
    DmsToDecimal(DecimalToDms(places[i].longitude));
    DmsToDecimal(DecimalToDms(places[i].latitude));
  }
  // Clears dialogs, the document and host events so that the next input starts from nothing.
  vfuzz::ForgetInput();
  return 0;
}
