// Airfoil coordinate file (".dat"): a title line, then x and y of the
// section normalised to a unit chord, from the trailing edge (1, 0) along the
// side that ends at the last index, round the leading edge (x = 0) and back
// to the trailing edge. Lines end in CR LF, except the last, which has none.
//
// The leading edge is the point of smallest x (the highest index among equal
// minima); the trailing edge is taken to lie at x = 1, and the chord is
// 1 - (smallest x). The section's own end points are never written: the fixed
// point (1, 0) closes the outline at both ends. The airfoil export options
// (chord length, plane, split) do not apply to this file.
//
// Refused, without creating a file: no section ("nothing to export"), a
// chord of zero or less, non-finite coordinates.
#pragma once

#include <string>

#include "export/atomic_file.h"
#include "geometry/engine_state.h"

namespace orvane {

inline constexpr const char* kAirfoilDatTitle = "orvane";

Status SaveAirfoilDat(const EngineState& st, const std::string& FileName);

// The file's bytes; FileName only names the file in error messages.
Status FormatAirfoilDat(const EngineState& st, const std::string& FileName, std::string& out);

}  // namespace orvane
