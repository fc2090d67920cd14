// Binary STL writer: the engine's triangle list as an 80-byte header, a
// little-endian 32-bit facet count and 50-byte facet records (normal, three
// vertices, two zero attribute bytes).
//
// The vertices are written bit for bit as stored (after the optional axis
// permutation, which works on a copy: the engine's state is never changed).
// The normal is the right-hand-rule normal of the vertex order, computed in
// single precision (in double where single precision would overflow or
// underflow); a facet of zero area gets (0, 0, 0). The writer refuses,
// without creating a file, an empty triangle list (nothing to write: a file
// of no facets is no model), a triangle list with any non-finite coordinate
// or one shorter than its count. The file is replaced atomically.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "export/atomic_file.h"
#include "geometry/engine_state.h"

namespace orvane {

// Plain ASCII, at most 80 characters, and deliberately not starting with
// "solid", which would make some readers take the file for ASCII STL.
inline constexpr std::string_view StlHeaderText = "orvane binary STL";

inline constexpr std::size_t kStlHeaderSize = 80;
inline constexpr std::size_t kStlFacetSize = 50;

// Writes facets 0..TriangleLastIndex of st.Triangles, each turned by
// PermuteFacetAxes with AxisMode.
Status SaveStl(const EngineState& st, const std::string& FileName, AxisOrder AxisMode);

// The unit normal of a facet by the right-hand rule; (0, 0, 0) for zero area.
std::array<float, 3> StlFacetNormal(const T3p& facet);

}  // namespace orvane
