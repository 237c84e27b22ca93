// The places kept for one File Input run: texts searched again get the kept places, or the
// kept not-found message, without a request; a failed request is not kept; what is kept
// follows the places, not the size of the answer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/fixture_http_server.h"
#include "support/module_fixture.h"
#include "support/osm_answer.h"
#include "support/search_settings.h"
#include "vartelv3/batch/search_answer_cache.h"

using namespace vartel;

namespace {

using host::String;
using Outcome = SearchAnswerCache::Outcome;

const vtest::FixturePlace kAlpha = {"1", "2", "Alpha, Testland"};
const vtest::FixturePlace kBravo = {"3", "4", "Bravo, Testland"};
const vtest::FixturePlace kBravoHills = {"5", "6", "Bravo Hills"};

class SearchAnswerCacheTest : public vtest::ModuleTest {
 protected:
  void SetUp() override {
    vtest::ModuleTest::SetUp();
    vtest::UseLocalSearch(server.BaseUrl());
    server.Serve(Target("Alpha"), {200, vtest::SearchAnswer({kAlpha}), {}, false});
    server.Serve(Target("Bravo"), {200, vtest::SearchAnswer({kBravo, kBravoHills}), {}, false});
    server.Serve(Target("Nowhere"), {200, vtest::SearchAnswer({}), {}, false});
    host::ClearEvents();
  }
  void TearDown() override {
    vtest::ForgetSearchSettings();
    vtest::ModuleTest::TearDown();
  }

  static std::string Target(const std::string& city) { return "/search?format=xml&city=" + city + "&country=Testland"; }
  std::vector<std::string> Targets() const {
    std::vector<std::string> out;
    for (const vtest::FixtureRequest& r : server.Requests()) out.push_back(r.target);
    return out;
  }
  // The display names of what a search of the city gives.
  std::vector<std::string> Search(SearchAnswerCache& cache, const char* city, Outcome expected) {
    OsmPlaceArray places;
    AppendCityEntry(places, OsmPlace{"stale", "1", "2"});
    EXPECT_EQ(cache.Search("Testland", city, true, places), expected) << city;
    std::vector<std::string> names;
    for (Int64 i = 0; i < places.Count(); ++i) names.push_back(places[i].displayName.ToUtf8());
    return names;
  }

  vtest::FixtureHttpServer server;
  SearchAnswerCache answers;
};

TEST_F(SearchAnswerCacheTest, TextsSearchedAgainGetTheirOwnPlacesWithoutARequest) {
  const std::vector<std::string> alpha = {kAlpha.displayName};
  const std::vector<std::string> bravo = {kBravo.displayName, kBravoHills.displayName};
  EXPECT_EQ(Search(answers, "Alpha", Outcome::kFound), alpha);
  EXPECT_EQ(Search(answers, "Bravo", Outcome::kFound), bravo);
  EXPECT_EQ(Search(answers, "Nowhere", Outcome::kNotFound), std::vector<std::string>{});
  const std::vector<std::string> requestLines = Console();
  const std::vector<std::string> notFound = {"Country - City not found: Testland - Nowhere"};
  EXPECT_EQ(Messages(), notFound);

  EXPECT_EQ(Search(answers, "Alpha", Outcome::kFound), alpha);
  EXPECT_EQ(Search(answers, "Nowhere", Outcome::kNotFound), std::vector<std::string>{});
  EXPECT_EQ(Search(answers, "Bravo", Outcome::kFound), bravo);

  EXPECT_EQ(Targets(), (std::vector<std::string>{Target("Alpha"), Target("Bravo"), Target("Nowhere")}));
  // Kept places are no request: the verbose lines are those of the three requests alone, while
  // the not-found message comes again, as the answer would say it again.
  EXPECT_EQ(Console(), requestLines);
  EXPECT_EQ(Messages(), (std::vector<std::string>{notFound[0], notFound[0]}));
}

TEST_F(SearchAnswerCacheTest, AFailedRequestIsNotKept) {
  server.Serve(Target("Alpha"), {429, "Too Many Requests", {}, false});
  OsmPlaceArray places;
  EXPECT_EQ(answers.Search("Testland", "Alpha", false, places), Outcome::kFailed);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Error downloading OSM result! \n(Internet Connection?)"});

  server.Serve(Target("Alpha"), {200, vtest::SearchAnswer({kAlpha}), {}, false});
  EXPECT_EQ(Search(answers, "Alpha", Outcome::kFound), std::vector<std::string>{kAlpha.displayName});
  EXPECT_EQ(Search(answers, "Alpha", Outcome::kFound), std::vector<std::string>{kAlpha.displayName});
  EXPECT_EQ(Targets(), (std::vector<std::string>{Target("Alpha"), Target("Alpha")}));
}

TEST_F(SearchAnswerCacheTest, AnotherCacheAsksAgain) {
  Search(answers, "Alpha", Outcome::kFound);
  SearchAnswerCache nextRun;
  Search(nextRun, "Alpha", Outcome::kFound);
  EXPECT_EQ(Targets(), (std::vector<std::string>{Target("Alpha"), Target("Alpha")}));
}

// Two places padded with megabytes of what the parse skips, in the records' line and after it:
// the cache holds as much as for the same places answered bare.
TEST_F(SearchAnswerCacheTest, WhatIsKeptFollowsThePlacesNotTheAnswersSize) {
  const std::string junk(4 << 20, 'j');
  const std::string padded = std::string(vtest::kAnswerDeclaration) + "\n" + vtest::kAnswerListOpen + "\n<" + junk +
                             "/>" + vtest::PlaceRecord(kBravo) + vtest::PlaceRecord(kBravoHills) + "<" + junk +
                             "/>\n" + vtest::kAnswerListClose + "\n" + junk + "\n";
  server.Serve(Target("Padded"), {200, padded, {}, false});
  // The same places under another name, answered bare.
  server.Serve(Target("Plains"), {200, vtest::SearchAnswer({kBravo, kBravoHills}), {}, false});

  SearchAnswerCache bare;
  const std::vector<std::string> bravo = {kBravo.displayName, kBravoHills.displayName};
  EXPECT_EQ(Search(bare, "Plains", Outcome::kFound), bravo);
  EXPECT_EQ(Search(answers, "Padded", Outcome::kFound), bravo);
  EXPECT_EQ(answers.KeptBytes(), bare.KeptBytes());
  EXPECT_GT(answers.KeptBytes(), 0);
  EXPECT_LT(answers.KeptBytes(), 4096);
  EXPECT_EQ(Search(answers, "Padded", Outcome::kFound), bravo);
  EXPECT_EQ(server.Requests().size(), 2u);
}

}  // namespace
