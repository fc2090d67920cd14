// The designer's default design (the default 3D foil) for the tests and
// benchmarks of the engine, the writers and the views. BuildInputs itself
// starts at zero; the default design is the one a new window holds, from the
// design value table. The default wing is that design made a wing with tips
// of 1 and a span of 3, the wing the tests and benchmarks share.
#pragma once

#include "app/core/design_values.h"
#include "geometry/build_model.h"

namespace orvane::testing {

inline BuildInputs DefaultDesign() {
  static const BuildInputs kDefault = DefaultBuildInputs();
  return kDefault;
}

inline BuildInputs DefaultWing() {
  BuildInputs in = DefaultDesign();
  in.Modes.Wing = true;
  in.Tip.wty = 1.0;
  in.Stretch.fY = 3.0;
  return in;
}

}  // namespace orvane::testing
