/*
 * Shows the city and country a batch run searched for, together with its results in a combo box,
 * and records which result is selected when the dialog closes. The batch run sets city, country
 * and results before opening it. SetInitialValues turns those members into gadget values.
 * StoreChoice then turns the selected entry back into chosenIndex and the chosen texts, both on OK
 * and on the destroy message.
 */
#include "vartelv3/dialogs/search_choice_dialog.h"

#include "vartelv3/dialogs/dialog_layout.h"
#include "vartelv3/module/ids.h"

namespace vartel {

// The members go in reverse order of declaration: the chosen texts, the results, then the
// searched country and city, and the base dialog last.
MyDialogOSMFileInput::~MyDialogOSMFileInput() = default;

bool MyDialogOSMFileInput::BuildLayout() {
  SetTitle("File Input OSM Search");

  BeginGroup(IDC_OSM_GROUP_INPUT, kFlagsFill, 2, 0, "xxx", 0);
  AddStatic(IDC_OSM_LABEL_CITY, kFlagsLeft, 100, 0, "City", 0);
  AddStatic(IDC_OSM_CITY, kFlagsFill, 100, 0, "City", 0);
  AddStatic(IDC_OSM_LABEL_COUNTRY, kFlagsLeft, 100, 0, "Country", 0);
  AddStatic(IDC_OSM_COUNTRY, kFlagsFill, 100, 0, "Country", 0);
  EndGroup();

  AddSeparatorRow(*this);

  BeginGroup(IDC_OSM_GROUP_RESULTS, kFlagsFill, 2, 4, "ComboBox", 0);
  AddStatic(IDC_OSM_LABEL_RESULTS, kFlagsTopLeft, 100, 0, "Results", 0);
  AddCombo(IDC_OSM_RESULTS, kFlagsFill, 0, 0);
  // A placeholder entry; SetInitialValues clears it and lists the results.
  AddEntry(IDC_OSM_RESULTS, IDC_OSM_RESULT_FIRST, "");
  EndGroup();

  AddSeparatorRow(*this);

  AddStatic(IDC_OSM_ABOUT_LINE1, kFlagsTopLeft, 0, 0, "", 0);
  AddButton(IDC_OSM_OK, kFlagsCenter, 200, 40, "OK");
  return true;
}

bool MyDialogOSMFileInput::SetInitialValues() {
  SetString(IDC_OSM_CITY, city);
  SetString(IDC_OSM_COUNTRY, country);

  ClearEntries(IDC_OSM_RESULTS);
  // Entry IDC_OSM_RESULT_FIRST + i names results[i]; with no results, the box is left empty.
  for (Int64 i = 0; i < results.Count(); ++i) {
    AddEntry(IDC_OSM_RESULTS, IDC_OSM_RESULT_FIRST + static_cast<Int32>(i), results[i].displayName);
  }
  SetInt32(IDC_OSM_RESULTS, IDC_OSM_RESULT_FIRST);
  return true;
}

void MyDialogOSMFileInput::StoreChoice() {
  Int32 entry = 0;
  GetInt32(IDC_OSM_RESULTS, &entry);
  // chosenIndex is set even when it names no result; the chosen texts are then left as they were.
  chosenIndex = entry - IDC_OSM_RESULT_FIRST;
  if (!results.Contains(chosenIndex)) return;
  const OsmPlace& place = results[chosenIndex];
  chosenName = place.displayName;
  chosenLongitude = place.longitude;
  chosenLatitude = place.latitude;
}

bool MyDialogOSMFileInput::HandleCommand(Int32 id, const host::Container&) {
  if (id == IDC_OSM_OK) {
    StoreChoice();
    Close();
  }
  // Every command reports that it was handled.
  return true;
}

bool MyDialogOSMFileInput::HandleMessage(const host::Container& message, host::Container& result) {
  // The destroy message comes however the dialog closes, so the close box also takes the pick.
  if (message.Id() == host::kMessageDestroy) StoreChoice();
  return GeDialog::HandleMessage(message, result);
}

}  // namespace vartel
