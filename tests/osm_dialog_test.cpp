// The search dialog driven as a user would, against a local fixture server, and the main
// dialog's "OSM Search" continent entry that opens it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/dialog.h"
#include "host/feedback.h"
#include "support/fixture_http_server.h"
#include "support/host_process.h"
#include "support/layout_text.h"
#include "support/module_fixture.h"
#include "support/osm_answer.h"
#include "support/scene_text.h"
#include "support/search_settings.h"
#include "vartelv3/dialogs/main_dialog_side.h"
#include "vartelv3/dialogs/search_dialog.h"
#include "vartelv3/module/ids.h"

using namespace vartel;

using host::String;
using vtest::FixturePlace;

namespace {

using Entries = std::vector<std::pair<Int32, std::string>>;

// Each place is latitude, longitude, then display name, as the fixture server answers them. The
// second place's numbers (33.6617962, -95.555513) differ from the first place's, so the stored
// coordinates show which list entry OK took.
const std::vector<FixturePlace> kParisPlaces = {
    {"48.8566", "2.3522", "Paris, \xC3\x8Ele-de-France, France"},
    {"33.6617962", "-95.555513", "Paris, Lamar County, Texas, United States"},
    {"-21.4", "-47.6", "Paris, S\xC3\xA3o Paulo, Brasil"},
};
// This is the result list the dialog should show after searching kParisPlaces. Entry ids count up
// from IDC_OSM_RESULT_FIRST in the answer's order, and each entry's text is the place's display
// name.
const Entries kParisEntries = {{IDC_OSM_RESULT_FIRST, kParisPlaces[0].displayName},
                               {IDC_OSM_RESULT_FIRST + 1, kParisPlaces[1].displayName},
                               {IDC_OSM_RESULT_FIRST + 2, kParisPlaces[2].displayName}};
// The message compared exactly whenever the server's answer is not a success, including the space
// before the line break. ServeFailure produces it with status 500.
const char kDownloadError[] = "Error downloading OSM result! \n(Internet Connection?)";

// A combo box's entries, texts written as UTF-8, the encoding of the answer.
Entries EntriesOf(const host::GeDialog& d, Int32 combo) {
  Entries out;
  for (const host::Entry& e : d.Gadget(combo)->entries) out.emplace_back(e.id, e.text.ToUtf8());
  return out;
}

// A failed read is recorded as a non-fatal failure tagged with the gadget id and yields 0. The
// caller's own comparison then fails as well, instead of passing on a leftover value.
Int32 ValueOf(const host::GeDialog& d, Int32 id) {
  Int32 value = 0;
  EXPECT_TRUE(d.GetInt32(id, &value)) << id;
  return value;
}

// Fills country, then city, as a user would. An ASSERT in a void helper only returns from the
// helper, so the calling test keeps running after a failed set and reports its later expectations
// too.
void Type(host::GeDialog& d, const char* country, const char* city) {
  ASSERT_TRUE(d.UserSet(IDC_OSM_COUNTRY, String(country)));
  ASSERT_TRUE(d.UserSet(IDC_OSM_CITY, String(city)));
}

// Each test gets its own fixture server. SetUp points the module's searches at it and serves the
// three Paris places by default. TearDown forgets the search settings, so no later test keeps this
// server's URL.
class OsmDialogTest : public vtest::ModuleTest {
 protected:
  void SetUp() override {
    vtest::ModuleTest::SetUp();
    vtest::UseLocalSearch(server.BaseUrl());
    // The default answer. Tests that need another answer call ServeAnswer or ServeFailure again,
    // and the later registration for "/search" is the one the next search gets.
    ServeAnswer(kParisPlaces);
  }
  void TearDown() override {
    // Undoes UseLocalSearch before the base teardown, in the reverse of the order SetUp used.
    vtest::ForgetSearchSettings();
    vtest::ModuleTest::TearDown();
  }

  void ServeAnswer(const std::vector<FixturePlace>& places) {
    server.Serve("/search", {200, vtest::SearchAnswer(places), {}, false});
  }
  // A 500 status with a text body. The dialog then reports kDownloadError and keeps the list and
  // results of any earlier search.
  void ServeFailure() { server.Serve("/search", {500, "overloaded", {}, false}); }

  // The search dialog object held by the main dialog. Its accepted flag and stored texts outlive
  // each opening, which is what the ExpectStored checks read after the dialog has closed.
  MyDialogOSM& Osm() { return Main().osmDialog; }

  // Opens the search dialog modally and runs the script while it is open; a dialog the
  // script leaves open is then closed by its close box.
  void RunSearchDialog(const std::function<void(host::GeDialog&)>& script) {
    SetSearchScript(script);
    // Open returns only after the modal handler has run the script. Position -1, -1 and size 400
    // by 200 are the values that the main dialog's own opening is checked against in the
    // AcceptedPlaceBecomesTheSidesPlace test.
    EXPECT_TRUE(Osm().Open(host::kDialogModal, DLG_OSM_SEARCH, -1, -1, 400, 200, 0));
    // Clears the handler so that a modal dialog opened later in the test is not driven by a script
    // whose captured references belong to this call.
    host::dialogs::SetModalHandler(nullptr);
  }
  void SetSearchScript(const std::function<void(host::GeDialog&)>& script) {
    // The handler is called for every modal dialog. The id check runs the script only on the
    // search dialog and leaves any other modal dialog unscripted.
    host::dialogs::SetModalHandler([script](host::GeDialog& d) {
      if (d.DialogId() == DLG_OSM_SEARCH) script(d);
    });
  }
  // One opening: type, search, pick the entry, OK.
  void SearchAndAccept(const char* country, const char* city, Int32 pick) {
    RunSearchDialog([&](host::GeDialog& d) {
      Type(d, country, city);
      d.UserPress(IDC_OSM_SEARCH);
      // A pick only makes sense after the search has filled the list with one entry per place.
      // Before a search the list holds only IDC_OSM_RESULT_FIRST.
      ASSERT_TRUE(d.UserSet(IDC_OSM_RESULTS, pick));
      EXPECT_TRUE(d.UserPress(IDC_OSM_OK));
    });
  }

  // The arguments are city, country, then longitude before latitude, which is the reverse of the
  // FixturePlace order. For example, the second Paris place is checked as "-95.555513",
  // "33.6617962".
  void ExpectStored(Int32 accepted, const char* city, const char* country, const char* longitude,
                    const char* latitude) {
    EXPECT_EQ(Osm().accepted, accepted);
    EXPECT_EQ(Osm().city.ToLatin1(), city);
    EXPECT_EQ(Osm().country.ToLatin1(), country);
    EXPECT_EQ(Osm().longitude.ToLatin1(), longitude);
    EXPECT_EQ(Osm().latitude.ToLatin1(), latitude);
  }

  // Constructed with the fixture, before SetUp, and destroyed after TearDown. Its request log
  // therefore covers every search made in one test.
  vtest::FixtureHttpServer server;
};

// ---- Layout ----

TEST_F(OsmDialogTest, LayoutHoldsTheInputAndAboutPages) {
  std::string tree;
  // The layout text is taken while the dialog is open but compared after it closes, which keeps
  // the long expected string outside the script.
  RunSearchDialog([&](host::GeDialog& d) {
    EXPECT_EQ(d.Title().ToUtf8(), "OSM Search");
    tree = vtest::LayoutText(d.Layout());
    // Initial values: empty fields, the list with its one empty entry.
    EXPECT_TRUE(d.UserPress(IDC_OSM_LABEL_RESULTS));  // any other gadget: nothing happens
    EXPECT_EQ(d.Gadget(IDC_OSM_COUNTRY)->value, host::Value(String()));
    EXPECT_EQ(d.Gadget(IDC_OSM_CITY)->value, host::Value(String()));
    // Before any search the result list holds one entry, IDC_OSM_RESULT_FIRST with empty text. A
    // later test chooses exactly this entry on a fresh opening to show that it names no place.
    EXPECT_EQ(EntriesOf(d, IDC_OSM_RESULTS), (Entries{{IDC_OSM_RESULT_FIRST, ""}}));
  });
  // Indentation is nesting: the Input and About pages sit under the tab group. The gadget ids
  // printed here (211003, 211001, 211004, 211005, 211006, 212004) are the numbers that the
  // host-process tests below set and press.
  const std::string expected =
      "tab-group 10001 \"\" f8 c0 r0 g0 w0 h0 b0\n"
      "  group 1000 \"Input\" f24 c0 r10 g0 w0 h0 b0\n"
      "    group 1011 \"Input\" f24 c2 r0 g0 w0 h0 b0\n"
      "      static 1004 \"Country\" f8 c0 r0 g0 w100 h0 b0\n"
      "      edit 211003 \"\" f56 c0 r0 g0 w100 h0 b0\n"
      "      static 1003 \"City\" f8 c0 r0 g0 w100 h0 b0\n"
      "      edit 211001 \"\" f56 c0 r0 g0 w100 h0 b0\n"
      "    group 1001 \"Seperator\" f56 c1 r0 g0 w0 h0 b0\n"
      "      separator 0 \"\" f56 c0 r0 g0 w80 h0 b0\n"
      "    group 1013 \"Button\" f56 c1 r0 g0 w0 h0 b0\n"
      "      button 211004 \"Search\" f3 c0 r0 g0 w100 h0 b0\n"
      "    group 1001 \"Seperator\" f56 c1 r0 g0 w0 h0 b0\n"
      "      separator 0 \"\" f56 c0 r0 g0 w80 h0 b0\n"
      "    group 1021 \"ComboBox\" f56 c2 r4 g0 w0 h0 b0\n"
      "      static 1018 \"Results\" f24 c0 r0 g0 w100 h0 b0\n"
      "      combo 212004 \"\" f56 c0 r0 g0 w0 h0 b0\n"
      "    group 1001 \"Seperator\" f56 c1 r0 g0 w0 h0 b0\n"
      "      separator 0 \"\" f56 c0 r0 g0 w80 h0 b0\n"
      "    group 1016 \"OKCANCEL\" f24 c2 r0 g0 w0 h0 b0\n"
      "      button 211005 \"OK\" f3 c0 r0 g0 w0 h0 b0\n"
      "      button 211006 \"Cancel\" f3 c0 r0 g0 w0 h0 b0\n"
      "  group 1031 \"About\" f56 c1 r4 g0 w0 h0 b0\n"
      "    static 1041 \"Get VARTEL coordinates using OSM.\" f8 c0 r0 g0 w0 h0 b0\n"
      "    static 1042 \"See https://www.openstreetmap.org\" f8 c0 r0 g0 w0 h0 b0\n";
  EXPECT_EQ(tree, expected);
}

// ---- Search and OK ----

TEST_F(OsmDialogTest, SearchListsThePlacesAndOkTakesTheSelectedOne) {
  RunSearchDialog([&](host::GeDialog& d) {
    Type(d, "France", "Paris");
    EXPECT_TRUE(d.UserPress(IDC_OSM_SEARCH));
    // The search filled the list in answer order, with the first place selected.
    EXPECT_EQ(EntriesOf(d, IDC_OSM_RESULTS), kParisEntries);
    EXPECT_EQ(ValueOf(d, IDC_OSM_RESULTS), IDC_OSM_RESULT_FIRST);
    EXPECT_TRUE(d.UserPress(IDC_OSM_RESULTS));  // a pick alone stores nothing
    EXPECT_EQ(Osm().accepted, 0);

    // Chooses the Texas place, so OK must store its own numbers rather than the first entry's.
    ASSERT_TRUE(d.UserSet(IDC_OSM_RESULTS, IDC_OSM_RESULT_FIRST + 1));
    EXPECT_TRUE(d.UserPress(IDC_OSM_OK));
    // OK closes the dialog by itself; the script does not need the close box.
    EXPECT_FALSE(d.IsOpen());
  });
  // City and country are the typed search texts "Paris" and "France", not parts of the chosen
  // display name.
  ExpectStored(1, "Paris", "France", "-95.555513", "33.6617962");
  // After OK the dialog still holds all three places of the search.
  EXPECT_EQ(Osm().results.Count(), 3);
  ASSERT_EQ(server.Requests().size(), 1u);
  // One Search press sends one request. Its query carries format=xml, then city, then country, in
  // that order.
  EXPECT_EQ(server.Requests()[0].query, "format=xml&city=Paris&country=France");
}

TEST_F(OsmDialogTest, ListShowsTheDisplayNamesDecoded) {
  ServeAnswer({{"64.1466", "-21.9426", vtest::kReykjavikUtf8},
               {"1", "2", "Bad \xE9 byte"}});
  RunSearchDialog([&](host::GeDialog& d) {
    Type(d, "Iceland", "Reykjavik");
    d.UserPress(IDC_OSM_SEARCH);
    const std::vector<host::Entry>& entries = d.Gadget(IDC_OSM_RESULTS)->entries;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, String(vtest::kReykjavikChars));
    EXPECT_EQ(entries[1].text, String(u"Bad \uFFFD byte"));
    // OK without a pick takes the selected first entry, so Reykjavik is stored under the typed
    // ASCII names.
    d.UserPress(IDC_OSM_OK);
  });
  ExpectStored(1, "Reykjavik", "Iceland", "-21.9426", "64.1466");
}

// OK pairs the chosen place with the texts its search was sent with, whatever the fields hold
// by then and whatever became of a later search.
TEST_F(OsmDialogTest, OkStoresThePlaceWithTheTextsOfTheSearchThatListedIt) {
  // Changes the served answer before searching again, so the second search in the same opening
  // lists Lima.
  const auto searchLima = [this](host::GeDialog& d) {
    ServeAnswer({{"-12.0464", "-77.0428", "Lima, Per\xC3\xBA"}});
    Type(d, "Peru", "Lima");
    d.UserPress(IDC_OSM_SEARCH);
  };
  // In each case a Paris search is followed by afterParis. The case then names what OK must store
  // and how many search requests the opening sent. The third case shows that retyping Paris after
  // the Lima search still stores Lima under Peru.
  const struct {
    const char* name;
    std::function<void(host::GeDialog&)> afterParis;
    std::vector<const char*> stored;  // city, country, longitude, latitude
    std::size_t requests;
  } cases[] = {
      {"fields retyped without a search",
       [](host::GeDialog& d) { Type(d, "Frankreich", "Lyon"); },
       {"Paris", "France", "2.3522", "48.8566"},
       1},
      {"a later search found another place", searchLima, {"Lima", "Peru", "-77.0428", "-12.0464"}, 2},
      {"a later search found another place, then the fields were retyped",
       [&](host::GeDialog& d) {
         searchLima(d);
         Type(d, "France", "Paris");
       },
       {"Lima", "Peru", "-77.0428", "-12.0464"},
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Serves Paris again on every pass, because the Lima cases leave Lima as the served answer.
    ServeAnswer(kParisPlaces);
    // The server's request log grows across the passes, so each case counts only the requests made
    // since it began.
    const std::size_t before = server.Requests().size();
    RunSearchDialog([&](host::GeDialog& d) {
      Type(d, "France", "Paris");
      d.UserPress(IDC_OSM_SEARCH);
      c.afterParis(d);
      EXPECT_TRUE(d.UserPress(IDC_OSM_OK));
    });
    ExpectStored(1, c.stored[0], c.stored[1], c.stored[2], c.stored[3]);
    EXPECT_EQ(server.Requests().size() - before, c.requests);
  }
}

TEST_F(OsmDialogTest, OkWithoutAChosenPlaceStoresAndAcceptsNothing) {
  RunSearchDialog([&](host::GeDialog& d) {
    Type(d, "France", "Paris");
    // OK before any search still closes the dialog, but it accepts nothing and stores no text.
    EXPECT_TRUE(d.UserPress(IDC_OSM_OK));
    EXPECT_FALSE(d.IsOpen());
  });
  ExpectStored(0, "", "", "", "");

  // The third place, whose latitude is -21.4 and longitude is -47.6.
  SearchAndAccept("France", "Paris", IDC_OSM_RESULT_FIRST + 2);
  ExpectStored(1, "Paris", "France", "-47.6", "-21.4");

  // A new opening lists nothing: its empty entry, even chosen, names no place of the last
  // opening's search.
  RunSearchDialog([&](host::GeDialog& d) {
    Type(d, "Italia", "Roma");
    ASSERT_TRUE(d.UserSet(IDC_OSM_RESULTS, IDC_OSM_RESULT_FIRST));
    EXPECT_TRUE(d.UserPress(IDC_OSM_OK));
  });
  // The new opening's OK resets accepted to 0 and empties the results, yet the texts of the
  // earlier accepted place stay in their fields, unlike after Cancel.
  ExpectStored(0, "Paris", "France", "-47.6", "-21.4");
  EXPECT_EQ(Osm().results.Count(), 0);
}

TEST_F(OsmDialogTest, CancelEmptiesEverything) {
  SearchAndAccept("France", "Paris", IDC_OSM_RESULT_FIRST);
  RunSearchDialog([&](host::GeDialog& d) {
    Type(d, "France", "Paris");
    d.UserPress(IDC_OSM_SEARCH);
    // Cancel is the one press here whose UserPress returns false. The dialog still ends up closed.
    EXPECT_FALSE(d.UserPress(IDC_OSM_CANCEL));
    EXPECT_FALSE(d.IsOpen());
  });
  // Cancel also clears the texts that the opening before had stored with OK.
  ExpectStored(0, "", "", "", "");
  EXPECT_EQ(Osm().results.Count(), 0);
}

// The close box accepts nothing, also after an earlier opening's OK and after a search that
// listed places.
TEST_F(OsmDialogTest, CloseBoxAcceptsNothing) {
  // The script only types, so RunSearchDialog shuts the dialog by its close box.
  RunSearchDialog([&](host::GeDialog& d) { Type(d, "France", "Paris"); });
  ExpectStored(0, "", "", "", "");

  // Two ways to reach the close box: after mere typing, and after a search whose third place was
  // chosen but not accepted.
  const std::function<void(host::GeDialog&)> closings[] = {
      [](host::GeDialog& d) { Type(d, "Italia", "Roma"); },
      [](host::GeDialog& d) {
        Type(d, "France", "Paris");
        d.UserPress(IDC_OSM_SEARCH);
        ASSERT_TRUE(d.UserSet(IDC_OSM_RESULTS, IDC_OSM_RESULT_FIRST + 2));
      },
  };
  for (const auto& beforeClosing : closings) {
    // Each pass first accepts the Texas place, so the closing that follows has an earlier
    // acceptance it could wrongly keep.
    SearchAndAccept("France", "Paris", IDC_OSM_RESULT_FIRST + 1);
    RunSearchDialog([&](host::GeDialog& d) {
      beforeClosing(d);
      EXPECT_TRUE(d.UserClose());
    });
    // accepted drops to 0, but the Texas texts remain stored from the earlier OK. The close box
    // resets the flag without clearing the fields, unlike Cancel.
    ExpectStored(0, "Paris", "France", "-95.555513", "33.6617962");
  }
}

// ---- Searches that fail ----

// The list shows only what OK can take: after a search that found nothing, no place.
TEST_F(OsmDialogTest, SecondSearchFindingNothingEmptiesResultsAndTheList) {
  RunSearchDialog([&](host::GeDialog& d) {
    Type(d, "France", "Paris");
    d.UserPress(IDC_OSM_SEARCH);
    ASSERT_TRUE(d.UserSet(IDC_OSM_RESULTS, IDC_OSM_RESULT_FIRST + 1));
    // An answer with no places. It replaces the Paris answer for the next request.
    ServeAnswer({});
    Type(d, "France", "Nowhere");
    EXPECT_TRUE(d.UserPress(IDC_OSM_SEARCH));
    // The not-found message names the typed country and city of the failed search.
    EXPECT_EQ(Messages(), std::vector<std::string>{"Country - City not found: France - Nowhere"});
    EXPECT_EQ(EntriesOf(d, IDC_OSM_RESULTS), (Entries{{IDC_OSM_RESULT_FIRST, ""}}));
    Int32 selected = 0;
    EXPECT_TRUE(d.GetInt32(IDC_OSM_RESULTS, &selected));
    // The selection returns to the single empty entry, not to the second Paris entry chosen
    // before.
    EXPECT_EQ(selected, IDC_OSM_RESULT_FIRST);
    EXPECT_EQ(Osm().results.Count(), 0);
    EXPECT_TRUE(d.UserPress(IDC_OSM_OK));
  });
  ExpectStored(0, "", "", "", "");
}

// The list still shows the earlier search's places, so OK takes the selected one with the names
// that found it, not with the names whose search failed.
TEST_F(OsmDialogTest, SecondSearchWhoseDownloadFailsKeepsResultsAndList) {
  RunSearchDialog([&](host::GeDialog& d) {
    Type(d, "France", "Paris");
    d.UserPress(IDC_OSM_SEARCH);
    // The chosen third place (-21.4, -47.6) is what OK must still store after the failed search.
    ASSERT_TRUE(d.UserSet(IDC_OSM_RESULTS, IDC_OSM_RESULT_FIRST + 2));
    ServeFailure();
    Type(d, "Peru", "Lima");
    EXPECT_TRUE(d.UserPress(IDC_OSM_SEARCH));
    // A failed download reports only the download message. The not-found message does not also
    // appear.
    EXPECT_EQ(Messages(), std::vector<std::string>{kDownloadError});
    EXPECT_EQ(EntriesOf(d, IDC_OSM_RESULTS), kParisEntries);
    EXPECT_EQ(Osm().results.Count(), 3);
    EXPECT_TRUE(d.UserPress(IDC_OSM_OK));
  });
  ExpectStored(1, "Paris", "France", "-47.6", "-21.4");
}

TEST_F(OsmDialogTest, SearchIsVerboseOnlyWithQualifierThree) {
  // Spaces in the typed texts appear as %20 in the request address the console echoes.
  const std::string address = server.BaseUrl() + "/search?format=xml&city=New%20York&country=United%20States";
  for (Int32 qualifier : {0, 1, 3}) {
    SCOPED_TRACE(qualifier);
    RunSearchDialog([&](host::GeDialog& d) {
      Type(d, "United States", "New York");
      // Clears earlier events so that the console shows only what this Search press printed.
      host::ClearEvents();
      d.UserPress(IDC_OSM_SEARCH, qualifier);
    });
    const std::vector<std::string> lines = {"urlstring: " + address, "Download ok"};
    // The qualifier passed with the press decides the logging. Only 3 prints the address line and
    // "Download ok"; 0 and 1 print nothing.
    EXPECT_EQ(Console(), qualifier == 3 ? lines : std::vector<std::string>{});
  }
}

// ---- The main dialog's "OSM Search" entry ----

std::map<Int32, bool> EnabledStates(const host::GeDialog& d) {
  // Enabled flags of every gadget in the From and To id ranges, from continent to longitude
  // hemisphere. Tests compare a snapshot taken before a search pick with one taken after it.
  std::map<Int32, bool> states;
  for (Int32 id = IDC_FROM_CONTINENT; id <= IDC_FROM_LON_HEMI; ++id) states[id] = d.Gadget(id)->enabled;
  for (Int32 id = IDC_TO_CONTINENT; id <= IDC_TO_LON_HEMI; ++id) states[id] = d.Gadget(id)->enabled;
  return states;
}

// Uses a Paris answer with a negative longitude, so the main dialog must show the W hemisphere,
// which kParisPlaces never produces.
class SearchPickTest : public OsmDialogTest {
 protected:
  void SetUp() override {
    OsmDialogTest::SetUp();
    ServeAnswer({{"48.8566", "-2.3522", "Paris, \xC3\x8Ele-de-France, France"}});
  }

  // Chooses "OSM Search" on a side while the script drives the search dialog.
  void PickSearch(MainDialog& main, const SideGadgets& side, const std::function<void(host::GeDialog&)>& script) {
    // The script runs when choosing the search entry in the side's continent box opens the search
    // dialog. The handler is cleared afterwards, as in RunSearchDialog.
    SetSearchScript(script);
    ASSERT_TRUE(main.UserSet(side.continentGadget, IDC_CONTINENT_OSM_SEARCH));
    EXPECT_TRUE(main.UserPress(side.continentGadget));
    host::dialogs::SetModalHandler(nullptr);
  }

  // OK without an explicit pick takes the selected first entry, the only place served by this
  // fixture.
  static void SearchParisAndAccept(host::GeDialog& d) {
    Type(d, "France", "Paris");
    d.UserPress(IDC_OSM_SEARCH);
    d.UserPress(IDC_OSM_OK);
  }

  // The fields show truncated degrees, minutes and seconds. For latitude 48.8566: 0.8566*60 =
  // 51.396 gives 51, and 0.396*60 = 23.76 gives 23. Longitude -2.3522 gives 2, 21, 7, with W taken
  // from the minus sign.
  static void ExpectParis(const MainDialog& main, const SideGadgets& side) {
    EXPECT_EQ(EntriesOf(main, side.countryGadget), (Entries{{IDC_CITY_FIRST, "France"}}));
    EXPECT_EQ(ValueOf(main, side.countryGadget), IDC_CITY_FIRST);
    EXPECT_EQ(EntriesOf(main, side.cityGadget), (Entries{{IDC_COUNTRY_FIRST, "Paris"}}));
    EXPECT_EQ(ValueOf(main, side.cityGadget), IDC_COUNTRY_FIRST);
    const std::vector<Int32> shown = {ValueOf(main, side.latDeg),  ValueOf(main, side.latMin),
                                      ValueOf(main, side.latSec),  ValueOf(main, side.latHemi),
                                      ValueOf(main, side.lonDeg),  ValueOf(main, side.lonMin),
                                      ValueOf(main, side.lonSec),  ValueOf(main, side.lonHemi)};
    EXPECT_EQ(shown, (std::vector<Int32>{48, 51, 23, IDC_HEMI_N, 2, 21, 7, IDC_HEMI_W}));
  }

  // A side left without a place shows, in both boxes, a single blank entry of three spaces with
  // IDC_BLANK_ENTRY selected.
  static void ExpectBlank(const MainDialog& main, const SideGadgets& side) {
    for (Int32 combo : {side.countryGadget, side.cityGadget}) {
      EXPECT_EQ(EntriesOf(main, combo), (Entries{{IDC_BLANK_ENTRY, "   "}}));
      EXPECT_EQ(ValueOf(main, combo), IDC_BLANK_ENTRY);
    }
  }
};

TEST_F(SearchPickTest, AcceptedPlaceBecomesTheSidesPlace) {
  MainDialog& main = OpenMain();
  // Taken before the pick, to show that accepting a search place enables or disables nothing.
  const std::map<Int32, bool> enabled = EnabledStates(main);
  PickSearch(main, kFromGadgets, SearchParisAndAccept);

  ExpectParis(main, kFromGadgets);
  EXPECT_EQ(main.fromCountry.ToLatin1(), "France");
  EXPECT_EQ(main.fromEntry.name.ToLatin1(), "Paris");
  // The side stores sign, degrees, minutes and seconds separated by colons: 48.8566 becomes
  // "+48:51:23" and -2.3522 becomes "-2:21:7".
  EXPECT_EQ(main.fromEntry.latitude.ToLatin1(), "+48:51:23");
  EXPECT_EQ(main.fromEntry.longitude.ToLatin1(), "-2:21:7");
  EXPECT_EQ(EnabledStates(main), enabled);
  const host::Event* open = nullptr;
  // Keeps the last dialog-open event for the search dialog, which is the opening that the pick
  // caused.
  for (const host::Event& e : host::Events()) {
    if (e.kind == host::EventKind::kDialogOpen && e.code == DLG_OSM_SEARCH) open = &e;
  }
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(Osm().OpenType(), host::kDialogModal);
  EXPECT_EQ(std::vector<Int32>({Osm().X(), Osm().Y(), Osm().Width(), Osm().Height()}),
            std::vector<Int32>({-1, -1, 400, 200}));
}

TEST_F(SearchPickTest, DrawLineFromAnAcceptedPlaceDraws) {
  MainDialog& main = OpenMain();
  PickSearch(main, kFromGadgets, SearchParisAndAccept);
  host::ClearEvents();
  EXPECT_TRUE(main.UserPress(IDC_DRAW_LINE));
  EXPECT_TRUE(Messages().empty());
  // The To side was never chosen and is drawn as a typed place at 0, 0. "Custom " with its
  // trailing space, followed by " - ", gives the two spaces in its name.
  EXPECT_EQ(vtest::DescribeTree(Doc().Objects()), "arc|Custom  - +0:0:0 - +0:0:0|France - Paris");
}

TEST_F(SearchPickTest, PlaceKeepsTheNamesOfItsSearchWhenALaterSearchFails) {
  MainDialog& main = OpenMain();
  PickSearch(main, kFromGadgets, [this](host::GeDialog& d) {
    Type(d, "France", "Paris");
    d.UserPress(IDC_OSM_SEARCH);
    // The second search in the same opening fails to download, so OK still accepts the Paris entry
    // listed by the first search.
    ServeFailure();
    Type(d, "Peru", "Lima");
    d.UserPress(IDC_OSM_SEARCH);
    d.UserPress(IDC_OSM_OK);
  });
  ExpectParis(main, kFromGadgets);
  EXPECT_EQ(main.fromCountry.ToUtf8(), "France");
  EXPECT_EQ(main.fromEntry.name.ToUtf8(), "Paris");
  host::ClearEvents();
  EXPECT_TRUE(main.UserPress(IDC_DRAW_LINE));
  EXPECT_EQ(vtest::DescribeTree(Doc().Objects()), "arc|Custom  - +0:0:0 - +0:0:0|France - Paris");
}

TEST_F(SearchPickTest, CancelledSearchBlanksBothPickers) {
  MainDialog& main = OpenMain();
  PickSearch(main, kFromGadgets, SearchParisAndAccept);
  // Taken after the first accepted pick, so the Cancel pick is compared against a side that
  // already had a place.
  const std::map<Int32, bool> enabled = EnabledStates(main);
  PickSearch(main, kFromGadgets, [](host::GeDialog& d) { d.UserPress(IDC_OSM_CANCEL); });

  ExpectBlank(main, kFromGadgets);
  // The boxes are blanked, but the side's stored members keep the place accepted earlier.
  EXPECT_EQ(main.fromCountry.ToLatin1(), "France");  // the side keeps its place
  EXPECT_EQ(main.fromEntry.latitude.ToLatin1(), "+48:51:23");
  EXPECT_EQ(EnabledStates(main), enabled);
}

// A search dialog closed by its close box leaves the side as after Cancel, whatever an
// earlier opening accepted.
TEST_F(SearchPickTest, ClosedSearchLeavesTheSideNotSpecified) {
  MainDialog& main = OpenMain();
  // An empty script leaves the dialog to be shut by its close box, as in RunSearchDialog.
  PickSearch(main, kToGadgets, [](host::GeDialog&) {});
  ExpectBlank(main, kToGadgets);

  PickSearch(main, kFromGadgets, SearchParisAndAccept);
  PickSearch(main, kToGadgets, [](host::GeDialog& d) { d.UserClose(); });
  ExpectBlank(main, kToGadgets);
  host::ClearEvents();
  EXPECT_TRUE(main.UserPress(IDC_DRAW_LINE));
  // The From side holds Paris, yet the unspecified To side alone is enough to stop Draw Line, and
  // nothing is built.
  EXPECT_EQ(Messages(), std::vector<std::string>{"TO not specified!"});
  EXPECT_TRUE(Doc().Objects().empty());
}

TEST_F(SearchPickTest, OkWithNoPlaceFoundLeavesTheSideNotSpecified) {
  const struct {
    const char* what;
    std::function<void()> serve;
  } cases[] = {
      {"nothing found", [this] { ServeAnswer({}); }},
      {"download failed", [this] { ServeFailure(); }},
      {"only a record that is no place", [this] { ServeAnswer({{"1e308", "2.35", "Paris"}}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh document for each case, so the emptiness check sees only this case's drawing.
    // Closing the main dialog at the end lets OpenMain start anew.
    host::ResetActiveDocument();
    MainDialog& main = OpenMain();
    c.serve();
    PickSearch(main, kFromGadgets, SearchParisAndAccept);
    ExpectBlank(main, kFromGadgets);

    host::ClearEvents();
    EXPECT_TRUE(main.UserPress(IDC_DRAW_LINE));
    EXPECT_EQ(Messages(), std::vector<std::string>{"FROM not specified!"});
    EXPECT_TRUE(Doc().Objects().empty());
    main.Close();
  }
}

// ---- Through vartel-host ----

// From takes Paris in one opening; To opens the dialog again. Only a place that the second
// opening listed and OK accepted becomes the To side's place.
TEST(SearchThroughTheHost, OnlyAPlaceListedInThisOpeningIsStored) {
  vtest::FixtureHttpServer server;
  // Routes are registered with the full query, so each typed city and country pair gets its own
  // answer.
  server.Serve("/search?format=xml&city=Paris&country=France",
               {200, vtest::SearchAnswer({{"48.8566", "2.3522", "Paris, France"}}), {}, false});
  server.Serve("/search?format=xml&city=Rome&country=Italy",
               {200, vtest::SearchAnswer({{"41.8933", "12.4829", "Roma, Lazio, Italia"}}), {}, false});
  // In every case the first opening accepts Paris for From. Each case's own commands then decide
  // whether the second opening gives To a place.
  const struct {
    const char* what;
    std::vector<std::string> secondOpening;  // after Italy and Rome are typed
    std::string said;                          // a message, or the start of the drawn arc's line
  } cases[] = {
      {"OK on the list's only entry, not searched", {"set 212004 212005", "press 211005"}, "message: TO not specified!"},
      {"searched, then shut by the close box", {"press 211004"}, "message: TO not specified!"},
      {"searched, then OK", {"press 211004", "press 211005"}, "  \"France - Paris - Italy - Rome - "},
  };
  vtest::UseLocalSearch(server.BaseUrl());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = vtest::MakeTempDir();
    // Each "-e" argument is one host command, run in order. The first command opens the main
    // dialog for this run.
    std::vector<std::string> args = {"--writable", dir, "-e", "command 1037989"};
    // 211003 and 211001 are the country and city fields of the layout tree, 211004 is Search and
    // 211005 is OK.
    for (const char* line : {"modal 103457989", "set 211003 \"France\"", "set 211001 \"Paris\"",
                                    "press 211004", "press 211005", "end", "set 11001 20009", "press 11001",
                                    "modal 103457989", "set 211003 \"Italy\"", "set 211001 \"Rome\""}) {
      args.insert(args.end(), {"-e", line});
    }
    for (const std::string& line : c.secondOpening) args.insert(args.end(), {"-e", line});
    for (const char* line : {"end", "set 12001 20009", "press 12001", "press 100014", "print scene"}) {
      args.insert(args.end(), {"-e", line});
    }
    const vtest::HostRun run = vtest::RunHost(args, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = vtest::Lines(run.out);
    // Counts lines that begin with the given text; rfind at position 0 is a prefix test.
    const auto starts = [&lines](const std::string& text) {
      return std::count_if(lines.begin(), lines.end(), [&text](const std::string& l) { return l.rfind(text, 0) == 0; });
    };
    // A case either shows exactly one message and no arc from France - Paris, or draws exactly one
    // such arc and shows no message.
    EXPECT_EQ(starts(c.said), 1) << run.out;
    EXPECT_EQ(starts("message: "), c.said.rfind("message: ", 0) == 0 ? 1 : 0) << run.out;
    EXPECT_EQ(starts("  \"France - Paris - "), c.said.rfind("message: ", 0) == 0 ? 0 : 1) << run.out;
    // Each case gets its own temporary directory, removed after its checks.
    std::filesystem::remove_all(dir);
  }
  vtest::ForgetSearchSettings();
}

// A search that lists two places, then one that finds nothing, in one opening: the list is
// empty again, and OK on it stores nothing.
TEST(SearchThroughTheHost, SearchFindingNothingEmptiesTheList) {
  vtest::FixtureHttpServer server;
  // Two Paris places, so that the second entry, 212006 with the text "Paris, Texas", can be chosen
  // before the failing search.
  server.Serve("/search?format=xml&city=Paris&country=France",
               {200, vtest::SearchAnswer({{"48.8566", "2.3522", "Paris, France"}, {"33.66", "-95.55", "Paris, Texas"}}),
                {},
                false});
  server.Serve("/search?format=xml&city=Nowhere&country=France", {200, vtest::SearchAnswer({}), {}, false});
  vtest::UseLocalSearch(server.BaseUrl());
  const std::string dir = vtest::MakeTempDir();
  std::vector<std::string> args = {"--writable", dir};
  for (const char* line : {"command 1037989", "modal 103457989", "set 211003 \"France\"", "set 211001 \"Paris\"",
                           "press 211004", "set 212004 212006", "print gadget 212004", "set 211001 \"Nowhere\"",
                           "press 211004", "print gadget 212004", "print dialog", "press 211005", "end",
                           "set 11001 20009", "press 11001", "press 100014"}) {
    args.insert(args.end(), {"-e", line});
  }
  const vtest::HostRun run = vtest::RunHost(args, dir);
  // Cleanup runs before the status assertion, so a failed run still leaves no temporary directory
  // or search settings behind.
  vtest::ForgetSearchSettings();
  std::filesystem::remove_all(dir);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = vtest::Lines(run.out);
  // Finds the first line equal to the given text, or the end of the lines.
  const auto at = [&lines](const std::string& line) { return std::find(lines.begin(), lines.end(), line); };
  const auto listed = at("212006 \"Paris, Texas\"");
  const auto notFound = at("message: Country - City not found: France - Nowhere");
  ASSERT_NE(listed, lines.end()) << run.out;
  ASSERT_NE(notFound, lines.end()) << run.out;
  // The list printed after the first search must come before the not-found message of the second
  // search.
  ASSERT_LT(listed, notFound);
  // The gadget print right after the message shows the list's only entry: 212005, the first result
  // id, with empty text.
  EXPECT_EQ(*std::next(notFound), "212005 \"\"") << run.out;
  // From the message onward no line mentions Paris. This covers the gadget print, the dialog print
  // and everything after OK.
  EXPECT_EQ(std::count_if(notFound, lines.end(), [](const std::string& l) { return l.find("Paris") != std::string::npos; }),
            0)
      << "no place of the first search is listed after the second: " << run.out;
  // OK on the emptied list gives From no place, so Draw Line reports it as unspecified.
  EXPECT_NE(at("message: FROM not specified!"), lines.end()) << run.out;
}

}  // namespace
