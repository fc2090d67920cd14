// Turning and zooming the 3D view with the mouse, without a rebuild: a drag
// with any button turns the model by the pixels moved, the wheel zooms in
// steps. The toolkit's view forwards its mouse events here and repaints
// when a handler returns true.
#pragma once

#include <cstdint>

#include "app/view/core/view_matrices.h"

namespace orvane {

class ViewNavigation {
 public:
  // A button went down at (x, y): a drag starts there.
  void GLBoxMouseDown(std::int32_t x, std::int32_t y);

  // The mouse moved to (x, y). During a drag and without Shift the view
  // turns by the distance from the last position (x to the azimuth, y to
  // the elevation). Positions outside the view, negative ones included,
  // keep the drag going. Returns whether the view turned.
  bool GLBoxMouseMove(ViewState& view, std::int32_t x, std::int32_t y, bool Shift);

  // A button went up: the drag ends.
  void GLBoxMouseUp();

  // One wheel step: WheelValue grows by 0.02 for a positive delta and
  // shrinks by 0.02 otherwise (in double precision, kept in single), stays
  // within [0.001, 0.999], and sets the zoom to 1 - WheelValue.
  void GLBoxMouseWheel(ViewState& view, int WheelDelta);

  bool Dragging() const { return dragging_; }
  float WheelValue() const { return wheelValue_; }

 private:
  bool dragging_ = false;
  std::int32_t lastMouseX_ = 0;
  std::int32_t lastMouseY_ = -1;
  float wheelValue_ = 0.5f;
};

}  // namespace orvane
