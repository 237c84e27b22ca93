/*
 * Builds the From and To views: each binds one gadget set to references into that side's own
 * members, so writes through a Side land in the dialog.
 */
#include "vartelv3/dialogs/main_dialog_side.h"

namespace vartel {

MainDialog::Side MainDialog::FromSide() {
  return Side{kFromGadgets, fromContinent, fromCountries, fromCities, fromCountry,
              fromCustomName, fromEntry, "FROM not specified!"};
}

MainDialog::Side MainDialog::ToSide() {
  return Side{kToGadgets, toContinent, toCountries, toCities, toCountry, toCustomName, toEntry, "TO not specified!"};
}

}  // namespace vartel
