// The largest builds, measured the same way in this tree and in a baseline:
// scripts/bench.sh compiles this file into the benchmarks of both, so that
// it may use only what both have (BuildModel, the default design, the batch
// run).
//
// The designs: the foil and the wing of the other build cases (the default
// design; the wing with tips of 1 and a span of 3) at 2000 x 2000, plain, cut
// at three planes (x at 0.6, y at 0.5, z at 0.4 of the extent, each keeping
// the lower side), and the wing cut at two planes (x at 0.6 and y at 0.5).
//
// BM_LargeBuild times BuildModel into a state that has built the same design
// once before. BM_BatchPeak runs the batch on a parameter file of a cut
// design (build and STL output) in a child process and reports the child's
// peak resident size beside what the model keeps afterwards: the surface grid
// and the final triangle list (megabytes of 10^6 bytes).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <optional>
#include <string>

#include "app/core/batch_run.h"
#include "app/core/params_file.h"
#include "geometry/build_model.h"
#include "geometry/model_views.h"
#include "tests/support/default_design.h"
#include "tests/support/temp_folder.h"

namespace {

struct LargeDesign {
  bool wing;
  int planes;  // 0, 2 (x and y) or 3
};

constexpr LargeDesign kDesigns[] = {
    {false, 0}, {false, 3}, {true, 0}, {true, 3}, {true, 2},
};

orvane::BuildInputs Inputs(const LargeDesign& d) {
  orvane::BuildInputs in = orvane::testing::DefaultDesign();
  in.Counts.ChordwisePosition = 2000;
  in.Counts.SpanwisePosition = 2000;
  if (d.wing) {
    in.Modes.Wing = true;
    in.Tip.wty = 1.0;
    in.Stretch.fY = 3.0;
  }
  if (d.planes > 0) {
    in.Modes.CutSec = true;
    in.Cuts.csX = 0.6;
    in.Cuts.csY = 0.5;
    in.Cuts.csZ = d.planes == 3 ? 0.4 : 1.0;
  }
  return in;
}

const LargeDesign& DesignOf(const benchmark::State& state) {
  return kDesigns[static_cast<std::size_t>(state.range(0))];
}

void BM_LargeBuild(benchmark::State& state) {
  const orvane::BuildInputs in = Inputs(DesignOf(state));
  orvane::EngineState st;
  if (!orvane::BuildModel(st, in).ok()) {
    state.SkipWithError("the build failed");
    return;
  }
  for (auto _ : state) {
    if (!orvane::BuildModel(st, in).ok()) {
      state.SkipWithError("the build failed");
      break;
    }
    benchmark::DoNotOptimize(st.TriangleLastIndex);
  }
  state.counters["facets"] = st.TriangleLastIndex + 1;
}
BENCHMARK(BM_LargeBuild)
    ->ArgName("design")
    ->DenseRange(0, static_cast<int>(std::size(kDesigns)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The process's peak resident size in bytes (VmHWM), 0 when unknown.
double PeakResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) * 1024.0;
  }
  return 0.0;
}

struct PeakReport {
  double peak = 0.0;  // bytes
  double grid = 0.0;
  double list = 0.0;
  int status = -1;  // the batch's exit status
};

// In the child: writes the design's parameter file to folder, runs the batch
// on it, removes what it wrote and reports.
PeakReport RunBatchChild(const orvane::BuildInputs& in, const std::string& folder) {
  PeakReport report;
  orvane::ParamsFileValues values;
  values.Inputs = in;
  values.format = "stl";
  std::string text;
  const std::string path = folder + "/large.orvnp";
  if (!orvane::FormatParamsFile(values, "", text).ok()) return report;
  if (!orvane::WriteFileAtomically(path, text).ok()) return report;
  orvane::EngineState st;
  orvane::AirfoilOptions airfoil;
  orvane::NullModelViews views;
  std::string info;
  const orvane::BatchResult result =
      orvane::RunParamsFile(path, st, airfoil, orvane::IgesExportOptions{}, views, info);
  report.status = result.ExitStatus();
  report.peak = PeakResidentBytes();
  report.grid =
      static_cast<double>(st.GridX.size() + st.GridY.size() + st.GridZ.size()) * sizeof(double);
  report.list = static_cast<double>(st.TriangleLastIndex + 1) * sizeof(orvane::T3p);
  std::remove(path.c_str());
  if (!result.OutputPath.empty()) std::remove(result.OutputPath.c_str());
  return report;
}

// Run each design in a fresh process (--benchmark_filter naming one), so that
// the forked child starts from a small parent.
void BM_BatchPeak(benchmark::State& state) {
  const orvane::BuildInputs in = Inputs(DesignOf(state));
  std::optional<orvane::testing::TempFolder> folder;
  try {
    folder.emplace("peak");
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  PeakReport report;
  for (auto _ : state) {
    int fds[2];
    if (::pipe(fds) != 0) {
      state.SkipWithError("pipe failed");
      return;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      const PeakReport child = RunBatchChild(in, folder->Path().string());
      const ssize_t written = ::write(fds[1], &child, sizeof child);
      ::_exit(written == sizeof child ? 0 : 1);
    }
    ::close(fds[1]);
    const ssize_t got = ::read(fds[0], &report, sizeof report);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (got != sizeof report || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        report.status != 0) {
      state.SkipWithError("the batch in the child failed");
      return;
    }
  }
  const double MB = 1e6;
  state.counters["peak_MB"] = report.peak / MB;
  state.counters["grid_MB"] = report.grid / MB;
  state.counters["list_MB"] = report.list / MB;
  state.counters["kept_MB"] = (report.grid + report.list) / MB;
}
// The designs with cuts: the peaks the table of scripts/bench.sh shows.
BENCHMARK(BM_BatchPeak)
    ->ArgName("design")
    ->Arg(1)
    ->Arg(3)
    ->Arg(4)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
