// How scene building scales: searching objects by name and placing city markers, the two
// things a large batch run does for every line.
#include <benchmark/benchmark.h>

#include <string>

#include "host/document.h"
#include "vartelv3/dialogs/main_dialog.h"

using namespace vartel;

namespace {

void FillDocument(host::Document* doc, int count) {
  for (int i = 0; i < count; ++i) {
    host::BaseObject* op = host::BaseObject::Alloc(host::kTypeNull);
    op->SetName(host::String(("City " + std::to_string(i)).c_str()));
    doc->InsertObject(op, nullptr, nullptr);
  }
}

void SearchByName(benchmark::State& state) {
  host::Document* doc = host::ResetActiveDocument();
  const int count = static_cast<int>(state.range(0));
  FillDocument(doc, count);
  const host::String last(("City " + std::to_string(count / 2)).c_str());
  for (auto _ : state) benchmark::DoNotOptimize(doc->SearchObject(last));
  state.SetComplexityN(count);
}
BENCHMARK(SearchByName)->RangeMultiplier(10)->Range(1000, 100000)->Complexity();

// Markers for n distinct cities: each one searches the document for its name first.
void PlaceMarkers(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    host::ResetActiveDocument();
    MainDialog dialog;
    for (int i = 0; i < count; ++i) {
      const CityEntry entry(("City " + std::to_string(i)).c_str(), "+2:21:8", "+48:51:24");
      dialog.CreateCityObject("Country", entry, 100.0, 2.0, nullptr, true, 600.0, 300.0);
    }
  }
  state.SetComplexityN(count);
}
BENCHMARK(PlaceMarkers)->RangeMultiplier(10)->Range(100, 10000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
