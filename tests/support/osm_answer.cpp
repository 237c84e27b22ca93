/*
 * Assembles search answers from fixed texts: PlaceRecord fills one record from a FixturePlace, and
 * SearchAnswer joins the records into the middle line between the constant declaration and list
 * tags.
 */
#include "support/osm_answer.h"

namespace vtest {

const char kReykjavikUtf8[] =
    "Reykjav\xC3\xADk, H\xC3\xB6" "fu\xC3\xB0" "borgarsv\xC3\xA6\xC3\xB0i\xC3\xB0, \xC3\x8Dsland";
const char16_t kReykjavikChars[] = u"Reykjav\u00EDk, H\u00F6fu\u00F0borgarsv\u00E6\u00F0i\u00F0, \u00CDsland";

const char kAnswerDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>";
const char kAnswerListOpen[] =
    "<searchresults timestamp='Mon, 03 Jun 24 10:12:44 +0000' attribution='Data \xC2\xA9 OpenStreetMap "
    "contributors, ODbL 1.0. http://osm.org/copyright' querystring='Paris, France' "
    "exclude_place_ids='88066702' more_url='https://nominatim.openstreetmap.org/search/'>";
const char kAnswerListClose[] = "</searchresults>";

std::string PlaceRecord(const FixturePlace& place) {
  // Every attribute but lat, lon and display_name is fixed, so all records share one place ID and
  // bounding box; the place fields go in unescaped.
  return "<place place_id='88066702' osm_type='relation' osm_id='7444' place_rank='12' address_rank='12' "
         "boundingbox=\"48.8155755,48.902156,2.224122,2.4697602\" lat='" +
         place.latitude + "' lon='" + place.longitude + "' display_name='" + place.displayName +
         "' class='boundary' type='administrative' importance='0.9'/>";
}

std::string SearchAnswer(const std::vector<FixturePlace>& places) {
  std::string records;
  for (const FixturePlace& place : places) records += PlaceRecord(place);
  // With no places the answer still has four lines, the third empty.
  return std::string(kAnswerDeclaration) + "\n" + kAnswerListOpen + "\n" + records + "\n" + kAnswerListClose + "\n";
}

}  // namespace vtest
