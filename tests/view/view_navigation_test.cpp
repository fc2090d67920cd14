#include "app/view/core/view_navigation.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(ViewNavigation, DragTurnsTheViewUntilTheButtonGoesUp) {
  ViewState view;
  ViewNavigation nav;
  EXPECT_FALSE(nav.GLBoxMouseMove(view, 50, 50, false));  // no button pressed
  nav.GLBoxMouseDown(100, 100);
  EXPECT_TRUE(nav.GLBoxMouseMove(view, 110, 95, false));
  EXPECT_EQ(view.AzimuthAngle, 40.0f);
  EXPECT_EQ(view.ElevationAngle, 25.0f);
  // Shift holds the view; the last position stays where it was.
  EXPECT_FALSE(nav.GLBoxMouseMove(view, 200, 200, true));
  EXPECT_EQ(view.AzimuthAngle, 40.0f);
  // Above the view's top edge the rows are negative: the drag goes on.
  EXPECT_TRUE(nav.GLBoxMouseMove(view, 110, -20, false));
  EXPECT_EQ(view.ElevationAngle, 25.0f - 115.0f + 360.0f);
  EXPECT_TRUE(nav.GLBoxMouseMove(view, 110, -30, false));
  EXPECT_EQ(view.ElevationAngle, 260.0f);
  nav.GLBoxMouseUp();
  EXPECT_FALSE(nav.GLBoxMouseMove(view, 0, 0, false));
  EXPECT_EQ(view.AzimuthAngle, 40.0f);
  EXPECT_EQ(view.ElevationAngle, 260.0f);
}

TEST(ViewNavigation, WheelStepsAndLimits) {
  ViewState view;
  ViewNavigation nav;
  for (int i = 0; i < 10; ++i) nav.GLBoxMouseWheel(view, 120);
  EXPECT_NEAR(nav.WheelValue(), 0.7f, 1e-6f);
  EXPECT_EQ(view.ZoomFactor, 1.0f - nav.WheelValue());
  nav.GLBoxMouseWheel(view, -120);
  EXPECT_NEAR(nav.WheelValue(), 0.68f, 1e-6f);

  for (int i = 0; i < 100; ++i) nav.GLBoxMouseWheel(view, 1);
  EXPECT_EQ(nav.WheelValue(), 0.999f);
  for (int i = 0; i < 100; ++i) nav.GLBoxMouseWheel(view, -1);
  EXPECT_EQ(nav.WheelValue(), 0.001f);
  EXPECT_EQ(view.ZoomFactor, 1.0f - 0.001f);
}

}  // namespace
}  // namespace orvane
