// BuildModel from the default 3D foil up to the largest grids: the foil and
// the wing at 40 x 40 up to 2000 x 2000, plain, cut at all three planes, and
// cut and mirrored; and the 2D section with its panel-method figures. The
// largest builds against a baseline and their peak memory: large_build_bench.cpp.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "geometry/build_model.h"
#include "tests/support/default_design.h"

namespace {

void RunBuild(benchmark::State& state, const orvane::BuildInputs& in) {
  orvane::EngineState st;
  for (auto _ : state) {
    if (!orvane::BuildModel(st, in).ok()) {
      state.SkipWithError("the build failed");
      break;
    }
    benchmark::DoNotOptimize(st.TriangleLastIndex);
  }
  state.counters["facets"] = st.TriangleLastIndex + 1;
}

enum Variant { kPlain, kCuts, kCutsMirror };

orvane::BuildInputs Inputs(bool wing, int32_t count, Variant variant) {
  orvane::BuildInputs in = wing ? orvane::testing::DefaultWing() : orvane::testing::DefaultDesign();
  in.Counts.ChordwisePosition = count;
  in.Counts.SpanwisePosition = count;
  if (variant != kPlain) {
    in.Modes.CutSec = true;
    in.Cuts.csX = 0.6;
    in.Cuts.csY = 0.5;
    in.Cuts.csZ = 0.4;
  }
  in.Orientation.Mirror = variant == kCutsMirror;
  return in;
}

// Arguments: wing (0 or 1), the count of both directions, the variant.
void BM_BuildModel(benchmark::State& state) {
  RunBuild(state, Inputs(state.range(0) != 0, static_cast<int32_t>(state.range(1)),
                         static_cast<Variant>(state.range(2))));
}
BENCHMARK(BM_BuildModel)
    ->ArgNames({"wing", "n", "variant"})
    ->ArgsProduct({{0, 1}, {40, 64, 512, 2000}, {kPlain, kCuts, kCutsMirror}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_BuildModelSection2DFigures(benchmark::State& state) {
  orvane::BuildInputs in = orvane::testing::DefaultDesign();
  in.Modes.Mode3D = false;
  in.Modes.Tunnel = true;
  in.AOA = 5.0;
  in.Counts.ChordwisePosition = 632;
  RunBuild(state, in);
}
BENCHMARK(BM_BuildModelSection2DFigures)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
