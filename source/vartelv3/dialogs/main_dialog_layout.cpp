// The main dialog's layout and the values it shows each time it opens.
#include <climits>

#include "host/dialog.h"
#include "vartelv3/dialogs/dialog_layout.h"
#include "vartelv3/dialogs/main_dialog_side.h"
#include "vartelv3/module/ids.h"

namespace vartel {

namespace {

constexpr host::UInt32 kTitledBorder = 0x8000000C;
constexpr host::Float kFloatLimit = 1e18;

// Entries are added in table order, each under its own id.
void AddContinentEntries(host::GeDialog& d, Int32 combo) {
  for (const ContinentEntry& e : kContinentEntries) d.AddEntry(combo, e.id, e.text);
}

// One coordinate row: label, degrees, minutes, seconds and the hemisphere box.
struct CoordinateRow {
  Int32 label;
  Int32 labelWidth;
  const char* text;
  // Gadget IDs for the degree, minute and second numbers and the hemisphere combo box.
  Int32 deg, min, sec, hemi;
  // Entry IDs of the hemisphere box's two choices, shown as firstText and secondText.
  Int32 firstHemi, secondHemi;
  const char* firstText;
  const char* secondText;
};

// Adds six gadgets in order: the label, three 30-wide number fields, then a 25-wide combo box
// holding exactly the two hemisphere entries.
void AddCoordinateRow(host::GeDialog& d, const CoordinateRow& row) {
  d.AddStatic(row.label, kFlagsTopLeft, row.labelWidth, 0, row.text, 0);
  for (const Int32 field : {row.deg, row.min, row.sec}) d.AddNumber(field, kFlagsTopLeft, 30, 0);
  d.AddCombo(row.hemi, kFlagsLeft, 25, 0);
  d.AddEntry(row.hemi, row.firstHemi, row.firstText);
  d.AddEntry(row.hemi, row.secondHemi, row.secondText);
}

// A "Lat/Lon" group: latitude row, then longitude row.
void AddLatLonRows(host::GeDialog& d, const SideGadgets& ids, Int32 latLabel, Int32 lonLabel) {
  // The latitude label is 145 wide and the longitude label 100. The N/S and E/W entry IDs are the
  // values SetSideDefaults selects.
  AddCoordinateRow(d, {latLabel, 145, "Latitude", ids.latDeg, ids.latMin, ids.latSec, ids.latHemi, IDC_HEMI_N,
                       IDC_HEMI_S, "N", "S"});
  AddCoordinateRow(d, {lonLabel, 100, "Longitude", ids.lonDeg, ids.lonMin, ids.lonSec, ids.lonHemi, IDC_HEMI_E,
                       IDC_HEMI_W, "E", "W"});
}

// Only the continent combo box is given entries here; the countries and cities boxes start empty.
void AddPickerRows(host::GeDialog& d, const SideGadgets& ids, Int32 continentLabel, Int32 countriesLabel,
                   Int32 citiesLabel) {
  d.AddStatic(continentLabel, kFlagsLeft, 145, 0, "Continent", 0);
  d.AddCombo(ids.continentGadget, kFlagsLeft, 160, 0);
  AddContinentEntries(d, ids.continentGadget);
  d.AddStatic(countriesLabel, kFlagsTopLeft, 145, 0, "Countries", 0);
  d.AddCombo(ids.countryGadget, kFlagsLeft, 160, 0);
  d.AddStatic(citiesLabel, kFlagsTopLeft, 145, 0, "Cities", 0);
  d.AddCombo(ids.cityGadget, kFlagsLeft, 160, 0);
}

// Every setting label shares the ID IDC_LABEL; only the number field has its own ID.
void AddSettingRow(host::GeDialog& d, const char* label, Int32 field) {
  d.AddStatic(IDC_LABEL, kFlagsTopLeft, 200, 0, label, 0);
  d.AddNumber(field, kFlagsTopLeft, 50, 0);
}

// The page holds, in order: the From pickers, its Lat/Lon rows, the To pickers, its Lat/Lon rows
// and the Draw Line button. The From labels all share IDC_LABEL, while the To side's labels and
// Lat/Lon group have IDs of their own.
void BuildFromToPage(host::GeDialog& d) {
  d.BeginGroup(IDC_GROUP_FROMTO, kFlagsFill, 0, 12, "From - To", 0);

  d.BeginGroup(1000, kFlagsFill, 2, 4, "From", 0);
  d.SetGroupBorder(kTitledBorder);
  AddPickerRows(d, kFromGadgets, IDC_LABEL, IDC_LABEL, IDC_LABEL);
  d.EndGroup();
  AddSeparatorRow(d);

  d.BeginGroup(1000, kFlagsFill, 5, 4, "Lat/Lon", 0);
  AddLatLonRows(d, kFromGadgets, IDC_LABEL, IDC_LABEL);
  d.EndGroup();

  d.BeginGroup(1000, kFlagsTopLeft, 2, 4, "To", 0);
  d.SetGroupBorder(kTitledBorder);
  AddPickerRows(d, kToGadgets, IDC_LABEL_TO_CONTINENT, IDC_LABEL_TO_COUNTRIES, IDC_LABEL_TO_CITIES);
  d.EndGroup();
  AddSeparatorRow(d);

  d.BeginGroup(IDC_GROUP_TO_LATLON, kFlagsFill, 5, 4, "Lat/Lon", 0);
  AddLatLonRows(d, kToGadgets, IDC_LABEL_TO_LATITUDE, IDC_LABEL_TO_LONGITUDE);
  d.EndGroup();
  AddSeparatorRow(d);

  d.BeginGroup(IDC_GROUP_BUTTON, kFlagsFill, 2, 4, "xxx", 0);
  d.SetGroupBorderSpace(10, 10, 10, 10);
  d.AddButton(IDC_DRAW_LINE, kFlagsCenter, 145, 0, "Draw Line");
  d.EndGroup();

  d.EndGroup();
}

// This takes MainDialog rather than GeDialog because it stores the link box's gadget pointer in
// cityObjectLink.
void BuildSettingsPage(MainDialog& d) {
  d.BeginGroup(IDC_GROUP_SETTINGS, kFlagsFill, 0, 12, "Settings", 0);

  d.BeginGroup(IDC_GROUP_PROJECTION, kFlagsFill, 2, 2, "xxx", 0);
  d.AddRadioGroup(IDC_PROJECTION, kFlagsRadio, 1, 0);
  d.AddEntry(IDC_PROJECTION, IDC_PROJECTION_GLOBE, "Globe projection");
  d.AddEntry(IDC_PROJECTION, IDC_PROJECTION_FLAT, "Flat Projection");
  d.EndGroup();
  AddSeparatorRow(d);

  d.BeginGroup(IDC_GROUP_SETTINGS_VALUES, kFlagsTopLeft, 2, 4, "xxx", 0);
  AddSettingRow(d, "Globe Radius", IDC_GLOBE_RADIUS);
  AddSettingRow(d, "Initial Mid Point Height", IDC_MID_POINT_HEIGHT);
  AddSettingRow(d, "Horizontal width", IDC_HORIZONTAL_WIDTH);
  AddSettingRow(d, "Vertical height", IDC_VERTICAL_HEIGHT);
  AddSettingRow(d, "Country Spline Extrude", IDC_SPLINE_EXTRUDE);
  d.EndGroup();
  AddSeparatorRow(d);

  d.BeginGroup(IDC_GROUP_SETTINGS_VALUES, kFlagsFill, 2, 8, "xxx", 0);
  d.AddStatic(IDC_GROUP_SEPARATOR, kFlagsLeft, 200, 0, "City Object", 0);
  // The kept pointer is what the dialog later reads the linked City Object through.
  d.cityObjectLink =
      d.AddCustomGadget(IDC_CITY_OBJECT_LINK, host::kCustomLinkBox, "", kFlagsFillAll, 0, 0, host::Container());
  d.AddStatic(IDC_LABEL, kFlagsLeft, 200, 0, "City Sphere Radius", 0);
  d.AddNumber(IDC_CITY_SPHERE_RADIUS, kFlagsLeft, 50, 0);
  d.AddRadioGroup(IDC_CITY_OBJECT_KIND, kFlagsRadio, 1, 0);
  d.AddEntry(IDC_CITY_OBJECT_KIND, IDC_CITY_OBJECT_SPHERE, "Default City Sphere");
  d.AddEntry(IDC_CITY_OBJECT_KIND, IDC_CITY_OBJECT_NULL, "Null Object");
  d.EndGroup();
  AddSeparatorRow(d);

  // One outer group holds two inner groups: the sweep radio choices, then the Sweep Radius row.
  d.BeginGroup(IDC_GROUP_SWEEP, kFlagsFill, 2, 2, "xxx", 0);
  d.BeginGroup(IDC_GROUP_SWEEP, kFlagsFill, 2, 2, "xxx", 0);
  d.AddRadioGroup(IDC_SWEEP_MODE, kFlagsRadio, 1, 0);
  d.AddEntry(IDC_SWEEP_MODE, IDC_SWEEP_NONE, "No Sweep");
  d.AddEntry(IDC_SWEEP_MODE, IDC_SWEEP_STANDARD, "Standard Sweep");
  d.AddEntry(IDC_SWEEP_MODE, IDC_SWEEP_VARTEL, "Vartel SweepObject");
  d.EndGroup();
  d.BeginGroup(IDC_GROUP_SWEEP, kFlagsFill, 2, 2, "xxx", 0);
  d.AddStatic(IDC_LABEL, kFlagsLeft, 150, 0, "Sweep Radius", 0);
  d.AddNumber(IDC_SWEEP_RADIUS, kFlagsLeft, 50, 0);
  d.EndGroup();
  d.EndGroup();

  d.EndGroup();
}

// This takes MainDialog so it can keep the filename gadget in fileInputGui. The multi-line log
// below is seeded by SetInitialValues.
void BuildFileInputPage(MainDialog& d) {
  d.BeginGroup(IDC_GROUP_FILE_INPUT, kFlagsFill, 1, 4, "File Input", 32);
  d.AddStatic(IDC_LABEL_INPUT_FILE, kFlagsTopLeft, 150, 0, "Select Input File:", 0);
  d.fileInputGui =
      d.AddCustomGadget(IDC_INPUT_FILE, host::kCustomFilename, "", kFlagsFill, 0, 0, host::Container());
  AddSeparatorRow(d);
  d.AddMultiLine(IDC_INPUT_LOG, kFlagsFillAll, 200, 16, 0);
  d.EndGroup();
}

// OnCountrySearch reads the edit field IDC_SPLINE_SEARCH_TEXT when the Search button fires.
void BuildCountrySplinesPage(host::GeDialog& d) {
  d.BeginGroup(IDC_GROUP_COUNTRY_SPLINES, kFlagsTopLeft, 2, 4, "Country Splines", 32);
  d.AddStatic(IDC_LABEL_SPLINE_SEARCH, kFlagsTopLeft, 90, 0, "Search criteria:", 0);
  d.AddEdit(IDC_SPLINE_SEARCH_TEXT, kFlagsFill, 0, 0, 0);
  d.BeginGroup(IDC_GROUP_BUTTON, kFlagsTopLeft, 1, 4, "xxx", 32);
  d.AddButton(IDC_SPLINE_SEARCH, kFlagsFill, 90, 0, "Search");
  d.EndGroup();
  d.EndGroup();
}

void BuildAboutPage(host::GeDialog& d) {
  d.BeginGroup(IDC_GROUP_ABOUT, kFlagsFill, 1, 4, "About", 32);
  d.AddStatic(IDC_ABOUT_LINE1, kFlagsLeft, 300, 0, "Vartel V3.0", 0);
  d.AddStatic(IDC_ABOUT_LINE2, kFlagsLeft, 300, 0, "Vartel developers", 0);
  d.AddStatic(IDC_ABOUT_LINE3, kFlagsLeft, 300, 0, "https://vartel.example.org", 0);
  d.AddStatic(IDC_ABOUT_LINE4, kFlagsLeft, 300, 0, "2026", 0);
  d.EndGroup();
}

void SetSideDefaults(host::GeDialog& d, const SideGadgets& ids) {
  // The continent box starts on the custom choice, with the country and city boxes disabled and
  // the coordinate gadgets enabled for typing.
  d.SetInt32(ids.continentGadget, IDC_CONTINENT_CUSTOM);
  d.SetEnabled(ids.countryGadget, false);
  d.SetEnabled(ids.cityGadget, false);
  // Enables every ID from latDeg through lonHemi, so the coordinate gadgets are expected to be
  // numbered consecutively in that range.
  for (Int32 id = ids.latDeg; id <= ids.lonHemi; ++id) d.SetEnabled(id, true);
  // Each number is reset to 0 with step 1. Degrees range over 0–90 for latitude and 0–180 for
  // longitude, and minutes and seconds over 0–59, so a fresh side reads 0°0'0" N, 0°0'0" E.
  d.SetInt32(ids.latDeg, 0, 0, 90, 1);
  d.SetInt32(ids.latMin, 0, 0, 59, 1);
  d.SetInt32(ids.latSec, 0, 0, 59, 1);
  d.SetInt32(ids.lonDeg, 0, 0, 180, 1);
  d.SetInt32(ids.lonMin, 0, 0, 59, 1);
  d.SetInt32(ids.lonSec, 0, 0, 59, 1);
  d.SetInt32(ids.latHemi, IDC_HEMI_N);
  d.SetInt32(ids.lonHemi, IDC_HEMI_E);
}

void SetFloatDefault(host::GeDialog& d, Int32 id, host::Float value) {
  // Every float setting gets the same range, ±1e18, a step of 1.0 and float formatting.
  d.SetFloat(id, value, -kFloatLimit, kFloatLimit, 1.0, host::kFormatFloat);
}

}  // namespace

bool MainDialog::BuildLayout() {
  // The Help menu is built before the tabs; its item sends IDC_MENU_HELP to HandleCommand.
  MenuClear();
  MenuBeginSub("Help");
  MenuAddItem(IDC_MENU_HELP, "Help");
  MenuEndSub();
  MenuDone();
  SetTitle("Vartel V3.0");

  // Each page is one group inside this tab group, in tab order: From - To, Settings, File Input,
  // Country Splines, About. The final EndGroup closes the tab group.
  BeginTabGroup(IDC_OUTER_GROUP, kFlagsFill, 0);
  BuildFromToPage(*this);
  BuildSettingsPage(*this);
  BuildFileInputPage(*this);
  BuildCountrySplinesPage(*this);
  BuildAboutPage(*this);
  EndGroup();
  return true;
}

bool MainDialog::SetInitialValues() {
  // The city list is loaded only while it is empty, so reopening keeps it, and an empty load is
  // retried on the next open.
  if (cities.Count() == 0) LoadCities();

  Side from = FromSide();
  Side to = ToSide();
  // Both sides are reset on every open, so coordinates typed earlier are not kept.
  SetSideDefaults(*this, from);
  SetSideDefaults(*this, to);
  BlankPickers(from);
  BlankPickers(to);

  // The globe radius is set as an integer; the other numeric settings use SetFloatDefault's
  // limits.
  SetInt32(IDC_GLOBE_RADIUS, 100);
  SetFloatDefault(*this, IDC_MID_POINT_HEIGHT, 10.0);
  SetFloatDefault(*this, IDC_CITY_SPHERE_RADIUS, 2.0);
  SetInt32(IDC_CITY_OBJECT_NULL, 1);
  SetInt32(IDC_SWEEP_MODE, IDC_SWEEP_NONE);
  SetInt32(IDC_PROJECTION_GLOBE, 1);
  SetFloatDefault(*this, IDC_HORIZONTAL_WIDTH, 1200.0);
  SetFloatDefault(*this, IDC_VERTICAL_HEIGHT, 600.0);
  // PlaceExtrude uses this value as the extrude movement along z and, divided by 100, as the grid
  // width: -2.0 gives -0.02, which is below 1, so the width becomes 1.
  SetFloatDefault(*this, IDC_SPLINE_EXTRUDE, -2.0);
  SetFloatDefault(*this, IDC_SWEEP_RADIUS, 1.0);

  // Each open replaces earlier run output with this header line.
  SetString(IDC_INPUT_LOG, "File Input:\n");
  return true;
}

}  // namespace vartel
