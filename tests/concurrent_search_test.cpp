// Several vartel-host processes searching at once in one writable folder, as one user's batches
// do: each builds from its own answers, every marker at its own city.
//
// VARTEL_TEST_CONCURRENT_ROUNDS (default 1) repeats each case that many times.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/host_process.h"
#include "support/local_search_test.h"
#include "support/osm_answer.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr int kProcesses = 8;
constexpr double kGlobeRadius = 100;  // the main dialog's default
constexpr double kPi = 3.14159265358979323846;

int Rounds() {
  const char* text = std::getenv("VARTEL_TEST_CONCURRENT_ROUNDS");
  const int rounds = text ? std::atoi(text) : 0;
  return rounds > 0 ? rounds : 1;
}

struct City {
  std::string name;  // searched with the country "Testland"
  int latitude;      // whole degrees, which the degree texts hold exactly
  int longitude;
};

// Process p's cities lie on a latitude of their own, 20 degrees from the next process's.
std::vector<City> CitiesOf(const std::string& prefix, int process, int count) {
  std::vector<City> cities;
  for (int i = 0; i < count; ++i) {
    cities.push_back({prefix + std::to_string(process) + "x" + std::to_string(i), process * 20 - 70, i * 3 - 150});
  }
  return cities;
}

std::string Joined(const std::vector<std::string>& names) {
  std::ostringstream out;
  for (std::size_t i = 0; i < names.size() && i < 10; ++i) out << (i ? ", " : "") << names[i];
  if (names.size() > 10) out << ", ...";
  return out.str();
}

class ConcurrentSearchTest : public vtest::LocalSearchTest {
 protected:
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // Each city answered with its own place alone.
  void Serve(const std::vector<City>& cities) {
    for (const City& c : cities) {
      server.Serve("/search?format=xml&city=" + c.name + "&country=Testland",
                   {200,
                    vtest::SearchAnswer({{std::to_string(c.latitude), std::to_string(c.longitude), c.name + ", Testland"}}),
                    {},
                    false});
    }
  }

  // Runs one vartel-host for each script at once, all with one writable folder, each saving
  // its scene into its own document; fails the test for a run that does not end well.
  std::vector<Json> RunAtOnce(const std::vector<std::vector<std::string>>& scripts) {
    std::vector<std::unique_ptr<vtest::HostProcess>> running;
    for (std::size_t p = 0; p < scripts.size(); ++p) {
      fs::remove(Document(p));  // each run starts from an empty scene
      std::vector<std::string> args = {"--writable", Path("writable"), "--document", Document(p)};
      for (const std::string& line : scripts[p]) args.insert(args.end(), {"-e", line});
      args.insert(args.end(), {"-e", "save"});
      running.push_back(std::make_unique<vtest::HostProcess>(args, dir_));
    }
    std::vector<Json> scenes;
    for (std::size_t p = 0; p < running.size(); ++p) {
      const vtest::HostRun r = running[p]->Wait(300);
      EXPECT_EQ(r.status, 0) << "process " << p << ": " << r.err;
      EXPECT_EQ(r.out.find("message: "), std::string::npos) << "process " << p << ":\n" << r.out;
      std::ifstream in(Document(p));
      scenes.push_back(Json::parse(in, nullptr, false));
    }
    return scenes;
  }

  std::string Document(std::size_t process) const { return Path("scene" + std::to_string(process) + ".json"); }

  // The cities whose marker ("Testland - NAME", anywhere in the scene) is missing or stands
  // elsewhere than at the city's own place.
  static std::vector<std::string> Misplaced(const Json& scene, const std::vector<City>& cities) {
    std::map<std::string, Json> markers;
    const Json objects = scene.is_object() ? scene.value("objects", Json()) : Json();  // none when unsaved
    std::vector<const Json*> pending = {&objects};
    while (!pending.empty()) {
      const Json* list = pending.back();
      pending.pop_back();
      if (!list->is_array()) continue;
      for (const Json& o : *list) {
        if (!o.is_object()) continue;
        markers[o.value("name", "")] = o.value("position", Json());
        if (o.contains("children")) pending.push_back(&o["children"]);
      }
    }
    std::vector<std::string> misplaced;
    for (const City& c : cities) {
      const double phi = c.latitude * kPi / 180;
      const double lambda = c.longitude * kPi / 180;
      const double expected[3] = {kGlobeRadius * std::cos(phi) * std::cos(lambda), kGlobeRadius * std::sin(phi),
                                  kGlobeRadius * std::cos(phi) * std::sin(lambda)};
      const auto found = markers.find("Testland - " + c.name);
      bool here = found != markers.end() && found->second.is_array() && found->second.size() == 3;
      for (int axis = 0; here && axis < 3; ++axis) {
        here = std::fabs(found->second[static_cast<std::size_t>(axis)].get<double>() - expected[axis]) < 1e-6;
      }
      if (!here) misplaced.push_back(c.name + (found == markers.end() ? " (missing)" : " at " + found->second.dump()));
    }
    return misplaced;
  }

  // For each of the processes, count cities of its own (named with prefix and the process's
  // number) served by the search service, and the script scriptOf writes for them. Runs the
  // scripts at once, as often as the rounds say; each process's markers must stand at its
  // own cities. what names the markers in a failure.
  void ExpectEachAtItsOwnCities(
      const char* prefix, int count,
      const std::function<std::vector<std::string>(int process, const std::vector<City>&)>& scriptOf,
      const char* what) {
    std::vector<std::vector<City>> cities;
    std::vector<std::vector<std::string>> scripts;
    for (int p = 0; p < kProcesses; ++p) {
      cities.push_back(CitiesOf(prefix, p, count));
      Serve(cities.back());
      scripts.push_back(scriptOf(p, cities.back()));
    }
    for (int round = 0; round < Rounds(); ++round) {
      const std::vector<Json> scenes = RunAtOnce(scripts);
      for (std::size_t p = 0; p < scenes.size(); ++p) {
        const std::vector<std::string> misplaced = Misplaced(scenes[p], cities[p]);
        EXPECT_TRUE(misplaced.empty()) << "round " << round << ", process " << p << ": " << misplaced.size() << " of "
                                       << cities[p].size() << " " << what << " misplaced: " << Joined(misplaced);
      }
    }
  }
};

// 8 File Input runs at once, 100 searched names each.
TEST_F(ConcurrentSearchTest, FileInputRunsAtOnceEachPlaceTheirOwnCities) {
  ExpectEachAtItsOwnCities(
      "F", 100,
      [this](int p, const std::vector<City>& cities) -> std::vector<std::string> {
        const std::string batch = Path("batch" + std::to_string(p) + ".txt");
        std::ofstream out(batch, std::ios::binary);
        for (const City& c : cities) out << "Testland," << c.name << "\r\n";
        return {"command 1037989", "set 40011 \"" + batch + "\"", "press 40011"};
      },
      "markers");
}

// 8 processes at once, each taking 40 places from the search dialog for 20 connections.
TEST_F(ConcurrentSearchTest, SearchDialogPicksAtOnceTakeTheirOwnPlaces) {
  ExpectEachAtItsOwnCities(
      "D", 40,
      [](int, const std::vector<City>& cities) {
        std::vector<std::string> script = {"command 1037989"};
        for (std::size_t i = 0; i < cities.size(); ++i) {
          const std::string continent = i % 2 == 0 ? "11001" : "12001";  // From, then To
          script.insert(script.end(), {"modal 103457989", "set 211003 \"Testland\"",
                                       "set 211001 \"" + cities[i].name + "\"", "press 211004", "press 211005",
                                       "end", "set " + continent + " 20009", "press " + continent});
          if (i % 2 == 1) script.push_back("press 100014");  // Draw Line
        }
        return script;
      },
      "picks");
}

}  // namespace
