// The two sides of the main dialog, From and To, seen through one shape so that each step
// is written once.
#pragma once
#include "vartelv3/ids.h"
#include "vartelv3/main_dialog.h"

struct MainDialog::Side {
  Int32 continentGadget, countryGadget, cityGadget;
  Int32 latDeg, latMin, latSec, lonDeg, lonMin, lonSec, latHemi, lonHemi;
  String& continent;
  StringArray& countries;
  CityEntryArray& cityList;
  String& country;
  String& customName;
  CityEntry& entry;
  const char* notSpecified;
};
