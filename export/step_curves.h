// STEP export of the 2D section: cubic B-spline curves in a geometrically
// bounded wire-frame representation, black, 0.02 wide, on the layer
// "Default".
//
// Unsplit, one curve "AirfoilC" runs from the first section point to the last.
// Split, "UpperSrf" runs from the last point down to the leading edge and
// "LowerSrf" from the first point up to it; both contain the leading-edge
// point. Section coordinates are multiplied by the chord length before the
// fit; the end tangents are the engine's section end tangents, unscaled.
//
// The instance numbering is the same split and unsplit: the unsplit file
// keeps the slots of the set, style and layer instances that would name a
// second curve, and they name the one curve instead, so nothing refers to an
// instance that does not exist.
//
// Refused, without creating a file: no section (after a 3D build, or a 2D
// build that was skipped), a chord length that is not above 0 (the curves
// would have no length), a section too short to fit, and non-finite values.
#pragma once

#include <string>

#include "export/atomic_file.h"
#include "export/step_layout.h"
#include "geometry/engine_state.h"

namespace orvane {

// The airfoil export options, with the options dialog's defaults.
struct StepCurveOptions {
  double ChordLength = 1.0;
  bool XZPlane = false;  // section (x, y) written as (x, 0, y); else (x, y, 0)
  bool SplitSurface = false;
};

Status SaveStepCurves(const EngineState& st, const StepCurveOptions& Options,
                      const std::string& FileName, const StepClockSource& Clock = StepSystemClock);

// The file's bytes, with the time stamp When; FileName names the file in the
// header and in error messages.
Status FormatStepCurves(const EngineState& st, const StepCurveOptions& Options,
                        const std::string& FileName, const StepClock& When, std::string& out);

}  // namespace orvane
