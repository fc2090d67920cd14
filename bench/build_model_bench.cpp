#include <benchmark/benchmark.h>

#include "geometry/build_model.h"

namespace {

void BM_BuildModelDefaultFoil(benchmark::State& state) {
  orvane::EngineState st;
  orvane::BuildInputs in;
  for (auto _ : state) {
    orvane::BuildModel(st, in);
    benchmark::DoNotOptimize(st.TriangleLastIndex);
  }
}
BENCHMARK(BM_BuildModelDefaultFoil);

}  // namespace
