// The main dialog's From and To pickers: continent, country and city combo boxes, typed
// coordinates, and the place each side settles on.
#include "vartelv3/dialogs/main_dialog_side.h"
#include "vartelv3/geo/degree_text.h"

namespace vartel {

namespace {

// A range test on the IDs, so it holds for the continents only while their IDs lie between Africa
// and South America; Custom, the separator and OSM Search fall outside it.
bool IsContinent(Int32 entry) { return entry >= IDC_CONTINENT_AFRICA && entry <= IDC_CONTINENT_SOUTH_AMERICA; }

// Indexes the table by the entry's distance from IDC_CONTINENT_CUSTOM, so the table order must
// match the IDs: Africa's text is at IDC_CONTINENT_AFRICA - IDC_CONTINENT_CUSTOM.
const char* ContinentName(Int32 entry) { return kContinentEntries[entry - IDC_CONTINENT_CUSTOM].text; }

}  // namespace

// Each box ends with one entry, the blank one, selected; for a search side IsSpecified reads that
// selection as no place.
void MainDialog::BlankPickers(Side& side) {
  for (Int32 combo : {side.countryGadget, side.cityGadget}) {
    ClearEntries(combo);
    AddEntry(combo, IDC_BLANK_ENTRY, "   ");
    SetInt32(combo, IDC_BLANK_ENTRY);
  }
}

void MainDialog::PickContinent(Side& side) {
  Int32 entry = 0;
  GetInt32(side.continentGadget, &entry);
  // A search pick changes neither the enabled state of the gadgets nor side.continent here.
  if (entry == IDC_CONTINENT_OSM_SEARCH) {
    OnSearchPick(side);
    return;
  }
  const bool custom = entry == IDC_CONTINENT_CUSTOM;
  // Unknown values change nothing; the separator gets past this check and sets the enabled states,
  // but it touches neither the lists nor side.continent.
  if (!custom && !IsContinent(entry) && entry != IDC_CONTINENT_SEPARATOR) return;

  // Relies on the eight coordinate gadgets having consecutive IDs from latDeg to lonHemi; they can
  // be typed into only on Custom.
  for (Int32 id = side.latDeg; id <= side.lonHemi; ++id) SetEnabled(id, custom);
  SetEnabled(side.countryGadget, !custom);
  SetEnabled(side.cityGadget, !custom);
  if (custom) {
    BlankPickers(side);
    side.continent = "Custom";
  } else if (IsContinent(entry)) {
    // This text is what CollectCountries and FillCities compare each record's continent with.
    side.continent = ContinentName(entry);
    CollectCountries(side);
  }
}

// Rebuilds the country list of side.continent from the city records. `previous` skips a country
// only when it repeats the record just before, so names are merged only where records of one
// country are adjacent. For example, Europe records France, France, Germany give countries
// [France, Germany] with entries IDC_COUNTRY_FIRST and IDC_COUNTRY_FIRST + 1.
void MainDialog::CollectCountries(Side& side) {
  ClearEntries(side.countryGadget);
  String previous;
  FlushStrings(side.countries);
  side.cityList.Flush();
  for (Int64 i = 0; i < cities.Count(); ++i) {
    const CityRecord& record = cities[i];
    // A record without a country names nothing that could be picked.
    if (record.continent != side.continent || record.country.IsEmpty() || record.country == previous) continue;
    previous = record.country;
    // The entry goes in only with its list element, so entry 4000 + k stays element k.
    const Int32 k = static_cast<Int32>(side.countries.Count());
    if (AppendString(side.countries, record.country)) AddEntry(side.countryGadget, IDC_COUNTRY_FIRST + k, record.country);
  }
  // The first entry is selected even when no country was found.
  SetInt32(side.countryGadget, IDC_COUNTRY_FIRST);
  ClearEntries(side.cityGadget);
  if (side.countries.Count() > 0) {
    const String first = side.countries[0];
    FillCities(side, first);
  }
  // With no cities, the coordinate gadgets keep what they showed before.
  SetInt32(side.cityGadget, IDC_CITY_FIRST);
  if (side.cityList.Count() > 0) ShowCoordinates(side, side.cityList[0]);
}

// Only appends: each caller clears the city box and flushes cityList first. j is taken before the
// append, so entry IDC_CITY_FIRST + j names element j.
void MainDialog::FillCities(Side& side, const String& country) {
  for (Int64 i = 0; i < cities.Count(); ++i) {
    const CityRecord& record = cities[i];
    if (record.continent != side.continent || record.country != country) continue;
    const Int32 j = static_cast<Int32>(side.cityList.Count());
    if (AppendCityEntry(side.cityList, CityEntry(record.city, record.longitude, record.latitude))) {
      AddEntry(side.cityGadget, IDC_CITY_FIRST + j, record.city);
    }
  }
}

void MainDialog::PickCountry(Side& side) {
  Int32 value = 0;
  GetInt32(side.countryGadget, &value);
  // The widening to Int64 keeps the subtraction from overflowing. Any value whose index is not in
  // `countries` returns before the city box is touched.
  const Int64 index = static_cast<Int64>(value) - IDC_COUNTRY_FIRST;
  if (!side.countries.Contains(index)) return;
  const String country = side.countries[index];
  ClearEntries(side.cityGadget);
  side.cityList.Flush();
  FillCities(side, country);
  SetInt32(side.cityGadget, IDC_CITY_FIRST);
  if (side.cityList.Count() > 0) ShowCoordinates(side, side.cityList[0]);
}

void MainDialog::PickCity(Side& side) {
  Int32 value = 0;
  GetInt32(side.cityGadget, &value);
  const Int64 index = static_cast<Int64>(value) - IDC_CITY_FIRST;
  // An entry that names no element of cityList shows nothing.
  if (side.cityList.Contains(index)) ShowCoordinates(side, side.cityList[index]);
}

// The hemisphere comes from character 0 of each text: '+' gives N or E, and any other character
// gives S or W. For example, "+48:51:24" gives N with 48, 51 and 24.
void MainDialog::ShowCoordinates(Side& side, const CityEntry& entry) {
  SetInt32(side.latHemi, entry.latitude.At(0) == '+' ? IDC_HEMI_N : IDC_HEMI_S);
  SetInt32(side.lonHemi, entry.longitude.At(0) == '+' ? IDC_HEMI_E : IDC_HEMI_W);
  const DegreeParts latitude = SplitDegreeText(entry.latitude);
  const DegreeParts longitude = SplitDegreeText(entry.longitude);
  SetInt32(side.latDeg, latitude.degrees.ToInt32(), 0, 90, 1);
  SetInt32(side.latMin, latitude.minutes.ToInt32(), 0, 59, 1);
  SetInt32(side.latSec, latitude.seconds.ToInt32(), 0, 59, 1);
  SetInt32(side.lonDeg, longitude.degrees.ToInt32(), 0, 180, 1);
  SetInt32(side.lonMin, longitude.minutes.ToInt32(), 0, 59, 1);
  SetInt32(side.lonSec, longitude.seconds.ToInt32(), 0, 59, 1);
}

void MainDialog::SetFromCoordinates(CityEntry entry) {
  // A temporary view of the From members, used only so that ShowCoordinates can be reused.
  Side side = FromSide();
  ShowCoordinates(side, entry);
}

void MainDialog::SetToCoordinates(CityEntry entry) {
  Side side = ToSide();
  ShowCoordinates(side, entry);
}

// Builds signed "deg:min:sec" texts from the typed fields. For example, N 48 51 24 and W 2 21 3
// give the customName "+48:51:24 - -2:21:3". Only S and W give a "-".
void MainDialog::SettleTypedPlace(Side& side) {
  String latDeg, latMin, latSec, lonDeg, lonMin, lonSec;
  GetString(side.latDeg, &latDeg);
  GetString(side.latMin, &latMin);
  GetString(side.latSec, &latSec);
  GetString(side.lonDeg, &lonDeg);
  GetString(side.lonMin, &lonMin);
  GetString(side.lonSec, &lonSec);
  Int32 latHemi = 0, lonHemi = 0;
  GetInt32(side.latHemi, &latHemi);
  GetInt32(side.lonHemi, &lonHemi);

  side.country = "Custom ";
  const String latitude = String(latHemi == IDC_HEMI_S ? "-" : "+") + latDeg + ":" + latMin + ":" + latSec;
  const String longitude = String(lonHemi == IDC_HEMI_W ? "-" : "+") + lonDeg + ":" + lonMin + ":" + lonSec;
  side.customName = latitude + " - " + longitude;
  // Longitude is passed before latitude, as in every other CityEntry built here.
  side.entry = CityEntry(side.customName, longitude, latitude);
}

// A search side names no place while its search found none; a continent side names none
// while its boxes choose outside its lists, as after a continent that no city record
// carries. Drawing such a side would take whatever place it held before.
bool MainDialog::IsSpecified(Side& side) {
  Int32 continent = 0, country = 0, city = 0;
  GetInt32(side.continentGadget, &continent);
  GetInt32(side.countryGadget, &country);
  GetInt32(side.cityGadget, &city);
  // OnSearchPick blanks this box when a search is not accepted, so the blank entry means no place
  // was found.
  if (continent == IDC_CONTINENT_OSM_SEARCH) return country != IDC_BLANK_ENTRY;
  // Every value other than a search and the real continents counts as specified here.
  if (!IsContinent(continent)) return true;
  return side.countries.Contains(static_cast<Int64>(country) - IDC_COUNTRY_FIRST) &&
         side.cityList.Contains(static_cast<Int64>(city) - IDC_CITY_FIRST);
}

// Returns false only for the separator. A continent side copies the chosen city and country only
// when each index lies in its list; otherwise that field keeps its earlier value.
bool MainDialog::SettleSide(Side& side) {
  Int32 continent = 0;
  GetInt32(side.continentGadget, &continent);
  if (continent == IDC_CONTINENT_SEPARATOR) return false;
  if (continent == IDC_CONTINENT_CUSTOM) {
    SettleTypedPlace(side);
  } else if (IsContinent(continent)) {
    Int32 country = 0, city = 0;
    GetInt32(side.countryGadget, &country);
    GetInt32(side.cityGadget, &city);
    const Int64 cityIndex = static_cast<Int64>(city) - IDC_CITY_FIRST;
    const Int64 countryIndex = static_cast<Int64>(country) - IDC_COUNTRY_FIRST;
    if (side.cityList.Contains(cityIndex)) side.entry = side.cityList[cityIndex];
    if (side.countries.Contains(countryIndex)) side.country = side.countries[countryIndex];
  }
  // "OSM Search" keeps what the last accepted search stored.
  return true;
}

}  // namespace vartel
