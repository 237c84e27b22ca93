// The two sides of the main dialog, From and To, seen through one shape so that each step
// is written once.
#pragma once
#include "vartelv3/dialogs/main_dialog.h"
#include "vartelv3/module/ids.h"

namespace vartel {

// The gadgets of one side. The eight coordinate gadgets have consecutive IDs, latDeg first
// and lonHemi last.
struct SideGadgets {
  Int32 continentGadget, countryGadget, cityGadget;
  Int32 latDeg, latMin, latSec, lonDeg, lonMin, lonSec, latHemi, lonHemi;
};

constexpr SideGadgets kFromGadgets = {IDC_FROM_CONTINENT, IDC_FROM_COUNTRY,  IDC_FROM_CITY,    IDC_FROM_LAT_DEG,
                                      IDC_FROM_LAT_MIN,   IDC_FROM_LAT_SEC,  IDC_FROM_LON_DEG, IDC_FROM_LON_MIN,
                                      IDC_FROM_LON_SEC,   IDC_FROM_LAT_HEMI, IDC_FROM_LON_HEMI};
constexpr SideGadgets kToGadgets = {IDC_TO_CONTINENT, IDC_TO_COUNTRY,  IDC_TO_CITY,    IDC_TO_LAT_DEG,
                                    IDC_TO_LAT_MIN,   IDC_TO_LAT_SEC,  IDC_TO_LON_DEG, IDC_TO_LON_MIN,
                                    IDC_TO_LON_SEC,   IDC_TO_LAT_HEMI, IDC_TO_LON_HEMI};

// The entries of both continent combo boxes, in order from IDC_CONTINENT_CUSTOM; the pickers
// match city records against these texts.
struct ContinentEntry {
  Int32 id;
  const char* text;
};
inline constexpr ContinentEntry kContinentEntries[] = {
    {IDC_CONTINENT_CUSTOM, "Custom"},
    {IDC_CONTINENT_AFRICA, "Africa"},
    {IDC_CONTINENT_ASIA, "Asia"},
    {IDC_CONTINENT_CENTRAL_AMERICA, "Central America"},
    {IDC_CONTINENT_EUROPE, "Europe"},
    {IDC_CONTINENT_NORTH_AMERICA, "North America"},
    {IDC_CONTINENT_OCEANIA, "Oceania"},
    {IDC_CONTINENT_SOUTH_AMERICA, "South America"},
    {IDC_CONTINENT_SEPARATOR, "---------------"},
    {IDC_CONTINENT_OSM_SEARCH, "OSM Search"},
};

struct MainDialog::Side : SideGadgets {
  String& continent;
  StringArray& countries;
  CityEntryArray& cityList;
  String& country;
  String& customName;
  CityEntry& entry;
  const char* notSpecified;
};

}  // namespace vartel
