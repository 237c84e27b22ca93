// The modal dialog in which the user picks one of several search results during a batch run.
#pragma once
#include "host/dialog.h"
#include "vartelv3/records/growable_array.h"

namespace vartel {

class MyDialogOSMFileInput : public host::GeDialog {
 public:
  MyDialogOSMFileInput() = default;
  ~MyDialogOSMFileInput() override;

  bool BuildLayout() override;
  bool SetInitialValues() override;
  bool HandleCommand(host::Int32 id, const host::Container& message) override;
  bool HandleMessage(const host::Container& message, host::Container& result) override;

  // Set by the batch run before the dialog opens.
  String city;
  String country;
  OsmPlaceArray results;
  // The selected place once the dialog has closed, whichever way it closed.
  String chosenName;
  String chosenLongitude;
  String chosenLatitude;
  host::Int32 chosenIndex = 0;

 private:
  void StoreChoice();
};

}  // namespace vartel
