// The environment that points the module's searches at a test's own server.
#pragma once
#include <string>

namespace vtest {

// Sends searches to baseUrl (a local server) and sends them without spacing: the spacing has
// tests of its own.
void UseLocalSearch(const std::string& baseUrl);
// Drops every search setting of the environment (address, spacing and the time limits), so
// that the next test starts from the defaults.
void ForgetSearchSettings();

}  // namespace vtest
