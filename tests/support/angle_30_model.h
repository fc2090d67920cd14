// A design other than the default one, for tests that open, save or start
// with a model file: the default design with the upper trailing edge angle
// at 30 degrees instead of 22.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/core/designer.h"

namespace orvane::testing {

inline void StartUpWithAngle30(Designer& d) {
  d.StartUp();
  ASSERT_TRUE(d.SetParamByTag(2, 30.0));
}

// Writes that design as a model file.
inline void SaveModelWithAngle30(const std::string& FileName) {
  Designer source;
  ASSERT_NO_FATAL_FAILURE(StartUpWithAngle30(source));
  ASSERT_TRUE(source.SaveModelAs(FileName).ok());
}

}  // namespace orvane::testing
