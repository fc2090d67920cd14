// StatusOr: ok exactly when it holds a value, whatever it was made from.
#include "geometry/status.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace orvane {
namespace {

// Each case gives the code and message the status should report. An ok status without a value
// reports Failed with kNoValueText, even when it carries a message such as "fine".
TEST(StatusOr, IsOkExactlyWhenItHoldsAValue) {
  struct Case {
    const char* name;
    StatusOr<std::string> result;
    StatusCode code;
    std::string message;
  };
  const Case cases[] = {
      {"a value", std::string("v"), StatusCode::Ok, ""},
      {"a failure", Status(StatusCode::NotFound, "gone"), StatusCode::NotFound, "gone"},
      {"an ok status", Status(), StatusCode::Failed, std::string(kNoValueText)},
      {"an ok status with a message", Status(StatusCode::Ok, "fine"), StatusCode::Failed,
       std::string(kNoValueText)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.result.status().code(), c.code);
    EXPECT_EQ(c.result.status().message(), c.message);
    if (c.result.ok()) {
      EXPECT_EQ(*c.result, "v");
    } else {
      // Reading value() from a result without a value throws std::bad_optional_access.
      EXPECT_THROW((void)c.result.value(), std::bad_optional_access);
    }
  }
}

}  // namespace
}  // namespace orvane
