// The design values of one build (BuildInputs) in named groups, and the small
// value types through which the engine's steps read them.
//
// Each group is what one part of the build reads: the section's shape, the
// edge angles, a modeller set, the stretch, the wing's planform and tip, the
// cuts, the orientation, the tangent factors. A step takes the state it works
// on and the groups it reads; the build's driver hands them on from
// BuildInputs, and keeps its own copies of the values it changes on the way.
//
// All members start at zero; the default design is the application's to give.
#pragma once

#include <cstdint>

#include "geometry/model_views.h"

namespace orvane {

// The subdivision counts: the slider positions before the build rounds them.
struct SubdivisionCounts {
  int32_t ChordwisePosition = 0;
  int32_t SpanwisePosition = 0;
  // The spanwise slider's maximum: the steps of the foil's depth.
  int32_t SpanwiseMax = 0;
};

// What is built, and what the build computes besides the model.
struct BuildModes {
  bool Mode3D = false;  // the 3D surface; off: the 2D section
  bool CutSec = false;  // the cut sections (a surface build, with the dimension views)
  bool Wing = false;    // the wing; off: the foil
  bool Tunnel = false;  // the section's figures in a 2D build
  bool Axes = false;    // the mass properties of the mesh
};

// The section's shape: the generating circle and its radius ratios.
struct SectionShape {
  double x0 = 0.0;   // thickness: the circle's centre on x, its radius 1 - x0
  double y0 = 0.0;   // camber: the height of the circle's centre
  double rb = 0.0;   // the foil's meridian height ratio (the section does not use it)
  double rc1 = 0.0;  // vertical radius ratio of the lower side
  double rc2 = 0.0;  // vertical radius ratio of the upper side
};

// The edge angles of one side, in degrees: at the trailing and the leading edge.
struct SideAngles {
  double Tea = 0.0;
  double Lea = 0.0;
};

// Which side of the section (or half of the foil's rings) a step builds.
enum class SectionSide : uint8_t { Lower, Upper };

// The four edge angles, in degrees. BuildInputs holds the slider values
// (0..90); the build doubles them, and every step sees the doubled values
// (0..180: 180 a rounded edge, 0 a cusp).
struct EdgeAngles {
  double TeaUpper = 0.0;
  double LeaUpper = 0.0;
  double TeaLower = 0.0;
  double LeaLower = 0.0;

  SideAngles Upper() const { return {TeaUpper, LeaUpper}; }
  SideAngles Lower() const { return {TeaLower, LeaLower}; }
};

// The length of a section's or a foil's chord and its direction (Versus:
// kLeadingEdgeAtZero or kTrailingEdgeAtZero, engine_state.h).
struct Chord {
  double Norm = 0.0;
  int Versus = 0;
};

// One modeller set: the conformal map that reshapes a finished section or
// body. Set 3 reshapes the body (the surface, or the 2D section), set 2 the
// wing's section; a set acts only when ModellerActive(tx, tz).
struct ModellerSet {
  double tx = 0.0;     // offset along x
  double tz = 0.0;     // offset across
  double kc = 0.0;     // the size of the map's circle
  double kt = 0.0;     // the map's angle, degrees
  double nm = 0.0;     // the chord length before the map
  int32_t Versus = 0;  // the chord's direction before the map

  Chord ChordOf() const { return {nm, Versus}; }
};

// The stretch factors: fY and fZ scale the foil's rings along y and z (fY is
// the wing's span, fZ also the height of a section), dY scales y once more
// after the modeller.
struct StretchFactors {
  double fY = 0.0;
  double fZ = 0.0;
  double dY = 0.0;
};

// The wing's planform along the span: the fold of the span line, the chord
// ratio at the span ends, and the span law.
struct WingPlanform {
  double foldX = 0.0;
  double foldZ = 0.0;
  double ss = 0.0;  // span section: the chord ratio at the span ends
  // 0: linear span, 1: elliptical; 2 (a parameter file's only): linear, with
  // the span section and the wing tip taken as 0
  int32_t Elliptical = 0;
};

// The wing's rounded tips: their size wty (0: straight tips), sweep wtx and droop wtz.
struct WingTip {
  double wty = 0.0;
  double wtx = 0.0;
  double wtz = 0.0;
};

// The cuts: the flat half of the foil or the half wing (Cut, which acts only
// in the cut mode), and the three cut sections, one plane per axis at a
// fraction of the extent, each keeping the part below (type 1) or above
// (type 2) the plane.
struct CutSettings {
  bool CutMode = false;
  int32_t Cut = 0;  // 1..4
  int32_t TypeSecX = 0;
  int32_t TypeSecY = 0;
  int32_t TypeSecZ = 0;
  double csX = 0.0;
  double csY = 0.0;
  double csZ = 0.0;
  int32_t TypeSec2D = 0;  // which plane the dimension views show: 0 YZ, 1 XZ, 2 XY
};

// How the model is turned and mirrored: the rotation (0..3, a half turn
// about x, y or z), the flips of the wing's section, and the mirror of the
// mesh across its y = 0 face.
struct ModelOrientation {
  int32_t Rotation = 0;
  int32_t FlipVertical = 0;
  int32_t FlipHorizontal = 0;
  bool Mirror = false;
};

// The four surface tangent factors, which scale the boundary tangents at the
// leading and the rounded trailing edge of each side.
struct SurfaceTangentFactors {
  double UpperLeadingEdge = 0.0;
  double UpperRoundedTrailingEdge = 0.0;
  double LowerLeadingEdge = 0.0;
  double LowerRoundedTrailingEdge = 0.0;
};

// Everything a build reads: the design values in their groups, and the size
// of the 2D paint box, which is the caller's rather than the design's.
struct BuildInputs {
  SubdivisionCounts Counts;
  BuildModes Modes;
  SectionShape Shape;
  EdgeAngles Angles;
  ModellerSet Modeller3;  // set 3 (the parameter file's keys ...3)
  ModellerSet Modeller2;  // set 2 (keys ...2)
  StretchFactors Stretch;
  WingPlanform Planform;
  WingTip Tip;
  CutSettings Cuts;
  ModelOrientation Orientation;
  SurfaceTangentFactors TangentFactors;
  double AOA = 0.0;  // angle of attack of the section's figures, degrees
  // The airfoil export's split into an upper and a lower curve (0 or 1),
  // which the section's end tangents follow.
  int32_t SplitSurface = 0;
  ViewSize View;
};

}  // namespace orvane
