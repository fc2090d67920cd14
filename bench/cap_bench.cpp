/*
 * Times two geometry kernels on synthetic inputs whose size is the benchmark argument. CutMesh
 * slices a cylinder wall across z, so the cap it has to close grows with the number of sectors.
 * TriangulatePolygon ear-clips a concave star polygon. Each iteration starts again from an
 * untouched copy of its input. For the cut, that copy is made while the timer is paused.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "geometry/plane_cut.h"
#include "geometry/triangulate.h"

namespace {

// The wall of a cylinder round the z axis, one band of `sectors` quads, two
// facets each: a cut across z yields a cap of 2 x sectors vertices.
orvane::arrayOfT3p CylinderWall(int sectors) {
  orvane::arrayOfT3p m;
  auto point = [sectors](int s) {
    // Taking s modulo sectors maps the end of the last sector to angle 0, so the ring closes on
    // exactly the first point rather than on a rounded value of 2π.
    const double t = 2.0 * std::numbers::pi * (s % sectors) / sectors;
    // The circle has centre (1, 1) and radius 1, so every x and y lies in [0, 2].
    return std::array<float, 2>{static_cast<float>(1.0 + std::cos(t)),
                                static_cast<float>(1.0 + std::sin(t))};
  };
  for (int s = 0; s < sectors; ++s) {
    const auto a = point(s);
    const auto b = point(s + 1);
    // Each quad splits along its diagonal from a at z = 0 to b at z = 1; the next line adds the
    // other half.
    m.push_back({{a[0], a[1], 0, b[0], b[1], 0, b[0], b[1], 1}});
    m.push_back({{a[0], a[1], 0, b[0], b[1], 1, a[0], a[1], 1}});
  }
  return m;
}

void BM_CutCylinderCap(benchmark::State& state) {
  const int capVertices = static_cast<int>(state.range(0));
  // Each sector adds two cap vertices, so the argument is halved: 1000 gives 500 sectors and 1000
  // wall facets.
  const orvane::arrayOfT3p wall = CylinderWall(capVertices / 2);
  orvane::EngineState st;
  for (auto _ : state) {
    // The wall and the last index are put back every iteration, so each cut works on the same
    // input.
    state.PauseTiming();
    st.Triangles = wall;
    st.TriangleLastIndex = static_cast<int32_t>(wall.size()) - 1;
    state.ResumeTiming();
    benchmark::DoNotOptimize(orvane::CutMesh(st, true, 0.4f, 2, 1, 0).ok());
  }
  // The facet counter reads WorkTriangles as the last iteration left it.
  state.counters["facets"] = static_cast<double>(st.WorkTriangles.size());
}
BENCHMARK(BM_CutCylinderCap)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// A wavy star-shaped polygon: concave, so ears are found only part of the time.
orvane::arrayOfVertex WavyPolygon(int n) {
  orvane::arrayOfVertex poly(static_cast<std::size_t>(n));
  for (int v = 0; v < n; ++v) {
    const double t = 2.0 * std::numbers::pi * v / n;
    // The radius swings between 0.7 and 1.3 nine times around the circle, which makes the outline
    // concave.
    const double r = 1.0 + 0.3 * std::sin(9.0 * t);
    // The two index fields hold v + 1 and v - 1 modulo n, linking the vertices into a ring: with n
    // = 1000, vertex 0 links to 1 and 999.
    poly[v] = {static_cast<float>(r * std::cos(t)),
               static_cast<float>(r * std::sin(t)),
               false,
               (v + 1) % n,
               (v + n - 1) % n,
               v};
  }
  return poly;
}

void BM_TriangulateWavyPolygon(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const orvane::arrayOfVertex shape = WavyPolygon(n);
  // A simple polygon of n vertices triangulates into n - 2 triangles, so each output array gets n
  // - 2 slots.
  orvane::arrayOfLongInt a(n - 2), b(n - 2), c(n - 2);
  int32_t count = 0;
  for (auto _ : state) {
    // The copy is made inside the timed loop, so its cost is part of each measurement.
    orvane::arrayOfVertex poly = shape;
    orvane::TriangulatePolygon(poly, n, count, a, b, c);
    benchmark::DoNotOptimize(count);
  }
  state.counters["triangles"] = count;
}
BENCHMARK(BM_TriangulateWavyPolygon)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
