/*
 * Packs one half of the main dialog into a Side: the gadget numbers by value and the dialog's own
 * members by reference, so writing through a Side changes the dialog, and a Side must not outlive
 * it.
 */
#include "vartelv3/main_dialog_side.h"

MainDialog::Side MainDialog::FromSide() {
  return Side{IDC_FROM_CONTINENT, IDC_FROM_COUNTRY, IDC_FROM_CITY,    IDC_FROM_LAT_DEG, IDC_FROM_LAT_MIN,
              IDC_FROM_LAT_SEC,   IDC_FROM_LON_DEG, IDC_FROM_LON_MIN, IDC_FROM_LON_SEC, IDC_FROM_LAT_HEMI,
              IDC_FROM_LON_HEMI,  fromContinent,    fromCountries,    fromCities,       fromCountry,
              fromCustomName,     fromEntry,        "FROM not specified!"};
}

MainDialog::Side MainDialog::ToSide() {
  return Side{IDC_TO_CONTINENT, IDC_TO_COUNTRY, IDC_TO_CITY,    IDC_TO_LAT_DEG, IDC_TO_LAT_MIN,
              IDC_TO_LAT_SEC,   IDC_TO_LON_DEG, IDC_TO_LON_MIN, IDC_TO_LON_SEC, IDC_TO_LAT_HEMI,
              IDC_TO_LON_HEMI,  toContinent,    toCountries,    toCities,       toCountry,
              toCustomName,     toEntry,        "TO not specified!"};
}
