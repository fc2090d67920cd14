// The designer window's state and behaviour without a widget toolkit.
//
// Designer owns the whole design state: the parameter set with the sliders
// and mode items (DesignerParams), the engine's model (EngineState), the
// airfoil options, the undo history, the current file name and caption, the
// info text, and WindowState: group captions and visibility, slider
// visibility, item enabled states, status texts and figure labels. The
// window projects this state into its widgets (with their signals blocked)
// and turns every user action into one call here.
//
// Changes arrive with an explicit sender (ChangeSender). Manager3D ignores
// changes while UpdatingEnabled is off: code that sets sliders switches it
// off, so that positions set or clamped from code do not start a second run.
// A sender of kind None rebuilds without recording an undo step; every other
// sender records one (when "Enable ScrollBar" is checked).
//
// Sliders behave as scroll bars: setting a position or a maximum from code
// clamps the position into the range and reports a change to Manager3D when
// the position moves (a no-op while UpdatingEnabled is off).
//
// Merged builds: a change is applied in full at once (parameter, mode rules,
// captions, undo step, modified flag) and then built. With MergeBuilds set,
// a slider move leaves its build pending instead, so that the moves queued
// behind a long build are applied one by one and only the last state is
// built. Nothing but slider moves ever lies between a pending build's
// request and its run: every other change source here finishes it first.
// The build reads the state as it stands when it runs, which is the state
// the last move's own build would have read. What a build keeps from the
// builds before it (the surface area and volume while "Show Axes" is
// unchecked, the surface data during 2D builds) only a build in another mode
// or with other check marks changes, and slider moves change neither; so the
// merged model, figures and captions are exactly those of the last of the
// unmerged builds.
//
// Memory that runs out inside a change (std::bad_alloc) leaves the change
// applied and recorded in the history, the engine with no model, the status
// text saying so and the views told; the exception goes on to the caller.
// A build that runs out of memory by itself ends the same way without one.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "app/core/airfoil_options.h"
#include "app/core/design_values.h"
#include "app/core/model_file.h"
#include "app/core/param_set.h"
#include "app/core/undo_history.h"
#include "geometry/build_model.h"
#include "geometry/engine_state.h"
#include "geometry/model_views.h"

namespace orvane {

// The slider groups, top to bottom.
enum class GroupBox : int {
  BoxPoints,
  BoxTeau,
  BoxTeal,
  BoxThick,
  BoxCamber,
  BoxMdlr,
  BoxStretch,
  BoxWingTip,
  BoxFold,
  BoxCut,
  BoxCutSec,
  BoxAOA,
  BoxFlip,
  BoxSpanSection,
  BoxRotation,
};
inline constexpr int kGroupCount = 15;
std::string_view GroupName(GroupBox group);

inline constexpr std::string_view kWindowTitle = "orvane";
// Opens the first status panel's text while the last build was refused, gave
// coordinates that are not finite, or ran out of memory; the engine's reason
// follows ("The build failed: memory ran out"). After any failed build the
// design keeps its values (sliders, title, undo) and the window shows no
// model: the views show none, and there is no triangle count and no figure,
// until a build succeeds. The exports refuse too: a build that ran out of
// memory leaves the engine with no model, and the writers refuse a model
// whose coordinates are not finite.
inline constexpr std::string_view kBuildFailedText = "The build failed: ";

// Everything the window shows besides slider positions, ranges, enabled
// states and check marks (those live in DesignerParams).
struct WindowState {
  WindowState();

  std::array<bool, kGroupCount> GroupVisible{};
  std::array<std::string, kGroupCount> GroupCaption{};  // the group names until the first run
  std::array<bool, kSliderCount> SliderVisible{};       // modeller set 2 hidden at start
  std::array<bool, kModeItemCount> ItemEnabled{};
  bool PanelWing23DEnabled = false;
  bool PanelGeoDatesVisible = true;  // the figure strip above the 3D view
  bool ImgBoxVisible = false;        // the 2D paint box
  bool GLViewVisible = true;         // the 3D view
  bool UndoEnabled = false;
  bool RedoEnabled = false;
  // Panel 0: why the last build failed (empty after a good one); panel 1:
  // the triangle count of a 3D build.
  std::array<std::string, 2> StatusText{};
  std::string LLength;
  std::string LWidth;
  std::string LHeight;
  std::string LSurfVol;

  bool Visible(GroupBox g) const { return GroupVisible[static_cast<std::size_t>(g)]; }
  const std::string& Caption(GroupBox g) const { return GroupCaption[static_cast<std::size_t>(g)]; }
  bool Enabled(ModeItem item) const { return ItemEnabled[static_cast<std::size_t>(item)]; }
  bool operator==(const WindowState&) const = default;
};

class Designer {
 public:
  // The state of a created window before its first build: sliders read into
  // the parameter set, overrides reset, undo slot 0 stored.
  Designer();
  Designer(const Designer&) = delete;
  Designer& operator=(const Designer&) = delete;

  DesignerParams Params;
  EngineState Engine;
  AirfoilOptions Airfoil;
  WindowState Window;
  UndoHistory Undo;
  std::string CurrentFileName;
  std::string Caption{kWindowTitle};  // window and application title
  std::string InfoText;
  bool HidePanelBars = false;  // "Hide Panel Bars"
  int32_t MaxSubdivisions2D = 5000;
  int32_t MaxSubdivisions3D = 64;
  int32_t ViewWidth = kDefaultViewWidth;  // size of the 2D paint box
  int32_t ViewHeight = kDefaultViewHeight;
  float ViewScale = 1.0f;  // 3D view scale and centre after the last 3D build
  std::array<float, 3> ViewCentre{};
  Status LastBuild;        // how the last build ended
  int64_t BuildCount = 0;  // builds so far

  // Called after every build, a parameter file's among them: the window
  // repaints the 2D view, or uploads the mesh and repaints the 3D view.
  std::function<void()> ModelRebuilt;

  // Slider moves leave their build pending (off: every change builds at once).
  bool MergeBuilds = false;
  // Called when a build is to become pending: the caller runs
  // FinishPendingBuild once the changes queued behind this one are applied.
  // The build is pending once the call returns, and it is not called again
  // while the build stays pending.
  std::function<void()> BuildRequested;
  bool BuildPending() const { return buildPending_; }
  // Builds now when a build is pending. Code that reads the model or the
  // figures, or changes the state other than through this class, calls it
  // first.
  void FinishPendingBuild();

  // The 2D views are drawn through views (none until set); it must outlive
  // the designer or be replaced.
  void SetModelViews(ModelViews* views);

  // Start-up without a model file: builds from the sliders.
  void StartUp();
  // Start-up with a model file: opens it, and slot 0 of the history holds
  // the opened model. On failure the default model is built and the error
  // returned.
  Status StartUpWithModelFile(const std::string& FileName);

  // --- Change sources -----------------------------------------------------
  // The user moved a slider (ignored when it is disabled or hidden). The
  // only change source whose build may be left pending (MergeBuilds).
  void MoveSlider(SliderId id, int32_t position);
  // The user clicked a mode item: check items toggle, the span items check
  // themselves; then the item's handler runs. Disabled items do nothing.
  void ClickModeItem(ModeItem item);
  // The "2D" / "3D" radio buttons of the modeller panel.
  void SetRB2DChecked(bool checked);
  // A typed, pasted or dialog value (value popup, tangent factors).
  bool SetParamByTag(int32_t Tag, double Value);
  // "Set Max Value" on BarNPX or BarMPX; refused values return false. A new
  // maximum marks the model modified.
  bool SetMaxValue(SliderId id, int32_t value);
  // The dimensions or airfoil dialog ended with OK after changing the state.
  void DialogAccepted();
  // Rebuilds from the current state without recording an undo step.
  void Rebuild();
  // The paint box was resized: 2D views are redrawn at the new size.
  void ViewResized(int32_t width, int32_t height);
  // "Hide Panel Bars" checked or unchecked: 2D views are redrawn.
  void SetHidePanelBars(bool hidden);

  // --- Undo ------------------------------------------------------------------
  bool UndoStep() { return StepUndo(-1); }
  bool RedoStep() { return StepUndo(+1); }
  // Restores the snapshot Step away when it lies in 0..UndoTop, marks the
  // model modified and rebuilds; otherwise returns false and changes nothing.
  bool StepUndo(int32_t Step);
  UndoSnapshot TakeSnapshot() const;

  // --- Files -----------------------------------------------------------------
  // "New": the new-model defaults (the subdivision sliders and the view items
  // keep their state). The history starts again with the new design, so that
  // Undo never brings back a design from before New under no file name.
  void NewModel();
  // Reads, decodes and applies a model file and rebuilds. A file that fails
  // changes nothing (the file name and caption included).
  Status OpenModelFile(const std::string& FileName);
  // Open and drop: OpenModelFile; the history starts again with the opened
  // design as its first step (Undo never goes back past an Open, so that a
  // Save cannot write an older design into the opened file), and the model
  // counts as saved. A file that fails keeps the history as it was.
  Status OpenModel(const std::string& FileName);
  // Save As with the model filter: writes atomically; on success the model is
  // saved under that name and the caption names it. A failed write changes
  // nothing: the file name and the caption keep naming the file the design
  // came from.
  Status SaveModelAs(const std::string& FileName);
  // Save: under the current name (false when there is none: ask for one).
  bool HasFileName() const { return !CurrentFileName.empty(); }
  Status SaveModel();
  // Caption after a file of any kind was written by Save As: title + " - " +
  // the file's stem.
  static std::string CaptionForFile(const std::string& FileName);
  void SetCaptionForFile(const std::string& FileName);
  // A parameter file opened in the window built the engine's model from its
  // own values; Built says how that build ended. The window shows the model
  // as after any build: a failed build shows no model, no triangle count and
  // no figures, and the status text says why. The sliders and the undo
  // history keep the window's design, so the next change rebuilds from them;
  // after a good build the figures of the window's last build stay.
  void ShowParamsFileBuild(const Status& Built);

  // --- The change handler and its parts ---------------------------------------
  void Manager3D(const ChangeSender& Sender);
  BuildInputs CurrentBuildInputs() const;
  bool Is3D() const { return Params.IsChecked(ModeItem::Act3D); }
  bool IsSection() const { return Params.IsChecked(ModeItem::ActCutSec); }
  bool SurfaceMode() const { return Is3D() || IsSection(); }
  bool IsWing() const { return Params.IsChecked(ModeItem::ActWing); }

 private:
  // Manager3D's two halves. ApplyChange runs every step up to and including
  // the undo step, and returns whether a build follows ("Enable ScrollBar"
  // checked); BuildAndShow builds, writes the figures and shows the model.
  void HandleChange(const ChangeSender& Sender, bool MayMerge);
  bool ApplyChange(const ChangeSender& Sender);
  void BuildAndShow();
  // Runs steps; when memory runs out in them, ShowNoModel, and the exception
  // goes on.
  template <typename Steps>
  void OrNoModel(const Steps& steps);
  // No model, no figure, the status text saying that memory ran out, and
  // the views told.
  void ShowNoModel();
  void ClearFigures();
  // Whether value may be the maximum of a subdivision slider in the current
  // mode: above the slider's minimum, up to SubdivisionLimit.
  bool FitsAsMaximum(SliderId id, int32_t value) const;
  // The chordwise maximum of the current mode: 2D, or a surface build (3D or
  // cut section).
  int32_t& ModeChordwiseMax() { return SurfaceMode() ? MaxSubdivisions3D : MaxSubdivisions2D; }
  void SetBarPosition(SliderId id, int32_t position);
  void SetBarMax(SliderId id, int32_t max);
  void EnableBarSets(int32_t Mode);
  void ShowModellerStatus(int32_t SetNo);
  // The modeller set the panel shows: 2 for a wing with "2D" checked, else 3.
  int32_t ShownModellerSet() const;
  // RB2DChange but for its caption, which needs memory.
  void EnableShownModellerSet();
  void RB2DChange();
  void WriteCaptions();
  void ShowBuildOutcome();
  // The figures of the last build in the info text, the status bar and the
  // figure strip, and the section group's caption; after a failed build no
  // figures at all.
  void ShowFigures();
  void ShowCutSectionCaption(bool built);
  void UpdateViewScale();
  void PushUndo(const ChangeSender& Sender);
  // Slot 0 := the current state, nothing to undo or redo.
  void StartHistoryHere();
  // Rebuilds; then the history starts again with the design, which counts
  // as saved, also when the rebuild ran out of memory.
  void RebuildAsFirstStep();
  void RefreshUndoItems();
  // Restores s but for its status text, which the caller made ready.
  void RestoreSnapshot(const UndoSnapshot& s, std::string StatusText);
  // Reads, decodes and applies a model file, without building.
  Status ReadModelFile(const std::string& FileName);
  void ApplyModelFile(const ModelFileContents& c, const std::string& FileName);
  void SetGroupVisible(GroupBox g, bool v) { Window.GroupVisible[static_cast<std::size_t>(g)] = v; }
  void SetGroupCaption(GroupBox g, std::string text) {
    Window.GroupCaption[static_cast<std::size_t>(g)] = std::move(text);
  }
  void SetItemEnabled(ModeItem item, bool e) {
    Window.ItemEnabled[static_cast<std::size_t>(item)] = e;
  }
  // The parameter value of a real-valued slider.
  double P(SliderId id) const { return Params.ParamByTag[static_cast<std::size_t>(TagOf(id))]; }
  double& P(SliderId id) { return Params.ParamByTag[static_cast<std::size_t>(TagOf(id))]; }

  NullModelViews null_views_;
  ModelViews* views_ = &null_views_;
  bool buildPending_ = false;
};

}  // namespace orvane
