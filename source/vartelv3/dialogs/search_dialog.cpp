// The search dialog: type a country and a city, search, pick a result, OK.
#include "vartelv3/dialogs/search_dialog.h"

#include <climits>

#include "host/input.h"
#include "vartelv3/dialogs/dialog_layout.h"
#include "vartelv3/module/ids.h"
#include "vartelv3/search/answer_parse.h"
#include "vartelv3/search/search_request.h"

namespace vartel {

namespace {

void BuildInputPage(host::GeDialog& d) {
  d.BeginGroup(IDC_OSM_GROUP_MAIN, kFlagsTopLeft, 0, 10, "Input", 0);

  d.BeginGroup(IDC_OSM_GROUP_INPUT, kFlagsTopLeft, 2, 0, "Input", 0);
  d.AddStatic(IDC_OSM_LABEL_COUNTRY, kFlagsLeft, 100, 0, "Country", 0);
  d.AddEdit(IDC_OSM_COUNTRY, kFlagsFill, 100, 0, 0);
  d.AddStatic(IDC_OSM_LABEL_CITY, kFlagsLeft, 100, 0, "City", 0);
  d.AddEdit(IDC_OSM_CITY, kFlagsFill, 100, 0, 0);
  d.EndGroup();
  AddSeparatorRow(d);

  d.BeginGroup(IDC_OSM_GROUP_BUTTON, kFlagsFill, 1, 0, "Button", 0);
  d.AddButton(IDC_OSM_SEARCH, kFlagsCenter, 100, 0, "Search");
  d.EndGroup();
  AddSeparatorRow(d);

  d.BeginGroup(IDC_OSM_GROUP_RESULTS, kFlagsFill, 2, 4, "ComboBox", 0);
  d.AddStatic(IDC_OSM_LABEL_RESULTS, kFlagsTopLeft, 100, 0, "Results", 0);
  d.AddCombo(IDC_OSM_RESULTS, kFlagsFill, 0, 0);
  d.AddEntry(IDC_OSM_RESULTS, IDC_OSM_RESULT_FIRST, "");
  d.EndGroup();
  AddSeparatorRow(d);

  d.BeginGroup(IDC_OSM_GROUP_OKCANCEL, kFlagsTopLeft, 2, 0, "OKCANCEL", 0);
  d.AddButton(IDC_OSM_OK, kFlagsCenter, 0, 0, "OK");
  d.AddButton(IDC_OSM_CANCEL, kFlagsCenter, 0, 0, "Cancel");
  d.EndGroup();

  d.EndGroup();
}

void BuildAboutPage(host::GeDialog& d) {
  d.BeginGroup(IDC_OSM_GROUP_ABOUT, kFlagsFill, 1, 4, "About", 0);
  d.AddStatic(IDC_OSM_ABOUT_LINE1, kFlagsLeft, 0, 0, "Get VARTEL coordinates using OSM.", 0);
  d.AddStatic(IDC_OSM_ABOUT_LINE2, kFlagsLeft, 0, 0, "See https://www.openstreetmap.org", 0);
  d.EndGroup();
}

String TextOf(const host::GeDialog& d, Int32 id) {
  String text;
  d.GetString(id, &text);
  return text;
}

}  // namespace

// Members go in reverse order of declaration: the searched texts, the four texts, country
// first, then the results.
MyDialogOSM::~MyDialogOSM() = default;

bool MyDialogOSM::BuildLayout() {
  SetTitle("OSM Search");
  BeginTabGroup(IDC_OSM_OUTER_GROUP, kFlagsLeft, 0);
  BuildInputPage(*this);
  BuildAboutPage(*this);
  EndGroup();
  return true;
}

// Each opening starts with nothing listed and nothing accepted: OK stores only a place that
// this opening listed, and a close by the close box stores none.
bool MyDialogOSM::SetInitialValues() {
  FlushCityEntries(results);
  searchedCity = String();
  searchedCountry = String();
  accepted = 0;
  return true;
}

bool MyDialogOSM::HandleCommand(Int32 id, const host::Container& message) {
  const bool verbose = message.GetInt32(host::kQualifierKey) == VERBOSE_QUALIFIER;
  switch (id) {
    case IDC_OSM_SEARCH:
      Search(verbose);
      return true;
    case IDC_OSM_RESULTS:
      return true;  // the pick counts when OK is pressed
    case IDC_OSM_OK:
      Accept();
      return true;
    case IDC_OSM_CANCEL:
      Cancel();
      return false;
    default:
      return true;
  }
}

void MyDialogOSM::Search(bool verbose) {
  const String cityText = TextOf(*this, IDC_OSM_CITY);
  const String countryText = TextOf(*this, IDC_OSM_COUNTRY);
  // A failed download has told the user already; the list keeps what it showed.
  if (!DownloadOsmResult(BuildSearchQuery(cityText, countryText), verbose)) return;
  FlushCityEntries(results);
  searchedCity = cityText;
  searchedCountry = countryText;
  const bool found = ParseOsmResult(results, countryText, cityText);

  // The list shows only what OK can take: after a search that found nothing, no place.
  ClearEntries(IDC_OSM_RESULTS);
  if (!found) {
    AddEntry(IDC_OSM_RESULTS, IDC_OSM_RESULT_FIRST, "");
    SetInt32(IDC_OSM_RESULTS, IDC_OSM_RESULT_FIRST);
    return;
  }
  for (Int64 i = 0; i < results.Count() && i <= INT_MAX - IDC_OSM_RESULT_FIRST; ++i) {
    AddEntry(IDC_OSM_RESULTS, IDC_OSM_RESULT_FIRST + static_cast<Int32>(i), results[i].displayName);
  }
  SetInt32(IDC_OSM_RESULTS, IDC_OSM_RESULT_FIRST);
}

void MyDialogOSM::Accept() {
  Int32 entry = 0;
  GetInt32(IDC_OSM_RESULTS, &entry);
  const Int64 index = Int64{entry} - IDC_OSM_RESULT_FIRST;
  // OK with no place chosen (no search, nothing found, an entry of no result) accepts
  // nothing: the opener must not build a place from the texts of an earlier opening or from
  // none at all.
  const bool chosen = results.Contains(index);
  if (chosen) {
    city = searchedCity;
    country = searchedCountry;
    longitude = results[index].longitude;
    latitude = results[index].latitude;
  }
  Close();
  accepted = chosen ? 1 : 0;
}

void MyDialogOSM::Cancel() {
  FlushCityEntries(results);
  searchedCity = String();
  searchedCountry = String();
  longitude = String();
  latitude = String();
  city = String();
  country = String();
  Close();
  accepted = 0;
}

}  // namespace vartel
