// The continent entry "OSM Search": a place looked up on the search service becomes the
// side's place.
#include "vartelv3/dialogs/main_dialog_side.h"
#include "vartelv3/geo/degree_text.h"

namespace vartel {

void MainDialog::OnSearchPick(Side& side) {
  // Modal: returns once the search dialog has closed; its members then hold the outcome.
  osmDialog.Open(host::kDialogModal, DLG_OSM_SEARCH, -1, -1, 400, 200, 0);
  if (osmDialog.accepted == 0) {
    BlankPickers(side);
    return;
  }
  // The two entries' identifiers stand for no list element, so picking them again is ignored.
  ClearEntries(side.countryGadget);
  AddEntry(side.countryGadget, IDC_CITY_FIRST, osmDialog.country);
  SetInt32(side.countryGadget, IDC_CITY_FIRST);
  ClearEntries(side.cityGadget);
  AddEntry(side.cityGadget, IDC_COUNTRY_FIRST, osmDialog.city);
  SetInt32(side.cityGadget, IDC_COUNTRY_FIRST);

  side.entry = CityEntry(osmDialog.city, DecimalToDms(osmDialog.longitude), DecimalToDms(osmDialog.latitude));
  side.country = osmDialog.country;
  ShowCoordinates(side, side.entry);
}

}  // namespace vartel
