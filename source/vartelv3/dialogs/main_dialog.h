// The module's main window.
#pragma once
#include "host/dialog.h"
#include "vartelv3/batch/run_log.h"
#include "vartelv3/cities/city_index.h"
#include "vartelv3/dialogs/search_dialog.h"
#include "vartelv3/records/growable_array.h"
#include "vartelv3/scene/scene_settings.h"

namespace vartel {

class SearchAnswerCache;

class MainDialog : public host::GeDialog {
 public:
  MainDialog() = default;
  ~MainDialog() override = default;

  bool BuildLayout() override;
  bool SetInitialValues() override;
  bool HandleCommand(Int32 id, const host::Container& message) override;

  // The city list.
  bool LoadCities();
  CityEntry FindCity(const String& country, const String& city) const;

  // The settings the scene builders take, read from the gadgets.
  SceneSettings ReadSceneSettings();
  // The marker kind only: the linked "City Object", else the sphere or null choice.
  void ReadCityObjectSettings(SceneSettings* settings);

  // Builders with the dialog's settings.
  void CreateCityObject(const String& country, const CityEntry& entry, host::Float globeRadius,
                        host::Float cityRadius, host::BaseObject* parent, bool globe, host::Float halfWidth,
                        host::Float halfHeight);
  bool PlaceCity(const String& country, const CityEntry& entry, host::BaseObject* parent);
  bool DrawLine(const String& fromCountryName, const CityEntry& fromPlace, const String& toCountryName,
                const CityEntry& toPlace, host::BaseObject* parent, Int32 sweepMode);

  // Shows a place's coordinates in a side's gadgets.
  void SetFromCoordinates(CityEntry entry);
  void SetToCoordinates(CityEntry entry);

  // Builds what the batch file fileName lists; false when it cannot be opened (said on the
  // console, the run log untouched), when there is no memory for its file object, or when a
  // search download fails.
  bool RunFileInput(const String& fileName, bool verbose);

  host::CustomGadget* cityObjectLink = nullptr;
  host::CustomGadget* fileInputGui = nullptr;
  MyDialogOSM osmDialog;
  String fromCountry;
  String fromCustomName;
  String toCountry;
  String toCustomName;
  CityRecordArray cities;
  CityIndex cityNameIndex;  // built by LoadCities
  StringArray fromCountries;
  CityEntryArray fromCities;
  String fromContinent;
  StringArray toCountries;
  CityEntryArray toCities;
  String toContinent;
  CityEntry fromEntry;
  CityEntry toEntry;

 private:
  struct Side;
  Side FromSide();
  Side ToSide();
  void PickContinent(Side& side);
  void CollectCountries(Side& side);
  void PickCountry(Side& side);
  void PickCity(Side& side);
  void FillCities(Side& side, const String& country);
  void BlankPickers(Side& side);
  void ShowCoordinates(Side& side, const CityEntry& entry);
  bool IsSpecified(Side& side);
  bool SettleSide(Side& side);
  void SettleTypedPlace(Side& side);
  void OnDrawLine();
  void OnSearchPick(Side& side);
  void OnHelp();
  void OnCountrySearch();
  void OnFileInput(bool verbose);
  // A place of the batch file: from the city list, else from the search service.
  enum class Lookup { kFound, kNotFound, kFailed };
  Lookup ResolvePlace(const String& country, const String& city, bool verbose, SearchAnswerCache& answers,
                      CityEntry* place);
  void AppendLog(const String& text);
  RunLog runLog;
};

}  // namespace vartel
