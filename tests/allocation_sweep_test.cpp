// Every allocation of five user flows fails in turn, the 1st, then the 2nd, and so on until
// the flow runs through without meeting the failure: module start, Draw Line, a File Input
// run of the bundled routes, a search and an outline search. Whatever fails, nothing crashes
// or leaks, the document still saves and loads, and the same action then succeeds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "document_json.h"
#include "host/faults.h"
#include "host/memory.h"
#include "host/node.h"
#include "host/plugin.h"
#include "support/fixture_http_server.h"
#include "support/module_fixture.h"
#include "support/osm_answer.h"
#include "support/search_settings.h"
#include "vartel_sweepobject/vartel_sweep_object.h"
#include "vartelv3/module/ids.h"

using namespace vartel;

namespace {

using host::Int32;
using host::Int64;
using host::String;

// What a scene holds, as (host type, name) of every object at any depth.
using SceneLabels = std::set<std::pair<Int32, std::string>>;

void CollectLabels(const std::vector<host::BaseObject*>& objects, SceneLabels* labels) {
  for (const host::BaseObject* op : objects) {
    labels->emplace(op->Type(), op->Name().ToUtf8());
    CollectLabels(op->Children(), labels);
  }
}

class AllocationSweepTest;

struct Flow {
  const char* name;
  // Brings a freshly started module to where the action begins; runs without faults.
  std::function<void(AllocationSweepTest&)> prepare;
  // The user's action, whose allocations fail in turn.
  std::function<void(AllocationSweepTest&)> act;
  // After the action ran once more without faults: that it did its work.
  std::function<void(AllocationSweepTest&)> expectDone;
};

void PrintTo(const Flow& flow, std::ostream* out) { *out << flow.name; }

class AllocationSweepTest : public vtest::ModuleTest, public ::testing::WithParamInterface<Flow> {
 protected:
  void SetUp() override {
    // Every place of the bundled routes is in the shipped list, and the search flow has its
    // own answer: nothing may reach the public service.
    vtest::UseLocalSearch(server.BaseUrl());
    server.Serve("/search", {200, vtest::SearchAnswer(kPlaces), {}, false});
    // The module starts afresh for every step: a city list of only the routes' places keeps
    // each start quick.
    moduleDir_ = vtest::MakeTempDir();
    vtest::CopyResources(moduleDir_);
    vtest::WriteFile(moduleDir_ + "/res/VARTEL_cities.txt", CitiesOfTheRoutes());
    ModuleTest::SetUp();
  }
  void TearDown() override {
    ModuleTest::TearDown();
    vtest::ForgetSearchSettings();
    std::error_code ec;
    std::filesystem::remove_all(moduleDir_, ec);
  }

  // The lines of the shipped city list whose "country,city" the bundled routes name.
  static std::string CitiesOfTheRoutes() {
    const std::string routes = vtest::ReadFile(VARTEL_SOURCE_DIR "/examples/routes.txt");
    std::istringstream shipped(vtest::ReadFile(VARTEL_SOURCE_DIR "/res/VARTEL_cities.txt"));
    std::string kept;
    for (std::string line; std::getline(shipped, line);) {
      const std::size_t country = line.find(',') + 1;
      const std::size_t city = line.find(',', line.find(',', country) + 1);
      if (routes.find(line.substr(country, city - country)) != std::string::npos) kept += line + "\n";
    }
    return kept;
  }

 public:
  using ModuleTest::Console;
  using ModuleTest::Doc;
  using ModuleTest::Main;
  using ModuleTest::Messages;
  using ModuleTest::OpenMain;

  // The module as the host program leaves it after start, with an empty document.
  void Restart() {
    vtest::EndModule();
    host::faults::Reset();
    host::ClearEvents();
    ASSERT_TRUE(vtest::StartModule(ModuleFolder()));
  }

  SceneLabels Labels() {
    SceneLabels labels;
    CollectLabels(Doc().Objects(), &labels);
    return labels;
  }

  // Saved as vartel-host saves it, the document loads into an empty one and saves the same.
  void ExpectSavesAndLoads() {
    const std::string first = tempDir + "/saved.json";
    const std::string second = tempDir + "/loaded.json";
    std::string error;
    ASSERT_TRUE(app::SaveDocument(Doc(), first, &error)) << error;
    host::Document loaded;
    ASSERT_TRUE(app::LoadDocument(&loaded, first, &error)) << error;
    ASSERT_TRUE(app::SaveDocument(loaded, second, &error)) << error;
    EXPECT_EQ(vtest::ReadFile(second), vtest::ReadFile(first));
  }

  // Runs the flow with its n-th allocation failing; false when the flow never came to it.
  bool Step(const Flow& flow, Int64 n) {
    Restart();
    flow.prepare(*this);
    host::faults::FailNth(n);
    flow.act(*this);
    const bool met = !host::faults::NthPending();
    host::faults::Reset();
    ExpectSavesAndLoads();
    host::ClearEvents();
    flow.act(*this);
    flow.expectDone(*this);
    return met;
  }

  // Places of the search flow's answer.
  static inline const std::vector<vtest::FixturePlace> kPlaces = {
      {"48.8566", "2.3522", "Paris, Ile-de-France, France"},
      {"33.6617962", "-95.555513", "Paris, Lamar County, Texas, United States"},
  };

  std::string ModuleFolder() const override { return moduleDir_; }

  SceneLabels reference;  // what the action builds when nothing fails
  vtest::FixtureHttpServer server;

 private:
  std::string moduleDir_;
};

void ChooseEntry(MainDialog& main, Int32 combo, Int32 entry) {
  main.UserSet(combo, host::Value(entry));
  main.UserPress(combo);
}

void ExpectTheSceneOfACleanRun(AllocationSweepTest& t) {
  ASSERT_FALSE(t.reference.empty());
  const SceneLabels labels = t.Labels();
  for (const auto& label : t.reference) EXPECT_EQ(labels.count(label), 1u) << label.second;
}

const Flow kFlows[] = {
    {"ModuleStart", [](AllocationSweepTest&) {},
     [](AllocationSweepTest& t) {
       vtest::EndModule();
       vtest::StartModule(t.ModuleFolder());
     },
     [](AllocationSweepTest& t) {
       EXPECT_NE(host::FindPlugin(ID_VARTELV3), nullptr);
       EXPECT_NE(host::FindPlugin(ID_VARTELSWEEPOBJECT), nullptr);
       EXPECT_EQ(t.Console(),
                 (std::vector<std::string>{"Vartel V3.0 initialized.", "Vartel SweepObject initialized."}));
     }},
    {"DrawLine",
     [](AllocationSweepTest& t) {
       MainDialog& main = t.OpenMain();
       ChooseEntry(main, IDC_FROM_CONTINENT, IDC_CONTINENT_EUROPE);
       ChooseEntry(main, IDC_TO_CONTINENT, IDC_CONTINENT_SOUTH_AMERICA);
     },
     [](AllocationSweepTest& t) { t.Main().UserPress(IDC_DRAW_LINE); }, ExpectTheSceneOfACleanRun},
    {"FileInputOfTheBundledRoutes",
     [](AllocationSweepTest& t) {
       MainDialog& main = t.OpenMain();
       main.UserSet(IDC_SWEEP_MODE, host::Value(IDC_SWEEP_STANDARD));
       main.UserSet(IDC_INPUT_FILE, host::Value(String(VARTEL_SOURCE_DIR "/examples/routes.txt")));
     },
     [](AllocationSweepTest& t) { t.Main().UserPress(IDC_INPUT_FILE); },
     [](AllocationSweepTest& t) {
       ExpectTheSceneOfACleanRun(t);
       String log;
       t.Main().GetString(IDC_INPUT_LOG, &log);
       const std::string text = log.ToUtf8();
       EXPECT_EQ(text.size() >= 8 ? text.substr(text.size() - 8) : text, "\n\nReady.");
     }},
    {"SearchDialog",
     [](AllocationSweepTest& t) {
       t.OpenMain();
       host::dialogs::SetModalHandler([](host::GeDialog& d) {
         if (d.DialogId() != DLG_OSM_SEARCH) return;
         d.UserSet(IDC_OSM_COUNTRY, host::Value(String("France")));
         d.UserSet(IDC_OSM_CITY, host::Value(String("Paris")));
         d.UserPress(IDC_OSM_SEARCH);
         d.UserSet(IDC_OSM_RESULTS, host::Value(IDC_OSM_RESULT_FIRST + 1));
         d.UserPress(IDC_OSM_OK);
       });
     },
     [](AllocationSweepTest& t) { ChooseEntry(t.Main(), IDC_FROM_CONTINENT, IDC_CONTINENT_OSM_SEARCH); },
     [](AllocationSweepTest& t) {
       EXPECT_EQ(t.Main().fromCountry.ToUtf8(), "France");
       EXPECT_EQ(t.Main().fromEntry.name.ToUtf8(), "Paris");
       EXPECT_EQ(t.Main().fromEntry.latitude.ToUtf8(), "+33:39:42");
     }},
    {"OutlineSearch",
     [](AllocationSweepTest& t) {
       t.OpenMain().UserSet(IDC_SPLINE_SEARCH_TEXT, host::Value(String("France")));
     },
     [](AllocationSweepTest& t) { t.Main().UserPress(IDC_SPLINE_SEARCH); },
     [](AllocationSweepTest& t) {
       ExpectTheSceneOfACleanRun(t);
       EXPECT_TRUE(t.Messages().empty());
     }},
};

TEST_P(AllocationSweepTest, EveryFailedAllocationLeavesASoundStateAndTheActionWorksAgain) {
  const Flow& flow = GetParam();
  // A clean run: what the action builds, and the blocks and nodes that an ended module leaves.
  Restart();
  flow.prepare(*this);
  flow.act(*this);
  reference = Labels();
  vtest::EndModule();
  host::ClearEvents();
  const Int64 blocks = host::LiveBlocks();
  const Int64 nodes = host::Node::LiveCount();

  Int64 n = 1;
  for (; !HasFailure(); ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n) + " failing");
    const bool met = Step(flow, n);
    vtest::EndModule();
    host::ClearEvents();
    EXPECT_EQ(host::LiveBlocks(), blocks);
    EXPECT_EQ(host::Node::LiveCount(), nodes);
    if (!met) break;
  }
  // The flow must have allocated at all, or the sweep shows nothing.
  EXPECT_GT(n, 1);
  ASSERT_TRUE(vtest::StartModule(ModuleFolder()));
}

INSTANTIATE_TEST_SUITE_P(Flows, AllocationSweepTest, ::testing::ValuesIn(kFlows),
                         [](const ::testing::TestParamInfo<Flow>& param) { return std::string(param.param.name); });

}  // namespace
