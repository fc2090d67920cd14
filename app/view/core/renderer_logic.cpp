// Packed normals, axis lines and view-angle arithmetic of the 3D renderer.
//
// Everything is single precision, as the GL side consumes it. The packing
// pins a component that overflows the 16-bit intermediate (an infinite
// normal of a facet too small to normalise) to the nearest end of the range
// instead of letting it wrap.
#include "app/view/core/renderer_logic.h"

#include <cmath>

namespace orvane {
namespace {

std::uint32_t PackComponent(float c) {
  float s = 0.0f;
  if (c > 0.0f) {
    s = std::nearbyint(c * 32767.0f);
  } else if (c <= 0.0f) {
    s = std::nearbyint(c * 32768.0f);
  }
  // A NaN takes neither branch and stays 0.
  if (s > 32767.0f) s = 32767.0f;
  if (s < -32768.0f) s = -32768.0f;
  const auto bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(s));
  return static_cast<std::uint32_t>(bits >> 6) & 0x3FFu;
}

}  // namespace

std::uint32_t PackFacetNormal(const T3p& Facet) {
  const float* p = Facet.c;
  const float e1x = p[3] - p[0], e1y = p[4] - p[1], e1z = p[5] - p[2];
  const float e2x = p[6] - p[0], e2y = p[7] - p[1], e2z = p[8] - p[2];
  float nx = e1y * e2z - e1z * e2y;
  float ny = e1z * e2x - e1x * e2z;
  float nz = e1x * e2y - e1y * e2x;
  const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
  nx /= length;
  ny /= length;
  nz /= length;
  return PackComponent(nx) | (PackComponent(ny) << 10) | (PackComponent(nz) << 20);
}

std::vector<std::uint32_t> PackFacetNormals(const arrayOfT3p& Triangles, std::int32_t LastIndex) {
  const std::size_t facets = LastIndex < 0 ? 0 : static_cast<std::size_t>(LastIndex) + 1;
  std::vector<std::uint32_t> words(3 * facets);
  for (std::size_t f = 0; f < facets; ++f) {
    const std::uint32_t word = PackFacetNormal(Triangles[f]);
    words[3 * f] = word;
    words[3 * f + 1] = word;
    words[3 * f + 2] = word;
  }
  return words;
}

std::array<AxisLine, 3> AxisLines(float cx, float cy, float cz) {
  return {{
      {-100.0f * cx, cy, cz, 100.0f * cx, cy, cz},
      {cx, -100.0f * cy, cz, cx, 100.0f * cy, cz},
      {cx, cy, -100.0f * cz, cx, cy, 100.0f * cz},
  }};
}

std::array<AxisLine, 3> AxisLinesWithoutModel(float cx, float cy, float cz) {
  return {{
      {-100.0f, cy, cz, 100.0f, cy, cz},
      {cx, -100.0f, cz, cx, 100.0f, cz},
      {cx, cy, -100.0f, cx, cy, 100.0f},
  }};
}

void SetViewAngles(ViewState& view, float Azimuth, float Elevation) {
  view.AzimuthAngle = Azimuth;
  view.ElevationAngle = Elevation;
}

void RotateView(ViewState& view, std::int32_t dx, std::int32_t dy) {
  view.ElevationAngle += static_cast<float>(dy);
  view.AzimuthAngle += static_cast<float>(dx);
  for (float* angle : {&view.AzimuthAngle, &view.ElevationAngle}) {
    while (*angle > 360.0f) *angle -= 360.0f;
    while (*angle < 0.0f) *angle += 360.0f;
  }
}

void SetZoom(ViewState& view, float v) { view.ZoomFactor = 1.0f - v; }

void ResetViewAngles(ViewState& view) {
  SetViewAngles(view, 30.0f, 30.0f);
  SetZoom(view, 0.31f);
}

}  // namespace orvane
