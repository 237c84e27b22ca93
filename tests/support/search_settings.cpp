/*
 * Sets and clears the process environment read for the module's searches; setenv overwrites
 * earlier values, and spacing zero sends searches at once.
 */
#include "support/search_settings.h"

#include <stdlib.h>

namespace vtest {

void UseLocalSearch(const std::string& baseUrl) {
  ::setenv("VARTEL_SEARCH_URL", baseUrl.c_str(), 1);
  ::setenv("VARTEL_SEARCH_INTERVAL", "0", 1);
}

void ForgetSearchSettings() {
  for (const char* name : {"VARTEL_SEARCH_URL", "VARTEL_SEARCH_INTERVAL", "VARTEL_SEARCH_CONNECT_TIMEOUT",
                           "VARTEL_SEARCH_STALL_TIMEOUT", "VARTEL_SEARCH_TOTAL_TIMEOUT"}) {
    ::unsetenv(name);
  }
}

}  // namespace vtest
