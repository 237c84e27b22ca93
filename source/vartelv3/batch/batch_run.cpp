// The File Input batch run: builds group nulls, city markers and connections from a text file,
// one item a line, and writes a run log into the main dialog.
#include <utility>

#include "common/plain_file_holder.h"
#include "host/feedback.h"
#include "vartelv3/batch/search_answer_cache.h"
#include "vartelv3/cities/text_lines.h"
#include "vartelv3/dialogs/main_dialog.h"
#include "vartelv3/dialogs/search_choice_dialog.h"
#include "vartelv3/geo/degree_text.h"
#include "vartelv3/module/ids.h"
#include "vartelv3/scene/group_nulls.h"

namespace vartel {

namespace {

enum class LineKind { kConnection, kBlank, kGroupHeader, kCity };

// The tests decide in this order; the first that applies wins. A ">" at position 0 does not
// make a connection.
LineKind KindOf(const String& line, Int32* arrow) {
  if (line.Find(">", arrow, 0) && *arrow >= 1) return LineKind::kConnection;
  if (line.Length() <= 2) return LineKind::kBlank;
  if (line.At(0) == '[') return LineKind::kGroupHeader;
  return LineKind::kCity;
}

// The line without its last count characters. The log drops 1: the CR of a CR LF file, or
// the trailing blank of a connection log line. A group null's name drops 2 from "[name]" and
// its CR, so it keeps the "[" and loses the "]".
String WithoutLast(const String& line, Int32 count) { return line.Sub(0, line.Length() - count); }

struct PlaceName {
  String country;
  String city;
};

// "country,city" split at the first comma. A part without a comma has no country and is all
// city, so nothing outside the text is read.
PlaceName SplitPlace(const String& part) {
  Int32 comma = -1;
  if (!part.Find(",", &comma, 0)) return {String(), TrimBlanks(part)};
  return {TrimBlanks(part.Sub(0, comma)), TrimBlanks(part.From(comma + 1))};
}

}  // namespace

void MainDialog::AppendLog(const String& text) { runLog.Append(text); }

MainDialog::Lookup MainDialog::ResolvePlace(const String& country, const String& city, bool verbose,
                                            SearchAnswerCache& answers, CityEntry* place) {
  CityEntry listed = FindCity(country, city);
  if (!listed.name.IsEmpty()) {
    *place = std::move(listed);
    return Lookup::kFound;
  }

  runLog.Show();  // the user waits for the search with the line in view
  MyDialogOSMFileInput choice;
  const SearchAnswerCache::Outcome searched = answers.Search(country, city, verbose, choice.results);
  if (searched == SearchAnswerCache::Outcome::kFailed) return Lookup::kFailed;
  if (searched == SearchAnswerCache::Outcome::kNotFound || choice.results.Count() == 0) return Lookup::kNotFound;

  if (choice.results.Count() >= 2) {
    choice.city = city;
    choice.country = country;
    runLog.Show();
    // Without the dialog nobody chose: taking the first place silently would be a guess.
    if (!choice.Open(host::kDialogModal, DLG_OSM_FILE_INPUT, 200, 200, 400, 200, 0)) return Lookup::kNotFound;
  } else {
    const OsmPlace& only = choice.results[0];
    choice.chosenName = only.displayName;
    choice.chosenLongitude = only.longitude;
    choice.chosenLatitude = only.latitude;
  }

  for (Int64 i = 0; i < choice.results.Count(); ++i) {
    AppendLog((i == choice.chosenIndex ? "\n  *" : "\n   ") + choice.results[i].displayName);
  }
  if (!choice.results.Contains(choice.chosenIndex)) return Lookup::kNotFound;

  *place = CityEntry(city, DecimalToDms(choice.chosenLongitude), DecimalToDms(choice.chosenLatitude));
  return Lookup::kFound;
}

bool MainDialog::RunFileInput(const String& fileName, bool verbose) {
  PlainFileHolder holder;
  host::PlainFile* file = holder.get();
  if (!file) return false;
  const host::Filename path(fileName);
  if (!OpenTextFile(file, path, host::kFileRead, 0)) {
    // The log keeps its text: nothing of this run was read.
    host::ConsoleLine("Cannot read the batch file " + path.ToString() + ": " + file->ErrorReason());
    return false;
  }

  runLog.Start(this, IDC_INPUT_LOG, "File Input.\n");
  host::BaseObject* group = nullptr;  // none: the top of the document
  SearchAnswerCache answers;          // a place named again is not asked for again

  // One line: false when a search download failed, which ends the run. A place that no
  // search found builds nothing for its line.
  auto handleLine = [&](const String& line) {
    Int32 arrow = -1;
    switch (KindOf(line, &arrow)) {
      case LineKind::kGroupHeader:
        group = CreateGroupNull(WithoutLast(line, 2));
        AppendLog("\n" + WithoutLast(line, 1));
        return true;
      case LineKind::kBlank:
        AppendLog("\n");
        return true;
      case LineKind::kCity: {
        AppendLog("\n" + WithoutLast(line, 1));
        const PlaceName name = SplitPlace(line);
        CityEntry place;
        const Lookup found = ResolvePlace(name.country, name.city, verbose, answers, &place);
        if (found == Lookup::kFailed) return false;
        if (found == Lookup::kFound) PlaceCity(name.country, place, group);
        return true;
      }
      case LineKind::kConnection: {
        AppendLog("\n" + WithoutLast(line, 1));
        const PlaceName from = SplitPlace(line.Sub(0, arrow));
        const PlaceName to = SplitPlace(line.From(arrow + 1));
        CityEntry fromPlace;
        CityEntry toPlace;
        const Lookup fromFound = ResolvePlace(from.country, from.city, verbose, answers, &fromPlace);
        if (fromFound == Lookup::kFailed) return false;
        const Lookup toFound = ResolvePlace(to.country, to.city, verbose, answers, &toPlace);
        if (toFound == Lookup::kFailed) return false;
        Int32 sweepMode = 0;
        GetInt32(IDC_SWEEP_MODE, &sweepMode);
        if (fromFound == Lookup::kFound && toFound == Lookup::kFound) {
          DrawLine(from.country, fromPlace, to.country, toPlace, group, sweepMode);
        }
        return true;
      }
    }
    return true;
  };

  for (String line = ReadTextLine(file); !line.IsEmpty(); line = ReadTextLine(file)) {
    if (!handleLine(line)) {
      runLog.Show();
      host::ConsoleLine("Error OSM File Input.");
      return false;
    }
  }

  AppendLog("\n\nReady.");
  runLog.Show();
  return true;
}

}  // namespace vartel
