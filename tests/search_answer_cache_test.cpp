// The answers kept for one File Input run: a query asked again gets the kept answer in the
// answer file without a request; a failed request is not kept.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/fixture_http_server.h"
#include "support/module_fixture.h"
#include "support/osm_answer.h"
#include "support/search_settings.h"
#include "vartelv3/batch/search_answer_cache.h"
#include "vartelv3/search/answer_file.h"
#include "vartelv3/search/answer_parse.h"
#include "vartelv3/search/search_request.h"

using namespace vartel;

namespace {

using host::String;

const std::string kAlphaAnswer = vtest::SearchAnswer({{"1", "2", "Alpha, Testland"}});
const std::string kBravoAnswer = vtest::SearchAnswer({{"3", "4", "Bravo, Testland"}, {"5", "6", "Bravo Hills"}});

class SearchAnswerCacheTest : public vtest::ModuleTest {
 protected:
  void SetUp() override {
    vtest::ModuleTest::SetUp();
    vtest::UseLocalSearch(server.BaseUrl());
    server.Serve(Target("Alpha"), {200, kAlphaAnswer, {}, false});
    server.Serve(Target("Bravo"), {200, kBravoAnswer, {}, false});
    host::ClearEvents();
  }
  void TearDown() override {
    vtest::ForgetSearchSettings();
    vtest::ModuleTest::TearDown();
  }

  static std::string Target(const std::string& city) { return "/search?format=xml&city=" + city + "&country=Testland"; }
  static String Query(const char* city) { return BuildSearchQuery(city, "Testland"); }
  std::string Answer() const { return vtest::ReadFile(AnswerFile().ToString().ToUtf8()); }
  std::vector<std::string> Targets() const {
    std::vector<std::string> out;
    for (const vtest::FixtureRequest& r : server.Requests()) out.push_back(r.target);
    return out;
  }

  vtest::FixtureHttpServer server;
  SearchAnswerCache answers;
};

TEST_F(SearchAnswerCacheTest, AQueryAskedAgainGetsItsOwnAnswerWithoutARequest) {
  ASSERT_TRUE(answers.Fetch(Query("Alpha"), true));
  ASSERT_TRUE(answers.Fetch(Query("Bravo"), true));
  EXPECT_EQ(Answer(), kBravoAnswer);
  const std::vector<std::string> requestLines = Console();

  EXPECT_TRUE(answers.Fetch(Query("Alpha"), true));
  EXPECT_EQ(Answer(), kAlphaAnswer);
  EXPECT_TRUE(answers.Fetch(Query("Bravo"), true));
  EXPECT_EQ(Answer(), kBravoAnswer);
  OsmPlaceArray places;
  EXPECT_TRUE(ParseOsmResult(places, "Testland", "Bravo"));
  EXPECT_EQ(places.Count(), 2);

  EXPECT_EQ(Targets(), (std::vector<std::string>{Target("Alpha"), Target("Bravo")}));
  // A kept answer is no request: the verbose lines are those of the two requests alone.
  EXPECT_EQ(Console(), requestLines);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SearchAnswerCacheTest, AFailedRequestIsNotKept) {
  ASSERT_TRUE(answers.Fetch(Query("Bravo"), false));  // an answer the failed request leaves in place
  server.Serve(Target("Alpha"), {429, "Too Many Requests", {}, false});
  EXPECT_FALSE(answers.Fetch(Query("Alpha"), false));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Error downloading OSM result! \n(Internet Connection?)"});

  server.Serve(Target("Alpha"), {200, kAlphaAnswer, {}, false});
  EXPECT_TRUE(answers.Fetch(Query("Alpha"), false));
  EXPECT_TRUE(answers.Fetch(Query("Alpha"), false));
  EXPECT_EQ(Answer(), kAlphaAnswer);
  EXPECT_EQ(Targets(), (std::vector<std::string>{Target("Bravo"), Target("Alpha"), Target("Alpha")}));
}

TEST_F(SearchAnswerCacheTest, AnotherCacheAsksAgain) {
  ASSERT_TRUE(answers.Fetch(Query("Alpha"), false));
  SearchAnswerCache nextRun;
  ASSERT_TRUE(nextRun.Fetch(Query("Alpha"), false));
  EXPECT_EQ(Targets(), (std::vector<std::string>{Target("Alpha"), Target("Alpha")}));
}

}  // namespace
