// Allocation failure, tested the way trusted C and C++ libraries test it:
// this program replaces the global operator new and delete, so that a test
// can make the k-th allocation from a point on fail, every allocation from
// the k-th on, or every allocation above a size (memory that runs out for the
// big arrays while small ones still succeed). The threads the engine and the
// writers start use the same operators, as the whole program does.
//
// For a sample of k over one small design's build and over each writer:
// nothing crashes (and the sanitized pass reports nothing), a failed build
// leaves no half-built model, a writer leaves the engine's model as it was,
// and no file is left but the old target, unchanged. Then the designer's
// Open, slider step and dialog when memory runs out for a large design, and
// each of its change sources failing at every one of its allocations: the
// designer is consistent afterwards; and every window command in the
// window's one handler, which reports it without letting anything out. Then
// the batch run; the handlers that report an exception when memory stays
// short; and the readers, which keep no file open.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/core/batch_run.h"
#include "app/core/designer.h"
#include "app/core/file_commands.h"
#include "app/core/model_file.h"
#include "app/core/option_dialogs.h"
#include "app/core/params_file.h"
#include "app/core/value_editing.h"
#include "app/core/window_prompts.h"
#include "export/dat_writer.h"
#include "export/iges_curves.h"
#include "export/iges_surfaces.h"
#include "export/step_curves.h"
#include "export/step_surfaces.h"
#include "export/stl_writer.h"
#include "geometry/build_model.h"
#include "tests/support/default_design.h"
#include "tests/support/file_bytes.h"
#include "tests/support/params_text.h"
#include "tests/support/replaced_operator_new.h"
#include "tests/support/same_model.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_folder.h"

// --- The failing allocator ------------------------------------------------------

namespace {

constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

std::atomic<long> g_countdown{0};             // > 0: the allocation that takes it to 0 fails
std::atomic<std::size_t> g_limit{kNoLimit};   // allocations above this size fail
std::atomic<long> g_allocations{0};           // allocations since the last Reset
std::atomic<long> g_otherThreads{0};          // of those, made on another thread
std::atomic<std::thread::id> g_owner{};       // the thread of the last Reset
std::atomic<bool> g_failOtherThreads{false};  // every allocation on another thread fails
std::atomic<long> g_failFrom{0};              // > 0: every allocation from this one on fails

}  // namespace

bool orvane::testing::AllocationFails(std::size_t size) {
  const long n = g_allocations.fetch_add(1, std::memory_order_relaxed) + 1;
  const bool otherThread = std::this_thread::get_id() != g_owner.load(std::memory_order_relaxed);
  if (otherThread) g_otherThreads.fetch_add(1, std::memory_order_relaxed);
  const long from = g_failFrom.load(std::memory_order_relaxed);
  if (from > 0 && n >= from) return true;
  return g_countdown.load(std::memory_order_relaxed) > 0
             ? g_countdown.fetch_sub(1) == 1
             : size > g_limit.load(std::memory_order_relaxed) ||
                   (otherThread && g_failOtherThreads.load(std::memory_order_relaxed));
}

namespace orvane {
namespace {

namespace fs = std::filesystem;

// Counts from now, on this thread and every other; nothing fails.
void Reset() {
  g_countdown = 0;
  g_limit = kNoLimit;
  g_owner = std::this_thread::get_id();
  g_otherThreads = 0;
  g_allocations = 0;
}

// For the life of the object: the k-th allocation from now fails (k >= 1),
// every one from the k-th on, every one above Limit bytes, or every one on
// another thread than this.
class FailingAllocations {
 public:
  static FailingAllocations Kth(long k) { return FailingAllocations(k, kNoLimit, false); }
  static FailingAllocations FromKth(long k) { return FailingAllocations(0, kNoLimit, false, k); }
  static FailingAllocations Above(std::size_t Limit) { return FailingAllocations(0, Limit, false); }
  static FailingAllocations OnOtherThreads() { return FailingAllocations(0, kNoLimit, true); }
  ~FailingAllocations() {
    g_failFrom = 0;
    g_countdown = 0;
    g_limit = kNoLimit;
    g_failOtherThreads = false;
  }
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;

 private:
  FailingAllocations(long k, std::size_t Limit, bool OtherThreads, long From = 0) {
    Reset();
    g_limit = Limit;
    g_failOtherThreads = OtherThreads;
    g_countdown = k;
    g_failFrom = From;
  }
};

// The allocations Work makes.
long AllocationsOf(const std::function<void()>& Work) {
  Reset();
  Work();
  return g_allocations.load();
}

// k = 1..N when N is small, else 1..Head, about Spread values spread evenly
// over the rest, and the last Head.
std::vector<long> SampleOf(long N) {
  constexpr long kHead = 40;
  constexpr long kSpread = 160;
  std::vector<long> ks;
  for (long k = 1; k <= N; ++k) {
    if (k <= kHead || k > N - kHead || N <= 2 * kHead + kSpread ||
        (k - kHead) % ((N - 2 * kHead) / kSpread + 1) == 0) {
      ks.push_back(k);
    }
  }
  return ks;
}

// Big enough that a 2000 x 2000 grid's arrays fail and no array of the
// small designs does.
constexpr std::size_t kBigArray = std::size_t{16} << 20;

// The designs of the sweeps: small, each through other builders.
struct Design {
  const char* name;
  BuildInputs in;
};

std::vector<Design> SmallDesigns() {
  BuildInputs cut = testing::DefaultDesign();
  cut.Counts.ChordwisePosition = 24;
  cut.Counts.SpanwisePosition = 16;
  cut.Modes.CutSec = true;
  cut.Cuts.csX = 0.6;
  cut.Cuts.csY = 0.5;
  cut.Cuts.csZ = 0.4;
  cut.Orientation.Mirror = true;
  BuildInputs wing = testing::DefaultWing();
  wing.Counts.ChordwisePosition = 24;
  wing.Counts.SpanwisePosition = 16;
  wing.Cuts.CutMode = true;
  wing.Cuts.Cut = 2;
  BuildInputs section = testing::DefaultDesign();
  section.Modes.Mode3D = false;
  section.Counts.ChordwisePosition = 120;
  section.Modes.Tunnel = true;
  section.View.Width = 400;
  section.View.Height = 300;
  return {{"foil cut at three planes, mirrored", cut},
          {"wing with its cut", wing},
          {"2D section with its figures", section}};
}

// No model at all: nothing of a build that did not finish.
void ExpectNoModel(const EngineState& st) {
  EXPECT_EQ(st.TriangleLastIndex, -1);
  EXPECT_TRUE(st.Triangles.empty());
  EXPECT_TRUE(st.SectionX.empty());
  EXPECT_TRUE(st.SectionY.empty());
  EXPECT_TRUE(st.GridX.empty());
  EXPECT_TRUE(st.GridY.empty());
  EXPECT_TRUE(st.GridZ.empty());
  EXPECT_TRUE(st.SpanEdgeTangentX.empty());
  EXPECT_TRUE(st.ChordEdgeTangentX.empty());
  EXPECT_TRUE(st.WorkTriangles.empty());
  EXPECT_TRUE(st.CutSegments.empty());
  EXPECT_EQ(st.CutPresent, (std::array<bool, 3>{}));
  EXPECT_EQ(st.PatchLastColumn, (std::array<int32_t, 6>{}));
  EXPECT_EQ(st.ExtentX, 0.0);
  EXPECT_EQ(st.SurfaceArea, 0.0);
  EXPECT_EQ(st.Volume, 0.0);
}

// Every exchange writer refuses a model that is not there, and writes nothing.
void ExpectEveryExportRefuses(const EngineState& st) {
  testing::TempFolder dir("refused");
  const std::string path = dir.File("out");
  const IgesExportOptions iges;
  const Status results[] = {
      SaveStl(st, path, AxisOrder::Keep), SaveIgesSurfaces(st, path, iges),
      SaveStepSurfaces(st, path),         SaveAirfoilDat(st, path),
      SaveIgesCurves(st, path, iges),     SaveStepCurves(st, StepCurveOptions{}, path),
  };
  for (const Status& r : results) {
    EXPECT_EQ(r.code(), StatusCode::NothingToWrite) << r.message();
    EXPECT_NE(r.message().find("nothing to"), std::string::npos) << r.message();
  }
  EXPECT_TRUE(dir.Empty());
}

// --- The build -------------------------------------------------------------------

// The engine holds an older model and lasting values of the caller's when a
// build fails at the k-th allocation: it reports that memory ran out, holds
// no half-built model, keeps the caller's values, and builds again.
TEST(AllocationFailure, ABuildThatFailsLeavesNoHalfBuiltModel) {
  for (const Design& design : SmallDesigns()) {
    SCOPED_TRACE(design.name);
    EngineState before;
    before.LengthXOverride = 2.0;
    before.WidthYOverride = 0.5;
    before.HeightZOverride = 0.25;
    before.KeepProportions = 0;
    ASSERT_TRUE(BuildModel(before, testing::DefaultDesign()).ok());
    EngineState reference = before;
    ASSERT_TRUE(BuildModel(reference, design.in).ok());
    // After a failure the engine builds as one that never held a model (a 2D
    // build keeps the unread surface data of an earlier build, if any).
    EngineState rebuilt = before;
    DiscardModel(rebuilt);
    ASSERT_TRUE(BuildModel(rebuilt, design.in).ok());

    EngineState st = before;
    const long n = AllocationsOf([&] { ASSERT_TRUE(BuildModel(st, design.in).ok()); });
    ASSERT_GT(n, 0);
    int failures = 0;
    for (long k : SampleOf(n)) {
      SCOPED_TRACE("allocation " + std::to_string(k) + " of " + std::to_string(n));
      st = before;
      Status result;
      {
        const auto failing = FailingAllocations::Kth(k);
        result = BuildModel(st, design.in);
      }
      if (result.ok()) {
        // This build made fewer allocations than the one counted.
        testing::ExpectSameModel(st, reference);
        continue;
      }
      ++failures;
      ASSERT_EQ(result.code(), StatusCode::OutOfMemory) << result.message();
      EXPECT_EQ(result.message(), "memory ran out");
      EXPECT_FALSE(HasModel(result));
      ExpectNoModel(st);
      EXPECT_EQ(st.LengthXOverride, 2.0);
      EXPECT_EQ(st.WidthYOverride, 0.5);
      EXPECT_EQ(st.HeightZOverride, 0.25);
      EXPECT_EQ(st.KeepProportions, 0);
      ASSERT_TRUE(BuildModel(st, design.in).ok());
      testing::ExpectSameModel(st, rebuilt);
      if (::testing::Test::HasFailure()) return;
    }
    EXPECT_GT(failures, 0);
  }
}

TEST(AllocationFailure, AFailedBuildLeavesNothingToExport) {
  EngineState st;
  BuildInputs in = testing::DefaultDesign();
  in.Counts.ChordwisePosition = in.Counts.SpanwisePosition = 2000;
  {
    const auto failing = FailingAllocations::Above(kBigArray);
    EXPECT_EQ(BuildModel(st, in).code(), StatusCode::OutOfMemory);
  }
  ExpectNoModel(st);
  ExpectEveryExportRefuses(st);
}

// The engine's threads allocate through the same operator new: a failure
// there reaches the build as well.
TEST(AllocationFailure, TheEnginesThreadsShareTheFailingAllocator) {
  ASSERT_GT(std::thread::hardware_concurrency(), 1u) << "no second thread to test on";
  BuildInputs in = testing::DefaultDesign();
  in.Counts.ChordwisePosition = in.Counts.SpanwisePosition = 400;
  in.Modes.CutSec = true;
  in.Cuts.csX = 0.6;
  in.Cuts.csY = 0.5;
  in.Cuts.csZ = 0.4;
  EngineState st;
  AllocationsOf([&] { ASSERT_TRUE(BuildModel(st, in).ok()); });
  EXPECT_GT(g_otherThreads.load(), 0) << "the build made no allocation on a thread of its own";
  Status result;
  {
    const auto failing = FailingAllocations::OnOtherThreads();
    result = BuildModel(st, in);
  }
  EXPECT_EQ(result.code(), StatusCode::OutOfMemory);
  ExpectNoModel(st);
}

// --- The writers -----------------------------------------------------------------

struct Writer {
  const char* name;
  bool surface;  // writes the surface model, else the 2D one
  std::function<Status(const EngineState&, const std::string&)> write;
};

std::vector<Writer> Writers() {
  return {
      {"STL", true,
       [](const EngineState& st, const std::string& f) { return SaveStl(st, f, AxisOrder::Keep); }},
      {"IGES surfaces", true,
       [](const EngineState& st, const std::string& f) {
         return SaveIgesSurfaces(st, f, IgesExportOptions{});
       }},
      {"STEP surfaces", true,
       [](const EngineState& st, const std::string& f) { return SaveStepSurfaces(st, f); }},
      {".dat", false,
       [](const EngineState& st, const std::string& f) { return SaveAirfoilDat(st, f); }},
      {"IGES curves", false,
       [](const EngineState& st, const std::string& f) {
         return SaveIgesCurves(st, f, IgesExportOptions{});
       }},
      {"STEP curves", false,
       [](const EngineState& st, const std::string& f) {
         return SaveStepCurves(st, StepCurveOptions{}, f);
       }},
      {"model file", true,
       [](const EngineState& st, const std::string& f) {
         return WriteModelFile(f, testing::DefaultDesignerParams(), st, AirfoilOptions{});
       }},
      {"parameter file", true,
       [](const EngineState& st, const std::string& f) {
         return WriteParamsFile(f, testing::DefaultDesignerParams(), st, "");
       }},
  };
}

// A writer whose k-th allocation fails writes nothing, keeps the old target
// and the engine's model as they were, and leaves no other file.
TEST(AllocationFailure, AWriterThatFailsKeepsTheTargetAndTheModel) {
  const std::vector<Design> designs = SmallDesigns();
  EngineState surface;
  ASSERT_TRUE(BuildModel(surface, designs[0].in).ok());
  EngineState section;
  ASSERT_TRUE(BuildModel(section, designs[2].in).ok());

  for (const Writer& writer : Writers()) {
    SCOPED_TRACE(writer.name);
    const EngineState& st = writer.surface ? surface : section;
    const EngineState before = st;
    testing::TempFolder dir("writer");
    const std::string target = dir.File("target");
    const long n = AllocationsOf([&] { ASSERT_TRUE(writer.write(st, target).ok()); });
    const std::string written = testing::ReadFileBytes(target);
    int failures = 0;
    for (long k : SampleOf(n)) {
      SCOPED_TRACE("allocation " + std::to_string(k) + " of " + std::to_string(n));
      testing::WriteFileBytes(target, "old");
      Status result;
      bool threw = false;
      {
        const auto failing = FailingAllocations::Kth(k);
        try {
          result = writer.write(st, target);
        } catch (const std::bad_alloc&) {
          threw = true;
        }
      }
      if (!threw && result.ok()) {
        // This write made fewer allocations than the one counted.
        EXPECT_EQ(testing::ReadFileBytes(target).size(), written.size());
      } else {
        ++failures;
        EXPECT_TRUE(testing::ReadFileBytes(target) == "old")
            << "the target changed; " << result.message();
      }
      EXPECT_EQ(dir.EntryCount(), 1u);
      testing::ExpectSameModel(st, before);
      if (::testing::Test::HasFailure()) return;
    }
    EXPECT_GT(failures, 0);
  }
}

// --- The designer -------------------------------------------------------------------

// A 2000 x 2000 design with its cut on, as a model file.
std::string WriteBigModelFile(const testing::TempFolder& dir) {
  DesignerParams params = testing::DefaultDesignerParams();
  for (SliderId id : {SliderId::BarNPX, SliderId::BarMPX}) {
    params.Bars.SetMax(id, 2000);
    params.Bars.SetPosition(id, 2000);
  }
  params.SetChecked(ModeItem::ActCut, true);
  params.ReadBarsToParams();
  const std::string name = dir.File("big.orvn");
  EXPECT_TRUE(WriteModelFile(name, params, EngineState{}, AirfoilOptions{}).ok());
  return name;
}

// What the window shows after a build that ran out of memory: the design's
// values, no model, no figures, and a status that says why.
void ExpectNotBuilt(const Designer& d) {
  EXPECT_EQ(d.LastBuild.code(), StatusCode::OutOfMemory);
  EXPECT_EQ(d.Window.StatusText[0], "The build failed: memory ran out");
  EXPECT_EQ(d.Window.StatusText[1], "");
  EXPECT_EQ(d.InfoText, "");
  EXPECT_EQ(d.Window.LSurfVol, "");
  ExpectNoModel(d.Engine);
  ExpectEveryExportRefuses(d.Engine);
}

// Open keeps the file's values (title, sliders, cut on, a history that starts
// with them) with no model; lowering the counts builds again.
TEST(AllocationFailure, OpeningADesignThatDoesNotFitKeepsItsValuesWithNoModel) {
  testing::TempFolder dir("open");
  const std::string big = WriteBigModelFile(dir);
  Designer d;
  int shown = 0;
  d.ModelRebuilt = [&shown] { ++shown; };
  d.StartUp();
  ASSERT_TRUE(d.LastBuild.ok());
  {
    const auto failing = FailingAllocations::Above(kBigArray);
    ASSERT_TRUE(d.OpenModel(big).ok());
  }
  EXPECT_EQ(d.Caption, "orvane - big");
  EXPECT_EQ(d.CurrentFileName, big);
  EXPECT_EQ(d.Params.Bars.Position(SliderId::BarNPX), 2000);
  EXPECT_EQ(d.Params.Bars.Position(SliderId::BarMPX), 2000);
  EXPECT_TRUE(d.Params.IsChecked(ModeItem::ActCut));
  EXPECT_FALSE(d.Window.UndoEnabled);
  EXPECT_TRUE(d.Params.Saved);
  EXPECT_EQ(shown, 2) << "the views were not told that the model went";
  ExpectNotBuilt(d);

  d.MoveSlider(SliderId::BarNPX, 40);
  d.MoveSlider(SliderId::BarMPX, 40);
  EXPECT_TRUE(d.LastBuild.ok());
  EXPECT_EQ(d.Window.StatusText[0], "");
  EXPECT_GT(d.Engine.TriangleLastIndex, 0);
}

// A slider step and then a dialog whose builds run out of memory: each change
// is applied (value, undo step, overrides), no model is shown, and undo
// brings back a design that builds.
TEST(AllocationFailure, ASliderStepOrADialogThatDoesNotFitShowsNoModel) {
  Designer d;
  d.StartUp();
  ASSERT_TRUE(d.SetMaxValue(SliderId::BarNPX, 2000));
  ASSERT_TRUE(d.SetMaxValue(SliderId::BarMPX, 2000));
  d.MoveSlider(SliderId::BarMPX, 2000);
  ASSERT_TRUE(d.LastBuild.ok());
  {
    const auto failing = FailingAllocations::Above(kBigArray);
    d.MoveSlider(SliderId::BarNPX, 2000);
  }
  EXPECT_EQ(d.Params.Bars.Position(SliderId::BarNPX), 2000);
  EXPECT_EQ(d.Undo.Current().Positions[static_cast<std::size_t>(SliderId::BarNPX)], 2000);
  ExpectNotBuilt(d);

  DimensionsDialog dialog = ShowDimensionsDialog(d.Engine);
  dialog.Edits = {"2", "1", "0.5"};
  dialog.KeepProportions = false;
  {
    const auto failing = FailingAllocations::Above(kBigArray);
    ASSERT_TRUE(AcceptResize(d, dialog).ok());
  }
  EXPECT_EQ(d.Engine.LengthXOverride, 2.0);
  EXPECT_EQ(d.Engine.HeightZOverride, 0.5);
  EXPECT_FALSE(d.Params.Saved);
  ExpectNotBuilt(d);

  ASSERT_TRUE(d.UndoStep());  // the dialog
  ASSERT_TRUE(d.UndoStep());  // the slider step
  EXPECT_EQ(d.Params.Bars.Position(SliderId::BarNPX), 40);
  EXPECT_TRUE(d.LastBuild.ok());
  EXPECT_EQ(d.Window.StatusText[0], "");
  EXPECT_GT(d.Engine.TriangleLastIndex, 0);
}

// A step is recorded whole: taking and pushing a snapshot, a long status text
// and all, needs no memory, so that it cannot fail halfway.
TEST(AllocationFailure, RecordingAnUndoStepNeedsNoMemory) {
  Designer d;
  d.StartUp();
  d.Window.StatusText[0] = std::string(300, 'x');
  UndoHistory history;
  EXPECT_EQ(AllocationsOf([&] { history.Push(d.TakeSnapshot()); }), 0);
  EXPECT_EQ(history.UndoIndex(), 1);
  EXPECT_EQ(history.Current().StatusText.View(), std::string(kUndoStatusTextLimit, 'x'));
}

// --- The designer's change sources, failing at every allocation -------------------

// What the views were last told: the build count then, and whether the
// engine held a model.
struct Notice {
  int64_t builds = -1;
  bool model = false;
  bool operator==(const Notice&) const = default;
};

// A designer driven as the window drives it: the views' notice and the
// request for a merged build need memory of their own, as a repaint and a
// posted event do.
struct WatchedDesigner {
  explicit WatchedDesigner(bool MergeBuilds) {
    d.ModelRebuilt = [this] {
      const std::vector<int> repaint(4);
      told = {d.BuildCount, HasModel(d.LastBuild)};
    };
    d.MergeBuilds = MergeBuilds;
    d.BuildRequested = [this] {
      const std::vector<int> posted(4);
      requested = true;
    };
  }

  Designer d;
  Notice told;
  bool requested = false;
};

// Why the designer is not consistent ("" when it is): the undo step and its
// menu items match the sliders; and either the model is the build of the
// design the sliders show, with its figures and the views told, or there is
// no model and no figure, the views were told so, and the status says why.
std::string Inconsistency(const WatchedDesigner& w) {
  const Designer& d = w.d;
  UndoSnapshot shown = d.TakeSnapshot();
  // A step keeps the status text from before its build.
  shown.StatusText = d.Undo.Current().StatusText;
  if (!(shown == d.Undo.Current())) return "the undo step does not match the sliders";
  if (d.Window.UndoEnabled != d.Undo.CanUndo() || d.Window.RedoEnabled != d.Undo.CanRedo()) {
    return "Undo and Redo do not match the history";
  }
  if (!(w.told == Notice{d.BuildCount, HasModel(d.LastBuild)})) {
    return "the views were not told of the last outcome";
  }
  if (!HasModel(d.LastBuild)) {
    if (d.Window.StatusText[0] != "The build failed: memory ran out") {
      return "no model, and the status says \"" + d.Window.StatusText[0] + "\"";
    }
    if (!d.InfoText.empty() || !d.Window.LSurfVol.empty() || !d.Window.StatusText[1].empty()) {
      return "figures of no model";
    }
    if (d.Engine.TriangleLastIndex != -1 || !d.Engine.GridX.empty() || !d.Engine.SectionX.empty()) {
      return "part of a model";
    }
    return "";
  }
  if (!d.Window.StatusText[0].empty()) return "a model, and the status says a build failed";
  if (d.InfoText.find("Volume= ") == std::string::npos) return "a model without its figures";
  EngineState rebuilt = d.Engine;
  if (!BuildModel(rebuilt, d.CurrentBuildInputs()).ok())
    return "the sliders' design does not build";
  const std::string differs = testing::ModelDifference(d.Engine, rebuilt);
  if (!differs.empty()) return "the model is not the sliders' design: " + differs + " differs";
  return "";
}

// Inconsistency once the event loop ran the merged build that was asked for.
std::string SettledInconsistency(WatchedDesigner& w) {
  if (w.d.BuildPending() && !w.requested) return "a build is pending that nothing will run";
  if (w.requested) w.d.FinishPendingBuild();
  return Inconsistency(w);
}

struct ChangeSource {
  const char* name;
  bool merge;  // slider moves leave their builds pending, as in the window
  std::function<void(Designer&)> prepare;
  std::function<void(Designer&)> change;
};

std::vector<ChangeSource> ChangeSources(const std::string& ModelFile) {
  using enum SliderId;
  const auto nothing = [](Designer&) {};
  const auto move = [](Designer& d) { d.MoveSlider(BarTEAU, 2500); };
  const auto undo = [](Designer& d) { (void)d.UndoStep(); };
  return {
      {"a slider move", false, nothing, move},
      {"a merged slider move", true, nothing, move},
      {"the 3D item", false, nothing, [](Designer& d) { d.ClickModeItem(ModeItem::Act3D); }},
      {"the Wing item", false, nothing, [](Designer& d) { d.ClickModeItem(ModeItem::ActWing); }},
      {"Undo", false, move, undo},
      {"Redo", false,
       [move, undo](Designer& d) {
         move(d);
         undo(d);
       },
       [](Designer& d) { (void)d.RedoStep(); }},
      {"a typed value", false, nothing,
       [](Designer& d) {
         (void)EditValue(d, Slider(BarTEAU).Tag,
                         [](const InputBoxRequest&) { return std::optional<std::string>("22.5"); });
       }},
      {"Set Max Value", false, nothing,
       [](Designer& d) { (void)SetMaxValueFromText(d, BarNPX, "32"); }},
      {"a dialog's OK", false, nothing,
       [](Designer& d) {
         DimensionsDialog dialog = ShowDimensionsDialog(d.Engine);
         dialog.Edits = {"2", "1", "0.5"};
         dialog.KeepProportions = false;
         (void)AcceptResize(d, dialog);
       }},
      {"the tangent factors' OK, four changes", false, nothing,
       [](Designer& d) {
         TangentFactorsDialog dialog = ShowTangentFactorsFor(d);
         dialog.Edits = {"0.1", "0.2", "0.3", "0.4"};
         (void)AcceptTangentFactorsFor(d, dialog);
       }},
      {"Open", false, nothing, [ModelFile](Designer& d) { (void)d.OpenModel(ModelFile); }},
  };
}

// A wing with a modeller angle of its own, as a model file.
std::string WriteWingModelFile(const testing::TempFolder& dir) {
  Designer maker;
  maker.StartUp();
  maker.ClickModeItem(ModeItem::ActWing);
  maker.MoveSlider(SliderId::BarLEAU, 700);
  const std::string name = dir.File("wing.orvn");
  EXPECT_TRUE(maker.SaveModelAs(name).ok());
  return name;
}

// Every change source, failing at its k-th allocation for every k: the
// designer is consistent afterwards, after a good build and after one that
// ran out of memory (whose status text the undo steps then hold).
TEST(AllocationFailure, EveryChangeThatRunsOutOfMemoryLeavesTheDesignerConsistent) {
  testing::TempFolder dir("changes");
  const std::string wing = WriteWingModelFile(dir);
  for (const bool afterFailedBuild : {false, true}) {
    for (const ChangeSource& source : ChangeSources(wing)) {
      SCOPED_TRACE(std::string(source.name) + (afterFailedBuild ? ", after a failed build" : ""));
      auto start = [&] {
        auto w = std::make_unique<WatchedDesigner>(source.merge);
        w->d.StartUp();
        if (afterFailedBuild) {
          // Small arrays fail: the new grid's do, no text does.
          const auto failing = FailingAllocations::Above(4096);
          w->d.MoveSlider(SliderId::BarNPX, 48);
          w->d.FinishPendingBuild();
        }
        source.prepare(w->d);
        w->requested = false;
        return w;
      };
      long n = 0;
      UndoSnapshot finished;  // the state after the change, and its step
      int32_t finishedStep = 0;
      {
        const auto w = start();
        ASSERT_EQ(Inconsistency(*w), "");
        n = AllocationsOf([&] { source.change(w->d); });
        ASSERT_EQ(SettledInconsistency(*w), "");
        finished = w->d.TakeSnapshot();
        finishedStep = w->d.Undo.UndoIndex();
      }
      std::string faults;
      long inconsistent = 0;
      for (long k = 1; k <= n; ++k) {
        const auto w = start();
        const int64_t builds = w->d.BuildCount;
        bool threw = false;
        {
          const auto failing = FailingAllocations::Kth(k);
          try {
            source.change(w->d);
          } catch (const std::bad_alloc&) {
            threw = true;
          }
        }
        // The window reports the exception, and a build that ran out its
        // status; else the change finished (the library made do without
        // the memory).
        const bool told =
            threw || (w->d.LastBuild.code() == StatusCode::OutOfMemory && w->d.BuildCount > builds);
        const bool done = w->d.TakeSnapshot() == finished && w->d.Undo.UndoIndex() == finishedStep;
        const std::string why =
            told || done ? SettledInconsistency(*w)
                         : "memory ran out, the change did not finish, and no one was told";
        if (!why.empty()) {
          ++inconsistent;
          faults += "\n  allocation " + std::to_string(k) + ": " + why;
        }
      }
      EXPECT_EQ(inconsistent, 0) << "of " << n << " allocations" << faults;
    }
  }
}

// --- The window's commands in its one handler -------------------------------------

// A window command as the window runs it: on the designer, its file commands
// and its prompts, inside the one handler.
struct WindowCommand {
  const char* name;
  bool merge;  // slider moves leave their builds pending
  // The model stays the build of the sliders' design (a parameter file's run
  // shows the file's model instead).
  bool followsSliders;
  std::function<void(Designer&)> prepare;
  std::function<void(Designer&, FileCommands&, testing::ScriptedPrompts&)> run;
};

std::vector<WindowCommand> WindowCommands(const testing::TempFolder& dir,
                                          const std::string& ModelFile) {
  std::vector<WindowCommand> commands;
  for (const ChangeSource& source : ChangeSources(ModelFile)) {
    commands.push_back({source.name, source.merge, true, source.prepare,
                        [change = source.change](Designer& d, FileCommands&,
                                                 testing::ScriptedPrompts&) { change(d); }});
  }
  const auto nothing = [](Designer&) {};
  const auto saveAs = [&dir](const char* name, int filter) {
    return
        [file = dir.File(name), filter](Designer&, FileCommands& f, testing::ScriptedPrompts& p) {
          p.SaveChoice = SaveFileChoice{file, filter};
          (void)f.SaveAs();
        };
  };
  const std::string params = dir.File("job.orvnp");
  testing::WriteFileBytes(
      params, testing::WithKey(testing::DefaultParamsText(true), "file", dir.File("job.stl")));
  const int32_t teau = Slider(SliderId::BarTEAU).Tag;
  const std::vector<WindowCommand> fileCommands = {
      {"New", false, true, nothing,
       [](Designer&, FileCommands& f, testing::ScriptedPrompts&) { (void)f.NewModel(); }},
      {"Open, through its dialog", false, true, nothing,
       [ModelFile](Designer&, FileCommands& f, testing::ScriptedPrompts& p) {
         p.OpenChoice = ModelFile;
         (void)f.Open();
       }},
      {"a dropped model file", false, true, nothing,
       [ModelFile](Designer&, FileCommands& f, testing::ScriptedPrompts&) {
         (void)f.DropFiles({ModelFile});
       }},
      {"Save As, model file", false, true, nothing, saveAs("saved.orvn", 1)},
      {"Save As, parameter file", false, true, nothing, saveAs("saved.orvnp", 2)},
      {"Save As, STL", false, true, nothing, saveAs("saved.stl", 5)},
      {"a parameter file run in the window", false, false, nothing,
       [params](Designer&, FileCommands& f, testing::ScriptedPrompts& p) {
         p.Overwrite = true;
         (void)f.OpenFile(params);
       }},
      {"Copy Info", false, true, nothing,
       [](Designer& d, FileCommands&, testing::ScriptedPrompts&) { (void)CopyInfoText(d); }},
      {"Paste", false, true, nothing,
       [teau](Designer& d, FileCommands&, testing::ScriptedPrompts&) {
         (void)PasteValue(d, teau, "22.5");
       }},
  };
  commands.insert(commands.end(), fileCommands.begin(), fileCommands.end());
  return commands;
}

// Every window command, failing at its k-th allocation for every k, in the
// window's one handler: nothing leaves the handler (it cannot throw), a
// command that stopped is reported as memory that ran out, never as the
// exception's own name, and the designer is consistent afterwards. Then
// with memory that stays short from the k-th allocation on, also while the
// failure is reported: nothing leaves, and the report needs no memory.
TEST(AllocationFailure, TheWindowsHandlerReportsEveryCommandThatRunsOutOfMemory) {
  testing::TempFolder dir("window_commands");
  const std::string wing = WriteWingModelFile(dir);
  for (const WindowCommand& command : WindowCommands(dir, wing)) {
    SCOPED_TRACE(command.name);
    struct Window {
      explicit Window(bool MergeBuilds) : w(MergeBuilds) {}
      WatchedDesigner w;
      testing::ScriptedPrompts prompts;
      FileCommands files{w.d, prompts};
    };
    auto start = [&] {
      auto window = std::make_unique<Window>(command.merge);
      window->w.d.StartUp();
      command.prepare(window->w.d);
      // A report of memory that ran out fits without memory of its own.
      window->prompts.Errors.reserve(4);
      return window;
    };
    auto run = [&](Window& window) {
      return RunReported(window.prompts,
                         [&] { command.run(window.w.d, window.files, window.prompts); });
    };
    long n = 0;
    {
      const auto window = start();
      n = AllocationsOf([&] { ASSERT_TRUE(run(*window)); });
      ASSERT_GT(n, 0);
    }
    std::string faults;
    long wrong = 0;
    for (long k = 1; k <= n; ++k) {
      const auto window = start();
      bool finished = false;
      {
        const auto failing = FailingAllocations::Kth(k);
        finished = run(*window);
      }
      const std::vector<std::string>& errors = window->prompts.Errors;
      std::string why;
      if (!finished && (errors.empty() || errors.back() != kCommandOutOfMemoryText)) {
        why = "stopped, and said \"" + (errors.empty() ? std::string() : errors.back()) + "\"";
      }
      for (const std::string& e : errors) {
        if (e.find("bad_alloc") != std::string::npos) why = "said \"" + e + "\"";
      }
      if (why.empty() && command.followsSliders) why = SettledInconsistency(window->w);
      if (!why.empty()) {
        ++wrong;
        faults += "\n  allocation " + std::to_string(k) + ": " + why;
      }
    }
    EXPECT_EQ(wrong, 0) << "of " << n << " allocations" << faults;

    for (long k : SampleOf(n)) {
      SCOPED_TRACE("allocations from " + std::to_string(k) + " of " + std::to_string(n));
      const auto window = start();
      bool finished = false;
      {
        const auto failing = FailingAllocations::FromKth(k);
        finished = run(*window);
      }
      if (!finished) {
        ASSERT_FALSE(window->prompts.Errors.empty());
        EXPECT_EQ(window->prompts.Errors.back(), kMemoryRanOutText);
      }
    }
  }
}

// --- The batch run ---------------------------------------------------------------

// A batch whose reading, build or write runs out of memory ends with one
// message that says so and exit status 3; the old target stays and no other
// file appears.
TEST(AllocationFailure, ABatchThatRunsOutOfMemoryKeepsTheTarget) {
  testing::TempFolder dir("batch");
  const fs::path target = dir.Path() / "big.stl";
  std::string big = testing::WithKey(testing::DefaultParamsText(true), "nX", "2000");
  big = testing::WithKey(testing::WithKey(big, "mYZ", "2000"), "file", "big.stl");
  const fs::path params = dir.Path() / "job.orvnp";
  testing::WriteFileBytes(params, big);
  testing::WriteFileBytes(target, "old");
  BatchResult result;
  {
    const auto failing = FailingAllocations::Above(kBigArray);
    result = RunParamsFile(params.string());
  }
  EXPECT_EQ(result.ExitStatus(), 3);
  EXPECT_NE(result.status.message().find("memory ran out"), std::string::npos)
      << result.status.message();
  EXPECT_EQ(testing::ReadFileBytes(target), "old");
  EXPECT_EQ(dir.EntryCount(), 2u);
  fs::remove(target);

  // Small jobs of each format. The run step fails at the k-th allocation;
  // then the whole run, from reading the parameter file on, fails at every
  // allocation from the k-th on: memory that stays short while the failure
  // is reported. Either way no exception leaves the run.
  for (const char* format : {"stl", "iges", "step", "dat"}) {
    SCOPED_TRACE(format);
    const fs::path out = dir.Path() / (std::string("out.") + format);
    std::string text = testing::WithKey(testing::DefaultParamsText(true), "format", format);
    text = testing::WithKey(testing::WithKey(text, "nX", "24"), "mYZ", "16");
    testing::WriteFileBytes(params, testing::WithKey(text, "file", out.filename().string()));
    const std::string job = params.string();
    const StatusOr<ParamsJob> read = ReadParamsJob(job);
    ASSERT_TRUE(read.ok());
    const std::function<BatchResult()> runs[] = {
        [&] {
          EngineState st;
          AirfoilOptions airfoil;
          NullModelViews views;
          std::string info;
          return RunParamsJob(*read, st, airfoil, IgesExportOptions{}, views, info);
        },
        [&] { return RunParamsFile(job); },
    };
    for (const bool forGood : {false, true}) {
      const std::function<BatchResult()>& run = runs[forGood ? 1 : 0];
      const long n = AllocationsOf([&] { ASSERT_EQ(run().status.code(), StatusCode::Ok); });
      for (long k : SampleOf(n)) {
        SCOPED_TRACE((forGood ? "allocations from " : "allocation ") + std::to_string(k) + " of " +
                     std::to_string(n));
        testing::WriteFileBytes(out, "old");
        bool escaped = false;
        {
          const auto failing =
              forGood ? FailingAllocations::FromKth(k) : FailingAllocations::Kth(k);
          try {
            result = run();
          } catch (...) {
            escaped = true;
          }
        }
        ASSERT_FALSE(escaped) << "an exception left the batch run";
        EXPECT_TRUE(!forGood || !result.status.ok());
        if (!result.status.ok()) {
          EXPECT_EQ(result.ExitStatus(), 3) << result.status.message();
          EXPECT_NE(result.status.message().find("memory ran out"), std::string::npos)
              << result.status.message();
          EXPECT_TRUE(testing::ReadFileBytes(out) == "old") << "the target changed";
        }
        EXPECT_EQ(dir.EntryCount(), 2u);
        if (::testing::Test::HasFailure()) return;
      }
    }
    fs::remove(out);
  }
}

// --- Memory that stays short ------------------------------------------------------

// A 2D build's view that stops the build with an exception of a long text,
// after which no allocation succeeds while FailAfterThrow holds.
class ViewThatStops final : public ModelViews {
 public:
  explicit ViewThatStops(bool FailAfterThrow) : failAfterThrow_(FailAfterThrow) {}
  void DrawSectionPlot(EngineState&, ViewSize, const SectionFigures&, std::string&) override {
    const std::runtime_error stop(std::string(200, 'v'));
    if (failAfterThrow_) g_failFrom = g_allocations.load() + 1;
    throw stop;
  }
  void DrawDimensionViews(EngineState&, ViewSize, const DimensionCuts&, std::string&) override {}

 private:
  bool failAfterThrow_;
};

// The handlers that turn an exception into a status, for exceptions whose
// text needs memory to copy: with memory they report the exception; without
// any they still report, as memory that ran out, and nothing leaves them.
TEST(AllocationFailure, HandlersReportAnExceptionWithoutMemory) {
  const std::string longText(200, 'v');
  struct Case {
    const char* name;
    std::function<Status(bool)> run;  // the argument: no allocation succeeds after the throw
    StatusCode withMemory;
    std::string withMemoryText;
  };
  const Case cases[] = {
      {"BuildModel, a view that throws",
       [](bool fail) {
         BuildInputs in = testing::DefaultDesign();
         in.Modes.Mode3D = false;
         in.View = {400, 300};
         EngineState st;
         ViewThatStops views(fail);
         std::string info;
         return BuildModel(st, in, views, info);
       },
       StatusCode::Failed, longText},
      {"WriteGuarded, a writer that runs out of memory",
       [](bool fail) {
         return WriteGuarded(std::string(100, 'f'), [fail]() -> Status {
           if (fail) g_failFrom = g_allocations.load() + 1;
           throw std::bad_alloc();
         });
       },
       StatusCode::OutOfMemory, "cannot write \"" + std::string(100, 'f') + "\": memory ran out"},
      {"WriteGuarded, a writer that throws",
       [](bool fail) {
         return WriteGuarded("out.stl", [fail]() -> Status {
           const std::runtime_error stop(std::string(200, 'v'));
           if (fail) g_failFrom = g_allocations.load() + 1;
           throw stop;
         });
       },
       StatusCode::Failed, "cannot write \"out.stl\": " + longText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Status reported;
    bool escaped = false;
    {
      const auto failing = FailingAllocations::FromKth(std::numeric_limits<long>::max());
      try {
        reported = c.run(true);
      } catch (...) {
        escaped = true;
      }
    }
    ASSERT_FALSE(escaped) << "an exception left the handler";
    EXPECT_EQ(reported.code(), StatusCode::OutOfMemory);
    EXPECT_EQ(reported.message(), kMemoryRanOutText);

    reported = c.run(false);
    EXPECT_EQ(reported.code(), c.withMemory);
    EXPECT_EQ(reported.message(), c.withMemoryText);
  }
}

// --- The readers -------------------------------------------------------------------

// The open files of this process.
std::size_t OpenDescriptors() {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// A reader that runs out of memory at any allocation keeps no file open.
TEST(AllocationFailure, TheReadersCloseTheirFileWhenMemoryRunsOut) {
  testing::TempFolder dir("readers");
  const std::string params = dir.File("job.orvnp");
  const std::string model = dir.File("m.orvn");
  const std::string tooLarge = dir.File("large.orvnp");
  testing::WriteFileBytes(params, testing::DefaultParamsText(true));
  testing::WriteFileBytes(model, std::string(kModelFileSize, '\0'));
  testing::WriteFileBytes(tooLarge, std::string(kMaxParamsFileSize + 1, ';'));
  const std::function<void()> reads[] = {
      [&] {
        std::string text;
        (void)ReadParamsText(params, text);  // the status does not matter here
      },
      [&] {
        std::string text;
        (void)ReadParamsText(tooLarge, text);
      },
      [&] { (void)ReadModelFileContents(model); },
  };
  for (const auto& read : reads) {
    const long n = AllocationsOf(read);
    ASSERT_GT(n, 0);
    const std::size_t open = OpenDescriptors();
    for (long k = 1; k <= n; ++k) {
      SCOPED_TRACE("allocation " + std::to_string(k) + " of " + std::to_string(n));
      {
        const auto failing = FailingAllocations::Kth(k);
        try {
          read();
        } catch (const std::bad_alloc&) {
        }
      }
      ASSERT_EQ(OpenDescriptors(), open) << "a file was left open";
    }
  }
}

}  // namespace
}  // namespace orvane
