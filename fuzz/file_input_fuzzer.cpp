// A File Input batch file, run from the main dialog. The city list is a small one, so most
// places go to the search service: a local server that answers every search with two
// places, so that the choice dialog opens too.
#include <cstdlib>

#include "fuzz_support.h"
#include "support/fixture_http_server.h"
#include "support/osm_answer.h"
#include "vartelv3/dialogs/main_dialog.h"
#include "vartelv3/module/ids.h"

using namespace vartel;

namespace {

constexpr char kCityList[] =
    "Europe,France,Paris,+2:21:8,+48:51:24\n"
    "South America,Peru,Lima,-77:2:0,-12:2:0\n"
    "Asia,Japan,Tokyo,+139:41:30,+35:41:22\n";

void ServeSearches() {
  static vtest::FixtureHttpServer* server = [] {
    auto* s = new vtest::FixtureHttpServer();
    s->Serve("/search", {200,
                         vtest::SearchAnswer({{"48.8566", "2.3522", "Paris, Ile-de-France, France"},
                                              {"-33.6617962", "-95.555513", "Paris, Lamar County, Texas"}}),
                         {},
                         false});
    ::setenv("VARTEL_SEARCH_URL", s->BaseUrl().c_str(), 1);
    ::setenv("VARTEL_SEARCH_INTERVAL", "0", 1);  // a local server needs no spacing
    vfuzz::WriteInput("res/VARTEL_cities.txt", reinterpret_cast<const uint8_t*>(kCityList), sizeof kCityList - 1);
    return s;
  }();
  (void)server;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vfuzz::StartModuleOnce();
  ServeSearches();
  const std::string path = vfuzz::WriteInput("batch.txt", data, size);
  MainDialog dialog;
  dialog.Open(host::kDialogNonModal, 0, -1, -1, 400, 200, 0);
  dialog.UserSet(IDC_SWEEP_MODE, host::Value(IDC_SWEEP_STANDARD));
  dialog.UserSet(IDC_INPUT_FILE, host::Value(String::FromUtf8(path)));
  dialog.UserPress(IDC_INPUT_FILE);
  vfuzz::ForgetInput();
  return 0;
}
