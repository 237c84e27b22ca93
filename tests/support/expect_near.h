// Each coordinate of a vector within a tolerance of the expected one.
#pragma once
#include <gtest/gtest.h>

#include "host/types.h"

namespace vtest {

inline void ExpectNear(const host::Vector& actual, const host::Vector& expected, host::Float tolerance,
                       const char* what = "") {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

}  // namespace vtest
