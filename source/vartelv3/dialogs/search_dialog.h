// The modal dialog that looks a place up on the search service.
#pragma once
#include "host/dialog.h"
#include "vartelv3/records/growable_array.h"

namespace vartel {

class MyDialogOSM : public host::GeDialog {
 public:
  MyDialogOSM() = default;
  ~MyDialogOSM() override;

  bool BuildLayout() override;
  bool SetInitialValues() override;
  bool HandleCommand(Int32 id, const host::Container& message) override;

  OsmPlaceArray results;
  String city;
  String longitude;
  String latitude;
  String country;
  Int32 accepted = 0;  // 1 after OK on a place this opening listed; 0 after any other close

 private:
  // The texts that the search whose places `results` holds was sent with. OK stores these, not
  // the fields as they read by then, so that a place never comes with the names of a search
  // that failed or of texts typed afterwards.
  String searchedCity;
  String searchedCountry;

  void Search(bool verbose);
  void Accept();
  void Cancel();
};

}  // namespace vartel
