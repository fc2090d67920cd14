// STEP export of the model's surface: one bicubic B-spline surface per
// present chordwise piece of the grid (up to six) and one per plane cut's cap
// (up to three), each an advanced face bounded by B-spline edge curves, in its
// own open shell and shell-based surface model, with a colour, a layer
// ("Level k") and a name (Surface1.., CutYZ, CutXZ, CutXY).
//
// Every grid coordinate is multiplied by the scale factor of its axis, so the
// file carries the dimensions the user set; the cap nets are written as the
// cut left them. The pieces are fitted with the engine's boundary tangents,
// the caps with every tangent computed from their own points. The engine
// state is only read: the caps are fitted against a private set of cleared
// tangent tables, so exporting twice gives the same file twice.
//
// An edge along a control row whose first and last points coincide exactly
// (a collapsed tip) is left out; the two edges along the columns are always
// written, even when they collapse.
//
// Refused, without creating a file: cuts that keep nothing of the model, no
// present piece and no cut (the lists the file needs would be empty), piece
// ranges or table sizes that do not match the grid, fewer than four grid rows
// or piece columns, and non-finite coordinates, knots or control points.
#pragma once

#include <string>

#include "export/atomic_file.h"
#include "export/step_layout.h"
#include "geometry/engine_state.h"

namespace orvane {

Status SaveStepSurfaces(const EngineState& st, const std::string& FileName,
                        const StepClockSource& Clock = StepSystemClock);

// The file's bytes, with the time stamp When; FileName names the file in the
// header and in error messages.
Status FormatStepSurfaces(const EngineState& st, const std::string& FileName, const StepClock& When,
                          std::string& out);

}  // namespace orvane
