// The designer's default design (the default 3D foil) for the tests and
// benchmarks of the engine, the writers and the views. BuildInputs itself
// starts at zero; the default design is the one a new window holds, from the
// design value table.
#pragma once

#include "app/design_values.h"
#include "geometry/build_model.h"

namespace orvane::testing {

inline BuildInputs DefaultDesign() {
  static const BuildInputs kDefault = DefaultBuildInputs();
  return kDefault;
}

}  // namespace orvane::testing
