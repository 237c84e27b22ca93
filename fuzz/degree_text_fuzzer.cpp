// Degree texts, four a input (one a line: longitude and latitude of two places): converted
// both ways, measured as a connection, and shown in the main dialog's coordinate fields.
#include <vector>

#include "fuzz_support.h"
#include "vartelv3/dialogs/main_dialog.h"
#include "vartelv3/geo/degree_text.h"
#include "vartelv3/geo/globe_point.h"
#include "vartelv3/geo/great_circle.h"

using namespace vartel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vfuzz::StartModuleOnce();
  static MainDialog* dialog = [] {
    auto* d = new MainDialog();
    d->Open(host::kDialogNonModal, 0, -1, -1, 400, 200, 0);
    return d;
  }();

  std::vector<String> texts(4);
  size_t line = 0;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      if (++line == texts.size()) break;
      continue;
    }
    texts[line].AppendChar(data[i]);
  }

  Float decimals[4];
  for (int i = 0; i < 4; ++i) {
    SplitDegreeText(texts[i]);
    IsDegreeText(texts[i]);
    decimals[i] = DmsToDecimal(texts[i]);
    DmsToDecimal(DecimalToDms(texts[i]));
  }
  FloatArray latitudes;
  FloatArray longitudes;
  const Float distance = DistanceAndMidpoint(decimals[0], decimals[1], decimals[2], decimals[3], latitudes, longitudes);
  MidPointHeight(10.0, distance);
  LatLonToPoint(decimals[1], decimals[0], 100.0);

  dialog->SetFromCoordinates(CityEntry("From", texts[0], texts[1]));
  dialog->SetToCoordinates(CityEntry("To", DecimalToDms(texts[2]), DecimalToDms(texts[3])));
  return 0;
}
