// Mouse navigation of the 3D view.
//
// A drag is tracked by its own flag rather than by a negative last row, so
// that a drag leaving the view across its top edge (where rows turn
// negative) keeps turning the model until the button is released.
#include "app/view/core/view_navigation.h"

#include "app/view/core/renderer_logic.h"

namespace orvane {

void ViewNavigation::GLBoxMouseDown(std::int32_t x, std::int32_t y) {
  dragging_ = true;
  lastMouseX_ = x;
  lastMouseY_ = y;
}

bool ViewNavigation::GLBoxMouseMove(ViewState& view, std::int32_t x, std::int32_t y, bool Shift) {
  if (!dragging_ || Shift) return false;
  RotateView(view, x - lastMouseX_, y - lastMouseY_);
  lastMouseX_ = x;
  lastMouseY_ = y;
  return true;
}

void ViewNavigation::GLBoxMouseUp() {
  dragging_ = false;
  lastMouseY_ = -1;
}

void ViewNavigation::GLBoxMouseWheel(ViewState& view, int WheelDelta) {
  const double step = WheelDelta > 0 ? 0.02 : -0.02;
  wheelValue_ = static_cast<float>(static_cast<double>(wheelValue_) + step);
  if (wheelValue_ < 0.001f) {
    wheelValue_ = 0.001f;
  } else if (wheelValue_ > 0.999f) {
    wheelValue_ = 0.999f;
  }
  SetZoom(view, wheelValue_);
}

}  // namespace orvane
