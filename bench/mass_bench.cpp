// The mass properties of a large mesh (the default foil at 2000 x 2000,
// 8 million facets): summed in one loop at one thread, and by the pipeline
// of helper threads at 2, 3, 4 and 8. The thread count is set through the thread
// policy's seam; run under taskset to give the process as many CPUs, e.g.
//   taskset -c 0-1 build/bin/orvane_bench --benchmark_filter=BM_MassProperties
#include <benchmark/benchmark.h>

#include "geometry/build_model.h"
#include "geometry/mesh.h"
#include "tests/support/default_design.h"
#include "tests/support/thread_seam.h"

namespace {

const orvane::EngineState& LargeMesh() {
  static const orvane::EngineState st = [] {
    orvane::BuildInputs in = orvane::testing::DefaultDesign();
    in.ChordwisePosition = 2000;
    in.SpanwisePosition = 2000;
    orvane::EngineState built;
    orvane::BuildModel(built, in);
    return built;
  }();
  return st;
}

void BM_MassProperties(benchmark::State& state) {
  orvane::EngineState st = LargeMesh();
  const orvane::testing::ScopedThreads threads(static_cast<unsigned>(state.range(0)));
  for (auto _ : state) {
    orvane::ComputeMassProperties(st);
    benchmark::DoNotOptimize(st.Volume);
  }
  state.counters["facets"] = st.TriangleLastIndex + 1;
}
BENCHMARK(BM_MassProperties)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
