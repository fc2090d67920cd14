// BuildModel from the default 3D foil up to the largest grids: the foil and
// the wing at 40 x 40 up to 2000 x 2000, plain, cut at all three planes, and
// cut and mirrored; the 2D section with its panel-method figures; and the
// peak memory of the largest cut build beside the size of its triangle list.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "geometry/build_model.h"
#include "tests/support/default_design.h"

namespace {

void RunBuild(benchmark::State& state, const orvane::BuildInputs& in) {
  orvane::EngineState st;
  for (auto _ : state) {
    orvane::BuildModel(st, in);
    benchmark::DoNotOptimize(st.TriangleLastIndex);
  }
  state.counters["facets"] = st.TriangleLastIndex + 1;
}

enum Variant { kPlain, kCuts, kCutsMirror };

orvane::BuildInputs Inputs(bool wing, int32_t count, Variant variant) {
  orvane::BuildInputs in = orvane::testing::DefaultDesign();
  in.ChordwisePosition = count;
  in.SpanwisePosition = count;
  if (wing) {
    in.Wing = true;
    in.wty = 1.0;
    in.fY = 3.0;
  }
  if (variant != kPlain) {
    in.CutSec = true;
    in.csX = 0.6;
    in.csY = 0.5;
    in.csZ = 0.4;
  }
  in.Mirror = variant == kCutsMirror;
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
  in.Mode3D = false;
  in.Tunnel = true;
  in.AOA = 5.0;
  in.ChordwisePosition = 632;
  RunBuild(state, in);
}
BENCHMARK(BM_BuildModelSection2DFigures)->Unit(benchmark::kMillisecond)->UseRealTime();

// The 2000 x 2000 foil cut at three planes, built in a child process so that
// the child's maximum resident size is that of this build alone (plus the
// program's own few megabytes). Counters: peak_MB, list_MB (the final triangle
// list) and their ratio.
void BM_PeakMemoryFoil2000Cuts(benchmark::State& state) {
  const orvane::BuildInputs in = Inputs(false, 2000, kCuts);
  int fds[2];
  double peakMB = 0.0, listMB = 0.0;
  for (auto _ : state) {
    if (::pipe(fds) != 0) {
      state.SkipWithError("pipe failed");
      return;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      orvane::EngineState st;
      orvane::BuildModel(st, in);
      const int64_t facets = st.TriangleLastIndex + 1;
      const ssize_t written = ::write(fds[1], &facets, sizeof facets);
      ::_exit(written == sizeof facets ? 0 : 1);
    }
    ::close(fds[1]);
    int64_t facets = 0;
    const ssize_t got = ::read(fds[0], &facets, sizeof facets);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (got != sizeof facets || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the child build failed");
      return;
    }
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    listMB = static_cast<double>(facets) * sizeof(orvane::T3p) / (1024.0 * 1024.0);
  }
  state.counters["peak_MB"] = peakMB;
  state.counters["list_MB"] = listMB;
  state.counters["ratio"] = listMB > 0.0 ? peakMB / listMB : 0.0;
}
BENCHMARK(BM_PeakMemoryFoil2000Cuts)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
