// The city list file, loaded by a newly opened main dialog and walked through its pickers
// as a user would: every continent, then countries and cities of each, then Draw Line
// between the last places of both sides.
#include <vector>

#include "fuzz_support.h"
#include "vartelv3/dialogs/main_dialog.h"
#include "vartelv3/dialogs/main_dialog_side.h"

using namespace vartel;

namespace {

// Enough entries to reach every branch, few enough to keep each input quick.
constexpr size_t kEntriesPerCombo = 8;

void Choose(MainDialog& dialog, Int32 combo, Int32 entry) {
  dialog.UserSet(combo, host::Value(entry));
  dialog.UserPress(combo);
}

std::vector<Int32> EntryIds(const MainDialog& dialog, Int32 combo) {
  std::vector<Int32> ids;
  const host::GadgetState* gadget = dialog.Gadget(combo);
  if (!gadget) return ids;
  for (const host::Entry& e : gadget->entries) {
    if (ids.size() == kEntriesPerCombo) break;
    ids.push_back(e.id);
  }
  return ids;
}

void WalkSide(MainDialog& dialog, const SideGadgets& side) {
  for (const ContinentEntry& continent : kContinentEntries) {
    if (continent.id == IDC_CONTINENT_OSM_SEARCH) continue;  // the search service is not here
    Choose(dialog, side.continentGadget, continent.id);
    for (Int32 country : EntryIds(dialog, side.countryGadget)) {
      Choose(dialog, side.countryGadget, country);
      for (Int32 city : EntryIds(dialog, side.cityGadget)) Choose(dialog, side.cityGadget, city);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vfuzz::StartModuleOnce();
  vfuzz::WriteInput("res/VARTEL_cities.txt", data, size);
  MainDialog dialog;
  dialog.Open(host::kDialogNonModal, 0, -1, -1, 400, 200, 0);
  WalkSide(dialog, kFromGadgets);
  WalkSide(dialog, kToGadgets);
  dialog.UserPress(IDC_DRAW_LINE);
  dialog.FindCity("France", "Paris");
  vfuzz::ForgetInput();
  return 0;
}
