// The airfoil export options of the designer: chord length, XY or XZ plane,
// and split surface. They govern the IGES and STEP curve exports, not the
// ".dat" file. A parameter file sets them; the model file stores them.
#pragma once

namespace orvane {

struct AirfoilOptions {
  double ChordLength = 1.0;
  bool XZPlane = false;  // true: the XZ plane is chosen
  bool SplitSurface = false;
};

}  // namespace orvane
