// The main dialog's command handling: which gadget's operation goes where.
#include "host/input.h"
#include "vartelv3/dialogs/main_dialog_side.h"

namespace vartel {

bool MainDialog::HandleCommand(Int32 id, const host::Container& message) {
  const bool verbose = message.GetInt32(host::kQualifierKey, 0) == VERBOSE_QUALIFIER;
  // The continent, countries and cities combo boxes of a side have consecutive IDs.
  const bool fromPicker = id >= IDC_FROM_CONTINENT && id <= IDC_FROM_CITY;
  const bool toPicker = id >= IDC_TO_CONTINENT && id <= IDC_TO_CITY;
  if (fromPicker || toPicker) {
    Side side = fromPicker ? FromSide() : ToSide();
    if (id == side.continentGadget) {
      PickContinent(side);
    } else if (id == side.countryGadget) {
      PickCountry(side);
    } else {
      PickCity(side);
    }
    return true;
  }
  switch (id) {
    case IDC_DRAW_LINE:
      OnDrawLine();
      break;
    case IDC_MENU_HELP:
      OnHelp();
      break;
    case IDC_SPLINE_SEARCH:
      OnCountrySearch();
      break;
    case IDC_INPUT_FILE:
      OnFileInput(verbose);
      break;
    default:
      break;
  }
  return true;
}

}  // namespace vartel
