// The city list file "VARTEL_cities.txt" in the module's resource folder.
#include "common/plain_file_holder.h"
#include "common/resource_path.h"
#include "host/feedback.h"
#include "vartelv3/cities/text_lines.h"
#include "vartelv3/dialogs/main_dialog.h"

namespace vartel {

// Each loading that finds the file missing, empty or damaged says so once on the console;
// without the list the pickers stay empty and every File Input city goes to the search. A
// line of fewer than five fields is damaged and left out of the list. An empty line ends the
// list; the lines after it that hold anything are said, or they would be lost unseen.
bool MainDialog::LoadCities() {
  PlainFileHolder holder;
  host::PlainFile* file = holder.get();
  if (!file) return false;
  const host::Filename path = ResourcePath("VARTEL_cities.txt");
  if (!OpenTextFile(file, path, host::kFileRead, 0)) {
    host::ConsoleLine("Cannot read the city list " + path.ToString());
    return false;
  }
  Int64 lineNumber = 0;
  Int64 firstDamagedLine = 0;
  bool endedByEmptyLine = false;
  for (;;) {
    const Int64 lineStart = file->Position();
    const String line = ReadTextLine(file);
    if (line.IsEmpty()) {
      // A line feed read makes an empty line; the end of the file reads none.
      endedByEmptyLine = file->Position() > lineStart;
      break;
    }
    ++lineNumber;
    Int32 p1 = -1, p2 = -1, p3 = -1, p4 = -1;
    const bool hasFiveFields = line.Find(",", &p1, 0) && line.Find(",", &p2, p1 + 1) &&
                               line.Find(",", &p3, p2 + 1) && line.Find(",", &p4, p3 + 1);
    // Its fields would be pieces of other fields: such a line names no place to offer.
    if (!hasFiveFields) {
      if (firstDamagedLine == 0) firstDamagedLine = lineNumber;
      continue;
    }
    CityRecord record;
    record.continent = line.Sub(0, p1);
    record.country = line.Sub(p1 + 1, p2 - p1 - 1);
    record.city = line.Sub(p2 + 1, p3 - p2 - 1);
    record.longitude = line.Sub(p3 + 1, p4 - p3 - 1);
    record.latitude = line.From(p4 + 1);
    AppendCityRecord(cities, record);
  }
  if (firstDamagedLine > 0) {
    host::ConsoleLine("The city list " + path.ToString() + " is damaged at line " + String::FromInt(firstDamagedLine));
  }
  const Int64 unread = endedByEmptyLine ? CountFilledLines(file) : 0;
  if (unread > 0) {
    host::ConsoleLine("The city list " + path.ToString() + " ends at its empty line " +
                      String::FromInt(lineNumber + 1) + ": " + String::FromInt(unread) +
                      " lines after it were not read");
  } else if (lineNumber == 0) {
    host::ConsoleLine("The city list " + path.ToString() + " holds no city");
  }
  cityNameIndex.Build(cities);
  return true;
}

CityEntry MainDialog::FindCity(const String& country, const String& city) const {
  if (cityNameIndex.Covers(cities)) {
    const Int64 at = cityNameIndex.Find(cities, country, city);
    if (at < 0) return CityEntry();
    return CityEntry(cities[at].city, cities[at].longitude, cities[at].latitude);
  }
  // A list changed since it was loaded is walked as it stands.
  for (Int64 i = 0; i < cities.Count(); ++i) {
    const CityRecord& record = cities[i];
    if (record.country.Compare(country) == 0 && record.city.Compare(city) == 0) {
      return CityEntry(record.city, record.longitude, record.latitude);
    }
  }
  return CityEntry();
}

}  // namespace vartel
