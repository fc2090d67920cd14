// One slider step from change to presented frame: the designer's change
// handler with its rebuild, the mesh upload and one frame of the 3D view on
// the display's OpenGL (Mesa's software renderer under a virtual display).
// Besides the whole step, its two halves: the handler with the rebuild alone
// (no view attached) and a frame of an unchanged mesh alone.
//
// Arguments: the count of both directions; every case cuts at all three planes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include "app/designer.h"
#include "app/view/control_3d.h"

namespace {

using orvane::Designer;
using orvane::ModeItem;
using orvane::SliderId;

constexpr int kViewWidth = 800;
constexpr int kViewHeight = 600;

// A 3D foil of count x count, cut at all three planes.
void PrepareDesigner(Designer& d, int count) {
  d.MaxSubdivisions3D = count;
  d.StartUp();
  d.SetMaxValue(SliderId::BarMPX, count);
  d.MoveSlider(SliderId::BarNPX, count);
  d.MoveSlider(SliderId::BarMPX, count);
  d.ClickModeItem(ModeItem::ActCutSec);
  d.MoveSlider(SliderId::BarCutSecX, 600);
  d.MoveSlider(SliderId::BarCutSecY, 500);
  d.MoveSlider(SliderId::BarCutSecZ, 400);
}

// The leading-edge radius slider, stepped back and forth by one.
void StepSlider(Designer& d, int32_t& position) {
  position = position == 575 ? 576 : 575;
  d.MoveSlider(SliderId::BarX0, position);
}

void AttachView(Designer& d, orvane::TControl3D& view) {
  view.resize(kViewWidth, kViewHeight);
  view.show();
  view.SetModel(&d.Engine);
  d.ModelRebuilt = [&d, &view] {
    view.SetViewScale(d.ViewScale, d.ViewCentre[0], d.ViewCentre[1], d.ViewCentre[2]);
    view.MeshChanged();
  };
  d.Rebuild();
  benchmark::DoNotOptimize(view.GrabFramebuffer());
}

void BM_SliderStep(benchmark::State& state) {
  Designer d;
  PrepareDesigner(d, static_cast<int>(state.range(0)));
  orvane::TControl3D view;
  AttachView(d, view);
  int32_t position = 575;
  const int64_t builds = d.BuildCount;
  for (auto _ : state) {
    StepSlider(d, position);
    const QImage frame = view.GrabFramebuffer();
    benchmark::DoNotOptimize(frame.constBits());
  }
  state.counters["builds"] = static_cast<double>(d.BuildCount - builds) / state.iterations();
  state.counters["facets"] = d.Engine.TriangleLastIndex + 1;
  if (view.SceneRenderer().GLUnavailable()) state.SkipWithError("no OpenGL 3.3 context");
}
BENCHMARK(BM_SliderStep)->Arg(64)->Arg(512)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SliderStepRebuildOnly(benchmark::State& state) {
  Designer d;
  PrepareDesigner(d, static_cast<int>(state.range(0)));
  int32_t position = 575;
  const int64_t builds = d.BuildCount;
  for (auto _ : state) {
    StepSlider(d, position);
    benchmark::DoNotOptimize(d.Engine.TriangleLastIndex);
  }
  state.counters["builds"] = static_cast<double>(d.BuildCount - builds) / state.iterations();
  state.counters["facets"] = d.Engine.TriangleLastIndex + 1;
}
BENCHMARK(BM_SliderStepRebuildOnly)
    ->Arg(64)
    ->Arg(512)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_SliderStepUploadAndFrame(benchmark::State& state) {
  Designer d;
  PrepareDesigner(d, static_cast<int>(state.range(0)));
  orvane::TControl3D view;
  AttachView(d, view);
  for (auto _ : state) {
    view.MeshChanged();
    const QImage frame = view.GrabFramebuffer();
    benchmark::DoNotOptimize(frame.constBits());
  }
  state.counters["facets"] = d.Engine.TriangleLastIndex + 1;
}
BENCHMARK(BM_SliderStepUploadAndFrame)
    ->Arg(64)
    ->Arg(512)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
