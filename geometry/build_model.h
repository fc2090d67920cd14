// The one entry point that turns a full set of design values into a model.
#pragma once

#include <cstdint>
#include <string>

#include "geometry/engine_state.h"
#include "geometry/model_views.h"
#include "geometry/status.h"

namespace orvane {

// Limits of the subdivision counts (before rounding). They bound the
// subdivision sliders, their "Set Max Value" and the parameter file's counts.
inline constexpr int32_t kMinSubdivisions = 8;
inline constexpr int32_t kMaxSubdivisions2D = 10000;  // chordwise, 2D build
inline constexpr int32_t kMaxSubdivisions = 2000;     // every other count

// The design values of one build, one member per argument of BuildModel in
// the order of its argument list (the off-screen bitmap and the info text
// are passed apart). Edge angles are the slider values in degrees (0..90);
// BuildModel doubles them. The members start at zero; the default design is
// the application's to give.
struct BuildInputs {
  int32_t ChordwisePosition = 0;
  int32_t SpanwisePosition = 0;
  int32_t ViewWidth = 0;
  int32_t ViewHeight = 0;
  int32_t TypeSecX = 0;
  int32_t TypeSecY = 0;
  int32_t TypeSecZ = 0;
  int32_t TypeSec2D = 0;
  int32_t Versus = 0;
  int32_t Versus2 = 0;
  int32_t Cut = 0;
  int32_t Rotation = 0;
  int32_t SpanwiseMax = 0;
  int32_t Elliptical = 0;
  int32_t FlipVertical = 0;
  int32_t FlipHorizontal = 0;
  int32_t SplitSurface = 0;
  bool CutSec = false;
  bool CutMode = false;
  bool Mirror = false;
  bool Tunnel = false;
  bool Mode3D = false;
  bool Wing = false;
  bool Axes = false;
  double csX = 0.0;
  double csY = 0.0;
  double csZ = 0.0;
  double x0 = 0.0;
  double y0 = 0.0;
  double TeaUpper = 0.0;
  double LeaUpper = 0.0;
  double TeaLower = 0.0;
  double LeaLower = 0.0;
  double tx3 = 0.0;
  double tz3 = 0.0;
  double kc3 = 0.0;
  double kt3 = 0.0;
  double nm3 = 0.0;
  double tx2 = 0.0;
  double tz2 = 0.0;
  double kc2 = 0.0;
  double kt2 = 0.0;
  double nm2 = 0.0;
  double rb = 0.0;
  double rc1 = 0.0;
  double rc2 = 0.0;
  double fY = 0.0;
  double fZ = 0.0;
  double dY = 0.0;
  double foldX = 0.0;
  double foldZ = 0.0;
  double ss = 0.0;
  double wty = 0.0;
  double wtx = 0.0;
  double wtz = 0.0;
  double AOA = 0.0;
  double UpperLeadingEdge = 0.0;
  double UpperRoundedTrailingEdge = 0.0;
  double LowerLeadingEdge = 0.0;
  double LowerRoundedTrailingEdge = 0.0;
};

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
// exception's text). Nothing of the kind leaves BuildModel. Counts outside
// their limits build nothing (CountOutOfRange); a model with coordinates
// that are not finite is built and held, and fails with NonFiniteGeometry.
Status BuildModel(EngineState& st, const BuildInputs& in, ModelViews& views, std::string& InfoText);

// Convenience for headless callers: no views, no info text.
Status BuildModel(EngineState& st, const BuildInputs& in);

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
