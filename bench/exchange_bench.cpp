// The surface exports beside OpenCASCADE doing the same work, for the default
// foil, a 64 x 64 foil cut at all three planes and a 512 x 512 foil.
//
// Fit: our fits of every patch and cut net (one whole-grid parameter pass,
// then each patch) against GeomAPI_PointsToBSplineSurface interpolating the
// same point grids at degree 3 with chord-length parameters. Ours also meets
// given end derivatives, so its nets have two more rows and columns.
//
// Write: our writers fit and write the file, once through the real save
// (atomic replace with fsync) and once as bytes put out with a plain write;
// OpenCASCADE transfers and writes faces built, outside the timed loop, on
// our fitted nets and knots. Its IGES writer puts out trimmed faces (144 with
// their boundaries), ours the untrimmed surfaces (128) alone.
#include <benchmark/benchmark.h>

// OpenCASCADE's headers use std::iterator, which C++17 deprecates.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRep_Builder.hxx>
#include <GeomAPI_PointsToBSplineSurface.hxx>
#include <Geom_BSplineSurface.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Writer.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <STEPControl_Writer.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopoDS_Compound.hxx>
#pragma GCC diagnostic pop

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "export/iges_surfaces.h"
#include "export/step_surfaces.h"
#include "export/surface_fit.h"
#include "geometry/build_model.h"
#include "tests/support/default_design.h"

namespace {

using orvane::EngineState;

// The three models each benchmark is registered for, one registration per model.
enum ModelKind { kDefaultFoil, kFoil64Cut, kFoil512 };

// Builds each model on its first request and keeps it in a function-local map. The map never
// erases entries, so the references it hands out stay valid across later insertions.
const EngineState& Model(ModelKind kind) {
  static std::map<ModelKind, EngineState> models;
  auto it = models.find(kind);
  if (it != models.end()) return it->second;
  orvane::BuildInputs in = orvane::testing::DefaultDesign();
  if (kind == kFoil64Cut) {
    in.Counts.ChordwisePosition = 64;
    in.Counts.SpanwisePosition = 64;
    in.Modes.CutSec = true;
    in.Cuts.csX = 0.6;
    in.Cuts.csY = 0.5;
    in.Cuts.csZ = 0.4;
  } else if (kind == kFoil512) {
    in.Counts.ChordwisePosition = 512;
    in.Counts.SpanwisePosition = 512;
  }
  // The map entry is created before the build, so BuildModel fills the cached state in place.
  EngineState& st = models[kind];
  // Every benchmark here needs its model: a build that fails ends the run.
  if (const orvane::Status built = orvane::BuildModel(st, in); !built.ok()) {
    std::fprintf(stderr, "the benchmark's model failed to build: %s\n", built.message().c_str());
    std::exit(1);
  }
  return st;
}

// The path lies in a fixed subfolder of TMPDIR, or of /tmp when TMPDIR is unset or empty, and the
// folder is created when missing. Each benchmark overwrites its own file on every iteration.
std::string BenchFile(const std::string& name) {
  const char* tmp = std::getenv("TMPDIR");
  const std::filesystem::path dir =
      std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / "orvane_exchange_bench";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

// Every patch, then every cut net, fitted as the writers fit them.
void FitAll(const EngineState& st, const std::function<void(const orvane::TNurbs&)>& use) {
  orvane::SurfaceFitter fitter(st);
  // ParameteriseGrid runs once, just before the first present patch. It does not run at all when
  // no patch is present; the cut nets are fitted without it.
  bool grid = false;
  for (int p = 0; p < 6; ++p) {
    if (!orvane::PatchPresent(st, p)) continue;
    if (!grid) fitter.ParameteriseGrid();
    grid = true;
    fitter.FitPatch(p);
    // The callback sees each fit before the next FitPatch or FitCutNet call runs.
    use(fitter.Fit());
  }
  for (int k = 0; k < 3; ++k) {
    if (!st.CutPresent[k]) continue;
    fitter.FitCutNet(k);
    use(fitter.Fit());
  }
}

// The point grids that FitAll interpolates, scaled as the writers scale them.
std::vector<TColgp_Array2OfPnt> PointGrids(const EngineState& st) {
  std::vector<TColgp_Array2OfPnt> grids;
  const int s = st.SpanwiseCount;
  // GridX, GridY and GridZ are row-major, with ChordwiseCount + 1 points per spanwise row, and
  // column j is 1-based. With ChordwiseCount 64, row 2, column 1 is at 2 * 65 + 0 = 130.
  const std::size_t cp = static_cast<std::size_t>(st.ChordwiseCount) + 1;
  for (int p = 0; p < 6; ++p) {
    if (!orvane::PatchPresent(st, p)) continue;
    const int first = st.PatchFirstColumn[p];
    const int last = st.PatchLastColumn[p];
    // The OpenCASCADE arrays take 1-based bounds: s + 1 rows and one column for each column from
    // first to last.
    TColgp_Array2OfPnt grid(1, s + 1, 1, last - first + 1);
    for (int i = 0; i <= s; ++i) {
      for (int j = first; j <= last; ++j) {
        const std::size_t g = static_cast<std::size_t>(i) * cp + (j - 1);
        grid.SetValue(
            i + 1, j - first + 1,
            gp_Pnt(st.ScaleX * st.GridX[g], st.ScaleY * st.GridY[g], st.ScaleZ * st.GridZ[g]));
      }
    }
    grids.push_back(grid);
  }
  for (int k = 0; k < 3; ++k) {
    if (!st.CutPresent[k]) continue;
    // Each cut net is a fixed 4 x 4 grid of points, used as given without scaling.
    TColgp_Array2OfPnt grid(1, 4, 1, 4);
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        grid.SetValue(i + 1, j + 1,
                      gp_Pnt(st.CutNetX[k][i][j], st.CutNetY[k][i][j], st.CutNetZ[k][i][j]));
      }
    }
    grids.push_back(grid);
  }
  return grids;
}

// A knot vector as OpenCASCADE takes it: distinct values and multiplicities.
struct SplitKnots {
  // Runs of exactly equal neighbouring knots collapse into one value with a count, so the vector
  // must be sorted. For example, {0, 0, 0, 0, 0.5, 1, 1, 1, 1} becomes values {0, 0.5, 1} with
  // multiplicities {4, 1, 4}.
  explicit SplitKnots(const orvane::array1Df& all) {
    std::vector<double> distinct;
    std::vector<int> counts;
    for (double k : all) {
      if (!distinct.empty() && distinct.back() == k) {
        ++counts.back();
      } else {
        distinct.push_back(k);
        counts.push_back(1);
      }
    }
    const int n = static_cast<int>(distinct.size());
    // The arrays get 1-based bounds 1..n; the false means nothing is copied over from before.
    values.Resize(1, n, false);
    mults.Resize(1, n, false);
    for (int i = 0; i < n; ++i) {
      values.SetValue(i + 1, distinct[i]);
      mults.SetValue(i + 1, counts[i]);
    }
  }
  TColStd_Array1OfReal values;
  TColStd_Array1OfInteger mults;
};

// Faces on our fitted surfaces, in one compound.
TopoDS_Compound FittedFaces(const EngineState& st) {
  TopoDS_Compound compound;
  BRep_Builder builder;
  builder.MakeCompound(compound);
  FitAll(st, [&](const orvane::TNurbs& f) {
    // The control net has indices 0..LastU + 2 by 0..LastV + 2, so LastU = 3 gives 6 rows.
    const int rows = f.LastU + 3;
    const int cols = f.LastV + 3;
    TColgp_Array2OfPnt poles(1, rows, 1, cols);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        poles.SetValue(r + 1, c + 1, gp_Pnt(f.CtrlX[r][c], f.CtrlY[r][c], f.CtrlZ[r][c]));
      }
    }
    const SplitKnots u(f.KnotU);
    const SplitKnots v(f.KnotV);
    Handle(Geom_BSplineSurface) surface =
        new Geom_BSplineSurface(poles, u.values, v.values, u.mults, v.mults, f.Degree, f.Degree);
    // Each surface becomes an untrimmed face at tolerance 1e-7, and the face is added to the one
    // compound.
    builder.Add(compound, BRepBuilderAPI_MakeFace(surface, 1e-7).Face());
  });
  return compound;
}

void QuietOpenCascade() {
  // The static initialiser runs once per process. It removes the default messenger's printers, so
  // OpenCASCADE prints nothing, and it initialises the IGES controller before any IGES writer is
  // built.
  static const bool quiet = [] {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
    IGESControl_Controller::Init();
    return true;
  }();
  benchmark::DoNotOptimize(quiet);
}

// A fixed timestamp, so repeated saves write the same header and the byte counts stay comparable.
orvane::IgesDateTime FixedIgesTime() { return orvane::IgesDateTime{2026, 3, 7, 9, 5, 2}; }
// The save is handed this function, while the format call below is handed its result.
orvane::StepClock FixedStepTime() { return orvane::StepClock{}; }

void BM_FitOurs(benchmark::State& state, ModelKind kind) {
  const EngineState& st = Model(kind);
  std::size_t surfaces = 0;
  for (auto _ : state) {
    // The count is reset on every pass, so the counter reports the surfaces of one pass.
    surfaces = 0;
    FitAll(st, [&](const orvane::TNurbs& f) {
      // Reading one control point keeps the fit from being optimised away.
      benchmark::DoNotOptimize(f.CtrlX[1][1]);
      ++surfaces;
    });
  }
  state.counters["surfaces"] = static_cast<double>(surfaces);
}

void BM_FitOpenCascade(benchmark::State& state, ModelKind kind) {
  QuietOpenCascade();
  // The point grids are built before the timed loop, so only the interpolation is measured.
  const std::vector<TColgp_Array2OfPnt> grids = PointGrids(Model(kind));
  for (auto _ : state) {
    for (const TColgp_Array2OfPnt& grid : grids) {
      GeomAPI_PointsToBSplineSurface fit;
      fit.Interpolate(grid, Approx_ChordLength);
      benchmark::DoNotOptimize(fit.Surface().get());
    }
  }
  state.counters["surfaces"] = static_cast<double>(grids.size());
}

void BM_IgesSaveOurs(benchmark::State& state, ModelKind kind) {
  const EngineState& st = Model(kind);
  const std::string path = BenchFile("ours.igs");
  for (auto _ : state) {
    if (!orvane::SaveIgesSurfaces(st, path, orvane::IgesExportOptions{}, FixedIgesTime).ok()) {
      state.SkipWithError("the IGES export failed");
    }
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

void BM_IgesPlainWriteOurs(benchmark::State& state, ModelKind kind) {
  const EngineState& st = Model(kind);
  const std::string path = BenchFile("ours_plain.igs");
  std::string bytes;
  for (auto _ : state) {
    if (!orvane::FormatIgesSurfaces(st, path, orvane::IgesExportOptions{}, FixedIgesTime, bytes)
             .ok()) {
      state.SkipWithError("the IGES export failed");
      // The loop stops at the first failure, so stale bytes from an earlier pass are never
      // written.
      break;
    }
    // The temporary stream writes and closes at the end of this statement, with no fsync, which
    // sets it apart from the atomic save.
    std::ofstream(path, std::ios::binary) << bytes;
  }
}

void BM_IgesWriteOpenCascade(benchmark::State& state, ModelKind kind) {
  QuietOpenCascade();
  // The faces are built once from the cached model; the loop times only the transfer and the
  // write.
  const TopoDS_Compound faces = FittedFaces(Model(kind));
  const std::string path = BenchFile("occ.igs");
  for (auto _ : state) {
    // A new writer on every iteration, so each transfer starts from an empty model.
    IGESControl_Writer writer("MM", 0);
    writer.AddShape(faces);
    // The model is computed from the added shape before Write is called.
    writer.ComputeModel();
    if (!writer.Write(path.c_str())) state.SkipWithError("OpenCASCADE's IGES write failed");
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

void BM_StepSaveOurs(benchmark::State& state, ModelKind kind) {
  const EngineState& st = Model(kind);
  const std::string path = BenchFile("ours.stp");
  for (auto _ : state) {
    if (!orvane::SaveStepSurfaces(st, path, FixedStepTime).ok()) {
      state.SkipWithError("the STEP export failed");
    }
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

void BM_StepPlainWriteOurs(benchmark::State& state, ModelKind kind) {
  const EngineState& st = Model(kind);
  const std::string path = BenchFile("ours_plain.stp");
  std::string bytes;
  for (auto _ : state) {
    if (!orvane::FormatStepSurfaces(st, path, FixedStepTime(), bytes).ok()) {
      state.SkipWithError("the STEP export failed");
      break;
    }
    std::ofstream(path, std::ios::binary) << bytes;
  }
}

void BM_StepWriteOpenCascade(benchmark::State& state, ModelKind kind) {
  QuietOpenCascade();
  const TopoDS_Compound faces = FittedFaces(Model(kind));
  const std::string path = BenchFile("occ.stp");
  for (auto _ : state) {
    STEPControl_Writer writer;
    // Either step failing, the transfer or the write, marks the run as failed.
    if (writer.Transfer(faces, STEPControl_AsIs) != IFSelect_RetDone ||
        writer.Write(path.c_str()) != IFSelect_RetDone) {
      state.SkipWithError("OpenCASCADE's STEP write failed");
    }
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

// Registers fn three times, once per model, under the names fn/default_foil, fn/foil_64_cut and
// fn/foil_512. The model kind is passed as the extra argument.
#define ORVANE_EXCHANGE_BENCH(fn)                                                   \
  BENCHMARK_CAPTURE(fn, default_foil, kDefaultFoil)->Unit(benchmark::kMillisecond); \
  BENCHMARK_CAPTURE(fn, foil_64_cut, kFoil64Cut)->Unit(benchmark::kMillisecond);    \
  BENCHMARK_CAPTURE(fn, foil_512, kFoil512)->Unit(benchmark::kMillisecond)

ORVANE_EXCHANGE_BENCH(BM_FitOurs);
ORVANE_EXCHANGE_BENCH(BM_FitOpenCascade);
ORVANE_EXCHANGE_BENCH(BM_IgesSaveOurs);
ORVANE_EXCHANGE_BENCH(BM_IgesPlainWriteOurs);
ORVANE_EXCHANGE_BENCH(BM_IgesWriteOpenCascade);
ORVANE_EXCHANGE_BENCH(BM_StepSaveOurs);
ORVANE_EXCHANGE_BENCH(BM_StepPlainWriteOurs);
ORVANE_EXCHANGE_BENCH(BM_StepWriteOpenCascade);

}  // namespace
