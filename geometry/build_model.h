// The one entry point that turns a full set of design values (BuildInputs,
// in the groups of build_inputs.h) into a model, and its two surface drivers.
#pragma once

#include <cstdint>
#include <string>

#include "geometry/build_inputs.h"
#include "geometry/engine_state.h"
#include "geometry/model_views.h"
#include "geometry/status.h"

namespace orvane {

// Limits of the subdivision counts (before rounding). They bound the
// subdivision sliders, their "Set Max Value" and the parameter file's counts.
inline constexpr int32_t kMinSubdivisions = 8;
inline constexpr int32_t kMaxSubdivisions2D = 10000;  // chordwise, 2D build
inline constexpr int32_t kMaxSubdivisions = 2000;     // every other count

// Whether the engine holds the model of a build with this status: one that
// succeeded, or one whose coordinates are not all finite.
bool HasModel(const Status& Built);

// A modeller set acts only when tx > 0 and tz > 0.004.
bool ModellerActive(double tx, double tz);

// Rebuilds the whole model in st. The 2D views are drawn through views, and
// append their text block to InfoText. A build that runs out of memory, or
// that another exception stops (in a builder or a view), leaves no half-built
// model behind: the engine discards what it holds (DiscardModel), and the
// status says why (OutOfMemory with kMemoryRanOutText, or Failed with the
// exception's text, or MemoryRanOut() when that text finds no memory).
// Nothing of the kind leaves BuildModel. Counts outside their limits build
// nothing (CountOutOfRange); a model with coordinates that are not finite is
// built and held, and fails with NonFiniteGeometry.
Status BuildModel(EngineState& st, const BuildInputs& in, ModelViews& views, std::string& InfoText);

// Convenience for headless callers: no views, no info text.
Status BuildModel(EngineState& st, const BuildInputs& in);

// The two surface drivers. They read the design from in, but for the values
// that the build changes on the way and keeps as its own copies: the edge
// angles, doubled (Angles), the cut, which they write back (0 when the cut
// mode is off), and the wing tip, whose wty the wing writes back (0 without
// rounded tips). OrientationSign receives +1 or -1.
void BuildFoil(EngineState& st, const BuildInputs& in, const EdgeAngles& Angles, int& Cut,
               int& OrientationSign);

void BuildWing(EngineState& st, const BuildInputs& in, const EdgeAngles& Angles, int& Cut,
               WingTip& Tip, int& OrientationSign);

}  // namespace orvane
