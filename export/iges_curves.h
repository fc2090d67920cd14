// IGES export of the 2D section as planar cubic B-spline curves (entity 126,
// all weights 1).
//
// Unsplit: one closed curve "AirfoilC" through the whole section, index 0 to
// the last. Split: "UpperSrf" from the last index down to the leading edge,
// then "LowerSrf" from index 0 up to the leading edge. Every point is the
// section point times the chord length, placed at (x, y, 0) in the XY plane or
// at (x, 0, y) in the XZ plane; the curve's plane normal is (0, 0, 1) or
// (0, -1, 0) respectively, so that the normal follows the same mapping as the
// points (the XY plane's +z becomes the XZ plane's -y).
//
// The fit works on its own TCubicSpline; the engine's state is only read.
// Refused, without creating a file: no section, counts that do not match the
// arrays, a chord length that is not above 0 (the curves would have no
// length), a section too short to fit (fewer than four points per curve), and
// any non-finite value on the way (section, tangents, chord length, fit).
#pragma once

#include <string>

#include "export/atomic_file.h"
#include "export/iges_layout.h"
#include "geometry/engine_state.h"

namespace orvane {

// Showing the options dialog first is the caller's business.
Status SaveIgesCurves(const EngineState& st, const std::string& FileName,
                      const IgesExportOptions& Options, const IgesClock& Clock = IgesLocalNow);

// The file's bytes; FileName names the file in the global section and in errors.
Status FormatIgesCurves(const EngineState& st, const std::string& FileName,
                        const IgesExportOptions& Options, const IgesClock& Clock, std::string& out);

}  // namespace orvane
