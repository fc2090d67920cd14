// The airfoil export options of the designer: chord length, XY or XZ plane,
// and split surface. They govern the IGES and STEP curve exports, not the
// ".dat" file. A parameter file sets them; the model file stores them.
#pragma once

#include <cmath>

#include "export/iges_layout.h"
#include "export/step_curves.h"

namespace orvane {

struct AirfoilOptions {
  double ChordLength = 1.0;
  bool XZPlane = false;  // true: the XZ plane is chosen
  bool SplitSurface = false;
};

// The rule of every reader for a stored chord length: a finite length of 0
// or more is used; anything else leaves the option as it was.
inline bool UsableChordLength(double Length) { return std::isfinite(Length) && Length >= 0.0; }

// The curve writers take these three options with their own.
inline void ApplyAirfoilOptions(const AirfoilOptions& Airfoil, IgesExportOptions& Options) {
  Options.ChordLength = Airfoil.ChordLength;
  Options.XZPlane = Airfoil.XZPlane;
  Options.SplitSurface = Airfoil.SplitSurface;
}

inline StepCurveOptions StepCurveOptionsFor(const AirfoilOptions& Airfoil) {
  StepCurveOptions options;
  options.ChordLength = Airfoil.ChordLength;
  options.XZPlane = Airfoil.XZPlane;
  options.SplitSurface = Airfoil.SplitSurface;
  return options;
}

}  // namespace orvane
