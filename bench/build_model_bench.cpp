// BuildModel from the default 3D foil up to the largest grids, the 2D section
// with its panel-method figures, and a wing cut at all three planes.
#include <benchmark/benchmark.h>

#include "geometry/build_model.h"

namespace {

void RunBuild(benchmark::State& state, const orvane::BuildInputs& in) {
  orvane::EngineState st;
  for (auto _ : state) {
    orvane::BuildModel(st, in);
    benchmark::DoNotOptimize(st.TriangleLastIndex);
  }
  state.counters["facets"] = st.TriangleLastIndex + 1;
}

void BM_BuildModelDefaultFoil(benchmark::State& state) { RunBuild(state, orvane::BuildInputs{}); }
BENCHMARK(BM_BuildModelDefaultFoil)->Unit(benchmark::kMicrosecond);

void BM_BuildModelFoil(benchmark::State& state) {
  orvane::BuildInputs in;
  in.ChordwisePosition = static_cast<int32_t>(state.range(0));
  in.SpanwisePosition = static_cast<int32_t>(state.range(0));
  RunBuild(state, in);
}
BENCHMARK(BM_BuildModelFoil)->Arg(64)->Arg(512)->Unit(benchmark::kMillisecond);

void BM_BuildModelSection2DFigures(benchmark::State& state) {
  orvane::BuildInputs in;
  in.Mode3D = false;
  in.Tunnel = true;
  in.AOA = 5.0;
  in.ChordwisePosition = 632;
  RunBuild(state, in);
}
BENCHMARK(BM_BuildModelSection2DFigures)->Unit(benchmark::kMillisecond);

void BM_BuildModelWingThreeCuts(benchmark::State& state) {
  orvane::BuildInputs in;
  in.Wing = true;
  in.wty = 1.0;
  in.fY = 3.0;
  in.ChordwisePosition = 512;
  in.SpanwisePosition = 512;
  in.CutSec = true;
  in.csX = 0.5;
  in.csY = 0.4;
  in.csZ = 0.5;
  RunBuild(state, in);
}
BENCHMARK(BM_BuildModelWingThreeCuts)->Unit(benchmark::kMillisecond);

}  // namespace
