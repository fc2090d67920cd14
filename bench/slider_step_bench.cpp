// One slider step from change to presented frame: the designer's change
// handler with its rebuild, the mesh upload and one frame of the 3D view on
// the display's OpenGL (Mesa's software renderer under a virtual display).
// Besides the whole step, its two halves: the handler with the rebuild alone
// (no view attached) and a frame of an unchanged mesh alone.
//
// Arguments: the count of both directions; every case cuts at all three planes.
//
// Then clicks on a slider's arrow in the designer's window at the largest
// counts: one click, and a burst of ten queued before the window handles
// any, each from the first click until the window is idle with the frame of
// the last build presented.
#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>

#include "app/core/designer.h"
#include "app/ui/main_window.h"
#include "app/ui/slider_panel.h"
#include "app/view/qt/control_3d.h"
#include "app/view/qt/gl_surface.h"

namespace {

using orvane::Designer;
using orvane::ModeItem;
using orvane::SliderId;

constexpr int kViewWidth = 800;
constexpr int kViewHeight = 600;

// A 3D foil of count x count, cut at all three planes or plain.
void PrepareDesigner(Designer& d, int count, bool cuts = true) {
  d.MaxSubdivisions3D = count;
  d.StartUp();
  d.SetMaxValue(SliderId::BarMPX, count);
  d.MoveSlider(SliderId::BarNPX, count);
  d.MoveSlider(SliderId::BarMPX, count);
  if (!cuts) return;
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
  if (view.SceneRenderer().GLUnavailable()) {
    state.SkipWithError("no OpenGL 3.3 context");
    return;
  }
  int32_t position = 575;
  const int64_t builds = d.BuildCount;
  for (auto _ : state) {
    StepSlider(d, position);
    const QImage frame = view.GrabFramebuffer();
    benchmark::DoNotOptimize(frame.constBits());
  }
  state.counters["builds"] = static_cast<double>(d.BuildCount - builds) / state.iterations();
  state.counters["facets"] = d.Engine.TriangleLastIndex + 1;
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

// Handles the window's events until the frame of the last build is presented
// and nothing is left to do. False when that takes over a minute.
bool RunUntilIdle(const Designer& d, const int64_t& presentedBuild) {
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 60000) {
    if (dispatcher->processEvents(QEventLoop::AllEvents)) continue;
    if (presentedBuild == d.BuildCount) return true;
    dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return false;
}

// Queues clicks on the left (Step -1) or right (+1) arrow of a slider.
void PostClicks(QScrollBar* bar, int clicks, int step) {
  const QPointF arrow(step > 0 ? bar->width() - 4 : 4, bar->height() / 2.0);
  const QPointF global = bar->mapToGlobal(arrow);
  for (int i = 0; i < clicks; ++i) {
    QCoreApplication::postEvent(
        bar, new QMouseEvent(QEvent::MouseButtonPress, arrow, global, Qt::LeftButton,
                             Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(bar, new QMouseEvent(QEvent::MouseButtonRelease, arrow, global,
                                                     Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
  }
}

// Arguments: the count of both directions, cuts (1: at all three planes, 0:
// none) and the clicks queued at once. The clicks go right, then left.
void BM_SliderClicks(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const bool cuts = state.range(1) != 0;
  const int clicks = static_cast<int>(state.range(2));
  orvane::MainWindow window;
  Designer& d = window.Core();
  auto* view = window.findChild<orvane::TControl3D*>(QStringLiteral("GLView"));
  if (view == nullptr || view->Surface() == nullptr) {
    state.SkipWithError("no OpenGL view");
    return;
  }
  int64_t presentedBuild = -1;
  QObject::connect(view->Surface(), &QOpenGLWidget::frameSwapped,
                   [&d, &presentedBuild] { presentedBuild = d.BuildCount; });
  window.show();
  window.RunCommand([&d, count, cuts] { PrepareDesigner(d, count, cuts); });
  if (!RunUntilIdle(d, presentedBuild)) {
    state.SkipWithError("the window never presented its model");
    return;
  }
  if (view->SceneRenderer().GLUnavailable()) {
    state.SkipWithError("no OpenGL 3.3 context");
    return;
  }
  QScrollBar* bar = window.Sliders()->Bar(SliderId::BarX0);
  const int64_t builds = d.BuildCount;
  const int32_t start = bar->value();
  int step = 1;
  for (auto _ : state) {
    PostClicks(bar, clicks, step);
    if (!RunUntilIdle(d, presentedBuild)) {
      state.SkipWithError("the window did not get idle");
      return;
    }
    step = -step;
  }
  if (bar->value() != start + (state.iterations() % 2 == 0 ? 0 : clicks)) {
    state.SkipWithError("the clicks did not move the slider");
  }
  state.counters["builds"] = static_cast<double>(d.BuildCount - builds) / state.iterations();
  state.counters["facets"] = d.Engine.TriangleLastIndex + 1;
}
BENCHMARK(BM_SliderClicks)
    ->ArgNames({"n", "cuts", "clicks"})
    ->Args({2000, 1, 1})
    ->Args({2000, 1, 10})
    ->Args({2000, 0, 1})
    ->Args({2000, 0, 10})
    ->Iterations(4)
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
