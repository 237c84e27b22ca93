// The city list file "VARTEL_cities.txt" in the module's resource folder.
#include "host/kit.h"
#include "vartelv3/main_dialog.h"
#include "vartelv3/text_lines.h"

// Reads the resource list until the first empty line or the end of the file. Each line is split at
// its first four commas into continent, country, city, longitude and latitude, the record is
// appended, and the name index is then rebuilt over the whole list.
bool MainDialog::LoadCities() {
  host::PlainFile* file = host::PlainFile::Alloc();
  if (!file) return false;
  const host::Filename path = host::ModuleFolder() + host::Filename("res") + host::Filename("VARTEL_cities.txt");
  if (!OpenTextFile(file, path, host::kFileRead, 0)) {
    host::PlainFile::Free(file);
    return false;
  }
  // A line feed alone reads as empty and ends the loop, so no line after an empty line is read.
  for (String line = ReadTextLine(file); !line.IsEmpty(); line = ReadTextLine(file)) {
    Int32 p1 = -1, p2 = -1, p3 = -1, p4 = -1;
    line.Find(",", &p1, 0);
    line.Find(",", &p2, p1 + 1);
    line.Find(",", &p3, p2 + 1);
    line.Find(",", &p4, p3 + 1);
    CityRecord record;
    record.continent = line.Sub(0, p1);
    record.country = line.Sub(p1 + 1, p2 - p1 - 1);
    record.city = line.Sub(p2 + 1, p3 - p2 - 1);
    record.longitude = line.Sub(p3 + 1, p4 - p3 - 1);
    record.latitude = line.From(p4 + 1);
    AppendCityRecord(cities, record);
  }
  file->Close();
  host::PlainFile::Free(file);
  // The index is built after the appends, so Covers matches the count; FindCity walks the list
  // whenever the count differs.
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
