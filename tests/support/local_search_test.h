// A test with a fresh folder of its own whose searches, also those of a vartel-host it starts,
// go to a local server of its own without spacing.
#pragma once
#include "support/fixture_http_server.h"
#include "support/search_settings.h"
#include "support/temp_folder.h"

namespace vtest {

class LocalSearchTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    UseLocalSearch(server.BaseUrl());
  }
  void TearDown() override {
    ForgetSearchSettings();
    TempFolderTest::TearDown();
  }

  FixtureHttpServer server;
};

}  // namespace vtest
