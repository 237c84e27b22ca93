// Search service answers shaped as the service writes them, for the search client's tests.
#pragma once
#include <string>
#include <vector>

namespace vtest {

struct FixturePlace {
  std::string latitude;
  std::string longitude;
  std::string displayName;  // raw bytes, entities as the service escapes them
};

// A place name beyond ASCII as the service sends it, in UTF-8, and as it reads decoded:
// "Reykjavík, Höfuðborgarsvæðið, Ísland", 43 bytes and 36 characters.
extern const char kReykjavikUtf8[];
extern const char16_t kReykjavikChars[];

extern const char kAnswerDeclaration[];
extern const char kAnswerListOpen[];
extern const char kAnswerListClose[];

// One <place .../> record with the service's attributes in the service's order.
std::string PlaceRecord(const FixturePlace& place);
// Declaration, list element, every record on the third line, closing tag; lines end in LF.
std::string SearchAnswer(const std::vector<FixturePlace>& places);

}  // namespace vtest
