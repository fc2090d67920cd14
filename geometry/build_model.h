// The one entry point that turns a full set of design values into a model.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "geometry/build_inputs.h"
#include "geometry/engine_state.h"
#include "geometry/model_views.h"

namespace orvane {

// Limits of the subdivision counts (before rounding). They bound the
// subdivision sliders, their "Set Max Value" and the parameter file's counts.
inline constexpr int32_t kMinSubdivisions = 8;
inline constexpr int32_t kMaxSubdivisions2D = 10000;  // chordwise, 2D build
inline constexpr int32_t kMaxSubdivisions = 2000;     // every other count

enum class BuildStatus {
  Ok,
  CountOutOfRange,    // nothing was built
  NonFiniteGeometry,  // built, but some coordinate is not finite
  OutOfMemory,        // memory ran out: the engine holds no model
  Failed,             // another exception stopped the build: the engine holds no model
};

// The words for an allocation that failed, here and at the program's edges.
inline constexpr std::string_view kMemoryRanOutText = "memory ran out";

struct BuildResult {
  BuildStatus status = BuildStatus::Ok;
  std::string message;
  bool ok() const { return status == BuildStatus::Ok; }
  // Whether the engine holds the model of this build (with coordinates that
  // are not finite, perhaps).
  bool HasModel() const {
    return status == BuildStatus::Ok || status == BuildStatus::NonFiniteGeometry;
  }
};

// A modeller set acts only when tx > 0 and tz > 0.004.
bool ModellerActive(double tx, double tz);

// Rebuilds the whole model in st. The 2D views are drawn through views, and
// append their text block to InfoText. A build that runs out of memory, or
// that another exception stops (in a builder or a view), leaves no half-built
// model behind: the engine discards what it holds (DiscardModel), and the
// result says why (OutOfMemory with kMemoryRanOutText, or Failed with the
// exception's text). Nothing of the kind leaves BuildModel.
BuildResult BuildModel(EngineState& st, const BuildInputs& in, ModelViews& views,
                       std::string& InfoText);

// Convenience for headless callers: no views, no info text.
BuildResult BuildModel(EngineState& st, const BuildInputs& in);

// The two surface drivers and the 2D driver. Cut is written back (0 when the
// cut mode is off); OrientationSign is +1 or -1.
void BuildFoil(EngineState& st, int Versus, int SpanwiseMax, int& Cut, int& OrientationSign,
               bool CutMode, double x0, double TeaUpper, double LeaUpper, double TeaLower,
               double LeaLower, double tx3, double tz3, double kc3, double kt3, double nm3,
               double rb, double rc1, double rc2, double fY, double fZ, double dY);

void BuildWing(EngineState& st, int Versus, int Versus2, int FlipVertical, int FlipHorizontal,
               int& Cut, int& OrientationSign, bool CutMode, int Elliptical, double x0, double y0,
               double TeaUpper, double LeaUpper, double TeaLower, double LeaLower, double tx3,
               double tz3, double kc3, double kt3, double nm3, double tx2, double tz2, double kc2,
               double kt2, double nm2, double rc1, double rc2, double fY, double fZ, double dY,
               double foldX, double foldZ, double ss, double& wty, double& wtx, double& wtz);

}  // namespace orvane
