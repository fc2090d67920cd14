// The 3D renderer's toolkit-free parts: the packed facet normals, the axis
// lines and colours, and the changes of the view angles and the zoom. The GL
// side (renderer.h) uploads and draws what these functions compute.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "app/view/core/view_matrices.h"
#include "geometry/engine_state.h"

namespace orvane {

// One facet's unit normal in the GL_INT_2_10_10_10_REV layout: signed 10-bit
// x in bits 0 to 9, y in bits 10 to 19, z in bits 20 to 29, bits 30 and 31
// zero. The normal is (p1 - p0) x (p2 - p0) divided by its length, all in
// single precision; a component c > 0 becomes round(c * 32767), any other
// round(c * 32768) (ties to even), of which the top ten of sixteen bits are
// kept, so 1 packs to 511 and -1 to -512. A facet of zero area gives 0/0:
// its components are not numbers and pack to 0.
std::uint32_t PackFacetNormal(const T3p& Facet);

// The packed normal of each of the first LastIndex + 1 facets, three times
// over (one word per vertex, flat shading); empty for LastIndex -1.
std::vector<std::uint32_t> PackFacetNormals(const arrayOfT3p& Triangles, std::int32_t LastIndex);

// The three axis lines through the view centre, X, Y, Z in this order, each
// as two vertices of x, y, z. The line of an axis runs from -100 to +100
// times the centre's own coordinate on that axis, so a centre at 0 on an axis
// collapses its line to a point.
using AxisLine = std::array<float, 6>;
std::array<AxisLine, 3> AxisLines(float cx, float cy, float cz);

// The axis lines while no model is shown (a failed build, also the first
// one of a window): through the view centre as above, but each from -100 to
// +100 on its own axis, so that none collapses for want of a model's centre.
std::array<AxisLine, 3> AxisLinesWithoutModel(float cx, float cy, float cz);

// Unlit colours (r, g, b in 0..1) of the X, Y and Z axis lines.
inline constexpr std::array<std::array<float, 3>, 3> kAxisColours{{
    {1.0f, 0.96f, 0.0f},
    {0.0f, 1.0f, 0.0f},
    {0.0f, 0.627f, 1.0f},
}};

// Grey of the mesh, lit in filled mode and unlit in wire-frame mode.
inline constexpr std::array<float, 3> kMeshColour{0.75f, 0.75f, 0.75f};

void SetViewAngles(ViewState& view, float Azimuth, float Elevation);

// Adds the pixel deltas to the azimuth (dx) and the elevation (dy), then
// brings each angle back into [0, 360] by whole turns; exactly 360 stays.
void RotateView(ViewState& view, std::int32_t dx, std::int32_t dy);

// ZoomFactor := 1 - v.
void SetZoom(ViewState& view, float v);

// The start of every renderer: azimuth 30, elevation 30, zoom 1 - 0.31.
void ResetViewAngles(ViewState& view);

}  // namespace orvane
