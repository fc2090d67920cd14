// The designer's state and change handler; see designer.h.
//
// Manager3D applies the mode rules (visibility and enabled states of groups,
// sliders and items), writes the group captions, records an undo snapshot,
// fills BuildInputs from the state, builds, and writes the figures into the
// info text, the status bar and the figure strip. A merged slider move runs
// the same steps up to the undo snapshot and leaves the rest, from the build
// on, to FinishPendingBuild.
//
// Allocation failure: a change is recorded in the history before anything
// in it needs memory (the mode rules and a snapshot need none), and the
// texts are written after. When memory runs out anywhere in a change, the
// change stays applied and recorded, the engine is left with no model, the
// status says why and the views are told (ShowNoModel); the exception then
// goes on to the window, which reports it.
#include "app/core/designer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <new>
#include <utility>

#include "app/core/number_text.h"

namespace orvane {

namespace {

using enum SliderId;

constexpr std::array<std::string_view, kGroupCount> kGroupNames = {
    "BoxPoints", "BoxTeau",    "BoxTeal",    "BoxThick",       "BoxCamber",
    "BoxMdlr",   "BoxStretch", "BoxWingTip", "BoxFold",        "BoxCut",
    "BoxCutSec", "BoxAOA",     "BoxFlip",    "BoxSpanSection", "BoxRotation"};

constexpr std::array<SliderId, 6> kSet1 = {BarTX, BarTZ, BarKTc, BarKTt, BarVersus, BarNorm};
constexpr std::array<SliderId, 6> kSet2 = {BarTX2, BarTZ2, BarKTc2, BarKTt2, BarVersus2, BarNorm2};

// The sliders that undo and the legacy reader enable before setting them;
// the change handler disables some of them again by mode.
constexpr std::array<SliderId, 10> kReenabledSliders = {
    BarRB1,       BarKTc,  BarKTt,  BarVersus,  BarNorm,
    BarStretchYD, BarKTc2, BarKTt2, BarVersus2, BarNorm2};

constexpr const char* kDegree = "\xC2\xB0";  // UTF-8 degree sign
constexpr const char* kCrLf = "\r\n";

std::string F7(double v) { return FormatNumber(v, "#######"); }
std::string F3(double v) { return FormatNumber(v, "###"); }

std::size_t At(SliderId id) { return static_cast<std::size_t>(id); }

// Switches the change handler off for a scope and back to its previous state
// at the exit, also when a build throws.
class HandlerOff {
 public:
  explicit HandlerOff(bool& flag) : flag_(flag), saved_(flag) { flag_ = false; }
  ~HandlerOff() { flag_ = saved_; }
  HandlerOff(const HandlerOff&) = delete;
  HandlerOff& operator=(const HandlerOff&) = delete;

 private:
  bool& flag_;
  bool saved_;
};

}  // namespace

std::string_view GroupName(GroupBox group) { return kGroupNames[static_cast<std::size_t>(group)]; }

WindowState::WindowState() {
  for (int g = 0; g < kGroupCount; ++g) {
    GroupVisible[static_cast<std::size_t>(g)] = true;
    GroupCaption[static_cast<std::size_t>(g)] =
        std::string(kGroupNames[static_cast<std::size_t>(g)]);
  }
  SliderVisible.fill(true);
  for (SliderId id : kSet2) SliderVisible[At(id)] = false;
  ItemEnabled.fill(true);
}

Designer::Designer() {
  Params.ChangeHandler = [this](const ChangeSender& sender) { Manager3D(sender); };
  Params.UpdatingEnabled = false;
  MaxSubdivisions3D = Params.Bars.Max(BarNPX);
  MaxSubdivisions2D = 5000;
  Params.ReadBarsToParams();
  ResetDimensionOverrides(Engine);
  EnableBarSets(0);
  Undo.Reset(TakeSnapshot());
  Params.UpdatingEnabled = true;
}

void Designer::SetModelViews(ModelViews* views) {
  views_ = views != nullptr ? views : &null_views_;
}

void Designer::StartUp() {
  FinishPendingBuild();
  Manager3D(ChangeSender::Nobody());
}

Status Designer::StartUpWithModelFile(const std::string& FileName) {
  Status r = OpenModel(FileName);
  if (!r.ok()) StartUp();
  return r;
}

// --- Change sources --------------------------------------------------------

void Designer::MoveSlider(SliderId id, int32_t position) {
  if (!Params.Bars.Enabled(id) || !Window.SliderVisible[At(id)]) return;
  if (Params.Bars.SetPosition(id, position)) HandleChange(ChangeSender::FromSlider(id), true);
}

void Designer::ClickModeItem(ModeItem item) {
  using enum ModeItem;
  FinishPendingBuild();
  if (!Window.Enabled(item)) return;
  const ChangeSender sender = ChangeSender::FromModeItem(item);
  switch (item) {
    case Act3D:
    case ActCut:
    case ActMirror:
    case ActCutSec:
    case ActTunnel:
    case ActBars:
      Params.SetChecked(item, !Params.IsChecked(item));
      Manager3D(sender);
      break;
    case ActWing:
      Params.SetChecked(item, !Params.IsChecked(item));
      // RB2DChange, whose caption Manager3D writes: so that nothing before
      // the change is recorded needs memory.
      EnableShownModellerSet();
      Manager3D(sender);
      break;
    case ActLinear:
    case ActElliptical:
      if (!Params.Span1Enabled) return;
      Params.SetChecked(item, true);
      Params.pmiLChecked = item == ActLinear;
      Manager3D(sender);
      break;
    case ActWireFrame:
    case ActAxes:
      Params.SetChecked(item, !Params.IsChecked(item));
      break;
  }
}

void Designer::SetRB2DChecked(bool checked) {
  FinishPendingBuild();
  Params.RB3DChecked = !checked;
  RB2DChange();
}

bool Designer::SetParamByTag(int32_t Tag, double Value) {
  FinishPendingBuild();
  return Params.SetParamByTag(Tag, Value, ChangeSender::FromValueEdit(Tag));
}

bool Designer::SetMaxValue(SliderId id, int32_t value) {
  FinishPendingBuild();
  if ((id != BarNPX && id != BarMPX) || !FitsAsMaximum(id, value)) return false;
  // The maxima are stored in the model file.
  if (value != Params.Bars.Max(id)) Params.Saved = false;
  if (id == BarNPX) ModeChordwiseMax() = value;
  SetBarMax(id, value);
  return true;
}

void Designer::DialogAccepted() {
  FinishPendingBuild();
  Params.Saved = false;
  Manager3D(ChangeSender{ChangeSender::Kind::Other});
}

void Designer::Rebuild() {
  FinishPendingBuild();
  Manager3D(ChangeSender::Nobody());
}

void Designer::ViewResized(int32_t width, int32_t height) {
  FinishPendingBuild();
  ViewWidth = width;
  ViewHeight = height;
  if (!Is3D()) Rebuild();
}

void Designer::SetHidePanelBars(bool hidden) {
  FinishPendingBuild();
  HidePanelBars = hidden;
  if (!Is3D()) Rebuild();
}

bool Designer::FitsAsMaximum(SliderId id, int32_t value) const {
  return value > Params.Bars.Min(id) && value <= SubdivisionLimit(id, SurfaceMode());
}

void Designer::SetBarPosition(SliderId id, int32_t position) {
  if (Params.Bars.SetPosition(id, position)) Manager3D(ChangeSender::FromSlider(id));
}

void Designer::SetBarMax(SliderId id, int32_t max) {
  const int32_t before = Params.Bars.Position(id);
  Params.Bars.SetMax(id, max);
  if (Params.Bars.Position(id) != before) Manager3D(ChangeSender::FromSlider(id));
}

// --- Mode rules ------------------------------------------------------------

void Designer::EnableBarSets(int32_t Mode) {
  SliderBank& bars = Params.Bars;
  switch (Mode) {
    case 0:
    case 1: {
      const auto& hide = Mode == 0 ? kSet2 : kSet1;
      const auto& show = Mode == 0 ? kSet1 : kSet2;
      for (SliderId id : hide) Window.SliderVisible[At(id)] = false;
      for (SliderId id : show) Window.SliderVisible[At(id)] = true;
      break;
    }
    case 2:
    case 3: {
      const auto& set = Mode == 3 ? kSet2 : kSet1;  // tx, tz, kc, kt, versus, norm
      const bool active = P(set[0]) >= 0.001 && P(set[1]) > 0.004;
      bars.SetEnabled(set[2], active);
      bars.SetEnabled(set[3], active);
      bars.SetEnabled(set[5], active);
      bars.SetEnabled(set[4], active || Window.Visible(GroupBox::BoxFold));
      break;
    }
    default:
      break;
  }
}

void Designer::ShowModellerStatus(int32_t SetNo) {
  const auto& set = SetNo == 2 ? kSet2 : kSet1;  // tx, tz, kc, kt, versus, norm
  SetGroupCaption(GroupBox::BoxMdlr, "Mdlr: " + F7(P(set[0])) + " ; " + F7(P(set[1])) + " ; " +
                                         F7(P(set[2])) + " ; " + F7(P(set[3])) + " ; " +
                                         std::to_string(Params.Bars.Position(set[4])) + " ; " +
                                         F7(P(set[5])));
}

int32_t Designer::ShownModellerSet() const { return !Params.RB3DChecked && IsWing() ? 2 : 3; }

void Designer::EnableShownModellerSet() {
  const bool set2 = ShownModellerSet() == 2;
  EnableBarSets(set2 ? 1 : 0);
  EnableBarSets(set2 ? 3 : 2);
}

void Designer::RB2DChange() {
  EnableShownModellerSet();
  ShowModellerStatus(ShownModellerSet());
}

void Designer::Manager3D(const ChangeSender& Sender) { HandleChange(Sender, false); }

template <typename Steps>
void Designer::OrNoModel(const Steps& steps) {
  try {
    steps();
  } catch (const std::bad_alloc&) {
    try {
      ShowNoModel();
    } catch (const std::bad_alloc&) {
      // Memory ran out once more: the exception in hand says so already.
    }
    throw;
  }
}

void Designer::HandleChange(const ChangeSender& Sender, bool MayMerge) {
  if (!Params.UpdatingEnabled) return;
  HandlerOff off(Params.UpdatingEnabled);
  OrNoModel([&] {
    if (!ApplyChange(Sender)) return;
    if (MayMerge && MergeBuilds) {
      // Pending only once asked for: a request that fails leaves nothing
      // pending that no one would run.
      if (!buildPending_) {
        if (BuildRequested) BuildRequested();
        buildPending_ = true;
      }
      return;
    }
    BuildAndShow();
  });
}

void Designer::FinishPendingBuild() {
  if (!buildPending_) return;
  HandlerOff off(Params.UpdatingEnabled);
  OrNoModel([this] { BuildAndShow(); });
}

bool Designer::ApplyChange(const ChangeSender& Sender) {
  using enum ModeItem;
  using G = GroupBox;
  SliderBank& bars = Params.Bars;

  Params.UpdateParamFromBar(Sender);
  const bool is3D = Is3D();
  const bool section = IsSection();
  const bool surface = is3D || section;
  const bool wing = IsWing();

  Window.PanelGeoDatesVisible = is3D;
  if (Window.ImgBoxVisible != !is3D) {
    Window.ImgBoxVisible = !is3D;
    Window.GLViewVisible = is3D;
  }
  SetGroupVisible(G::BoxFold, surface && wing);
  SetGroupVisible(G::BoxFlip, wing);
  SetItemEnabled(ActCut, surface);
  SetItemEnabled(ActWireFrame, is3D);
  SetItemEnabled(ActAxes, is3D);
  Params.Span1Enabled = wing;
  SetItemEnabled(ActTunnel, !surface);
  SetItemEnabled(ActMirror, section && is3D);
  if (!Window.Enabled(ActMirror)) Params.SetChecked(ActMirror, false);
  SetGroupVisible(G::BoxCamber, !surface || wing);
  Window.PanelWing23DEnabled = wing;
  EnableBarSets(ShownModellerSet() == 2 ? 3 : 2);
  SetGroupVisible(G::BoxSpanSection, Window.Visible(G::BoxFold));
  SetGroupVisible(G::BoxWingTip, Window.Visible(G::BoxFold));
  SetGroupVisible(G::BoxCut, surface && Params.IsChecked(ActCut));
  SetGroupVisible(G::BoxAOA, !surface);
  SetGroupVisible(G::BoxCutSec, section);
  bars.SetEnabled(BarRB1, surface && !wing);
  bars.SetEnabled(BarStretchYF, surface);
  bars.SetEnabled(BarStretchYD, bars.Enabled(BarKTc) && surface);
  bars.SetEnabled(BarTypeSec2D, !is3D);
  SetGroupVisible(G::BoxRotation, surface);
  bars.SetEnabled(BarMPX, surface);
  if (!surface) {
    SetBarMax(BarNPX, MaxSubdivisions2D);
  } else {
    SetBarMax(BarCut, wing ? kMaxCutWithWing : Slider(BarCut).Max);
    SetBarMax(BarNPX, MaxSubdivisions3D);
  }

  // Recorded before the captions, which need memory.
  const bool builds = Params.IsChecked(ActBars);
  if (builds) {
    PushUndo(Sender);
  } else {
    Window.StatusText[1].clear();
  }
  WriteCaptions();
  return builds;
}

void Designer::BuildAndShow() {
  // Cleared first: a build that throws is not left pending.
  buildPending_ = false;
  // The triangle count is cleared at the build rather than with the mode
  // rules, so that it describes the shown model while a build is pending.
  Window.StatusText[1].clear();
  InfoText.clear();
  LastBuild = BuildModel(Engine, CurrentBuildInputs(), *views_, InfoText);
  ++BuildCount;
  ShowBuildOutcome();
  ShowFigures();
  if (ModelRebuilt) ModelRebuilt();
}

void Designer::ShowParamsFileBuild(const Status& Built) {
  LastBuild = Built;
  ShowBuildOutcome();
  if (!LastBuild.ok()) ShowFigures();
  if (ModelRebuilt) ModelRebuilt();
}

void Designer::ClearFigures() {
  InfoText.clear();
  Window.StatusText[1].clear();
  Window.LLength.clear();
  Window.LWidth.clear();
  Window.LHeight.clear();
  Window.LSurfVol.clear();
}

void Designer::ShowNoModel() {
  // The model's memory goes first, so that the status text and the views'
  // notice find some.
  DiscardModel(Engine);
  LastBuild = MemoryRanOut();
  ClearFigures();
  ShowBuildOutcome();
  if (ModelRebuilt) ModelRebuilt();
}

void Designer::ShowBuildOutcome() {
  // The first panel holds nothing else, but a text restored by undo is
  // recognised by its opening words all the same.
  std::string& status = Window.StatusText[0];
  if (!LastBuild.ok()) {
    status = std::string(kBuildFailedText) + LastBuild.message();
  } else if (status.starts_with(kBuildFailedText)) {
    status.clear();
  }
}

void Designer::WriteCaptions() {
  using G = GroupBox;
  const SliderBank& bars = Params.Bars;
  if (Window.Visible(G::BoxFlip)) {
    SetGroupCaption(G::BoxFlip, "Flip Horizontal, Vertical: " +
                                    std::to_string(bars.Position(BarFlipHorizontal)) + " ; " +
                                    std::to_string(bars.Position(BarFlipVertical)));
  }
  if (!SurfaceMode()) {
    SetGroupCaption(G::BoxPoints, "Panels: " + std::to_string(bars.Position(BarNPX)));
  } else {
    SetGroupCaption(G::BoxPoints, "Subdivisions: " + std::to_string(bars.Position(BarNPX)) + "x" +
                                      std::to_string(bars.Position(BarMPX)));
  }
  SetGroupCaption(G::BoxTeau, "Edge Angle Upper: " + F7(P(BarTEAU)) + kDegree + " ; " +
                                  F7(P(BarLEAU)) + kDegree);
  SetGroupCaption(G::BoxTeal, "Edge Angle Lower: " + F7(P(BarTEAL)) + kDegree + " ; " +
                                  F7(P(BarLEAL)) + kDegree);
  if (bars.Enabled(BarRB1)) {
    SetGroupCaption(G::BoxThick, "Thickness: " + F7(P(BarX0)) + " ; " + F7(P(BarRB1)) + " ; " +
                                     F7(P(BarRC1)) + " ; " + F7(P(BarRC2)));
  } else {
    SetGroupCaption(G::BoxThick,
                    "Thickness: " + F7(P(BarX0)) + " ; " + F7(P(BarRC1)) + " ; " + F7(P(BarRC2)));
  }
  SetGroupCaption(G::BoxCamber, "Camber: " + F7(P(BarY0)));
  ShowModellerStatus(ShownModellerSet());
  if (bars.Enabled(BarStretchYD)) {
    SetGroupCaption(G::BoxStretch, "Stretch Y,Z,Y: " + F7(P(BarStretchYF)) + " ; " +
                                       F7(P(BarStretchZF)) + " ; " + F7(P(BarStretchYD)));
  } else if (SurfaceMode()) {
    SetGroupCaption(G::BoxStretch,
                    "Stretch Y,Z: " + F7(P(BarStretchYF)) + " ; " + F7(P(BarStretchZF)));
  } else {
    SetGroupCaption(G::BoxStretch, "Stretch Y: " + F7(P(BarStretchZF)));
  }
  SetGroupCaption(G::BoxFold, "Fold X,Z: " + F7(P(BarFoldX)) + " ; " + F7(P(BarFoldZ)));
  SetGroupCaption(G::BoxSpanSection, "Span section: " + F7(P(BarSS)));
  SetGroupCaption(G::BoxWingTip, "Wing Tip Y,X,Z: " + F7(P(BarWTY)) + " ; " + F7(P(BarWTX)) +
                                     " ; " + F7(P(BarWTZ)));
  SetGroupCaption(G::BoxCut, "Cut: " + std::to_string(bars.Position(BarCut)));
  SetGroupCaption(G::BoxAOA, "Angle of Attack: " + F7(P(BarAOA)) + kDegree);
  SetGroupCaption(G::BoxRotation, "Rotation: " + std::to_string(bars.Position(BarRotation)));
}

BuildInputs Designer::CurrentBuildInputs() const {
  BuildInputs in = DesignerBuildInputs(Params, Engine, Airfoil);
  in.View = {ViewWidth, ViewHeight};
  return in;
}

void Designer::ShowFigures() {
  const bool built = LastBuild.ok();
  if (Is3D()) {
    SetGroupCaption(GroupBox::BoxCutSec, "Section: X = " + F7(P(BarCutSecX)) + " ; Y = " +
                                             F7(P(BarCutSecY)) + " ; Z = " + F7(P(BarCutSecZ)));
  } else if (Window.Visible(GroupBox::BoxCutSec)) {
    ShowCutSectionCaption(built);
  }
  if (!built) {
    // The build failed: the engine holds no model, or one whose coordinates
    // are not all finite, and no figure describes it. The design's values
    // stay as they are, so that the user can change them back.
    ClearFigures();
    return;
  }

  double L = 0.0;
  double W = 0.0;
  double H = 0.0;
  GetDimensions(Engine, L, W, H);
  const double A = Engine.SurfaceArea;
  const double V = Engine.Volume;
  const auto& cg = Engine.CentreOfGravity;
  if (!InfoText.empty()) InfoText += kCrLf;
  InfoText += "Length-X= " + F3(L) + kCrLf + "Width-Y= " + F3(W) + kCrLf + "Height-Z= " + F3(H) +
              kCrLf + "Surface area= " + F3(A) + kCrLf + "Volume= " + F3(V) + kCrLf +
              "Center Gravity= " + F3(cg[0]) + " ; " + F3(cg[1]) + " ; " + F3(cg[2]);
  if (!Is3D()) return;
  Window.StatusText[1] = " " + std::to_string(int64_t{Engine.TriangleLastIndex} + 1) + " triangles";
  if (Params.IsChecked(ModeItem::ActAxes)) {
    Window.LLength = " Length-X: " + F3(L) + " ";
    Window.LWidth = " Width-Y: " + F3(W) + " ";
    Window.LHeight = " Height-Z: " + F3(H) + " ";
    Window.LSurfVol = " Surface area: " + F3(A) + " - Volume: " + F3(V);
    if (V != 0.0) {
      Window.LSurfVol += " - S/V: " + F3(A / V) + " - Center Gravity: " + F3(cg[0]) + " ; " +
                         F3(cg[1]) + " ; " + F3(cg[2]);
    }
  }
  UpdateViewScale();
}

void Designer::ShowCutSectionCaption(bool built) {
  // Where the plane of the view lies along the whole body: its slider's
  // fraction of the body's extent on that axis before any cut, scaled as the
  // dimension override scales the model. So the number does not depend on
  // which side of the cut is kept. A failed build gives no extent: the
  // caption then names the plane alone.
  static constexpr std::array<std::string_view, 3> kPlanes = {"YZ Section", "XZ Section",
                                                              "XY Section"};
  static constexpr std::array<std::string_view, 3> kAxes = {": X = ", ": Y = ", ": Z = "};
  static constexpr std::array<SliderId, 3> kFractions = {BarCutSecX, BarCutSecY, BarCutSecZ};
  const std::array<double, 3> extents = {Engine.ScaledUncutExtentX, Engine.ScaledUncutExtentY,
                                         Engine.ScaledUncutExtentZ};
  const auto axis = static_cast<std::size_t>(std::clamp(Params.Bars.Position(BarTypeSec2D), 0, 2));
  std::string caption(kPlanes[axis]);
  if (built) caption += std::string(kAxes[axis]) + F7(P(kFractions[axis]) * extents[axis]);
  SetGroupCaption(GroupBox::BoxCutSec, std::move(caption));
}

void Designer::UpdateViewScale() {
  const EngineState& e = Engine;
  const double m =
      std::max({1.0, e.ExtentX, e.ExtentY, e.ExtentZ, e.LengthXOverride, e.WidthYOverride,
                e.HeightZOverride, e.UncutExtentX, e.UncutExtentY, e.UncutExtentZ});
  ViewScale = static_cast<float>(1.0 / m);
  for (std::size_t i = 0; i < 3; ++i) ViewCentre[i] = static_cast<float>(e.CentreOfGravity[i]);
}

// --- Undo ------------------------------------------------------------------

UndoSnapshot Designer::TakeSnapshot() const {
  using enum ModeItem;
  UndoSnapshot s;
  s.ParamByTag = Params.ParamByTag;
  for (const SliderSpec& spec : SliderTable())
    s.Positions[At(spec.Id)] = Params.Bars.Position(spec.Id);
  s.SetFlag(UndoFlag::HidePanelBars, HidePanelBars);
  s.SetFlag(UndoFlag::WireFrame, Params.IsChecked(ActWireFrame));
  s.SetFlag(UndoFlag::Axes, Params.IsChecked(ActAxes));
  s.SetFlag(UndoFlag::Mode3D, Params.IsChecked(Act3D));
  s.SetFlag(UndoFlag::Cut, Params.IsChecked(ActCut));
  s.SetFlag(UndoFlag::Mirror, Params.IsChecked(ActMirror));
  s.SetFlag(UndoFlag::CutSec, Params.IsChecked(ActCutSec));
  s.SetFlag(UndoFlag::Wing, Params.IsChecked(ActWing));
  s.SetFlag(UndoFlag::Bars, Params.IsChecked(ActBars));
  s.SetFlag(UndoFlag::Tunnel, Params.IsChecked(ActTunnel));
  s.SetFlag(UndoFlag::Elliptical, !Params.IsChecked(ActLinear));
  s.SetFlag(UndoFlag::Wing3D, Params.RB3DChecked);
  s.LengthXOverride = Engine.LengthXOverride;
  s.WidthYOverride = Engine.WidthYOverride;
  s.HeightZOverride = Engine.HeightZOverride;
  s.ChordLength = Airfoil.ChordLength;
  s.KeepProportions = Engine.KeepProportions != 0;
  s.XZPlane = Airfoil.XZPlane;
  s.SplitSurface = Airfoil.SplitSurface;
  s.StatusText = SnapshotText(Window.StatusText[0]);
  return s;
}

void Designer::RefreshUndoItems() {
  Window.UndoEnabled = Undo.CanUndo();
  Window.RedoEnabled = Undo.CanRedo();
}

void Designer::StartHistoryHere() {
  Undo.Reset(TakeSnapshot());
  RefreshUndoItems();
}

void Designer::PushUndo(const ChangeSender& Sender) {
  if (Sender.kind != ChangeSender::Kind::None) Undo.Push(TakeSnapshot());
  RefreshUndoItems();
}

void Designer::RestoreSnapshot(const UndoSnapshot& s, std::string StatusText) {
  using enum ModeItem;
  Params.ParamByTag = s.ParamByTag;
  HidePanelBars = s.Flag(UndoFlag::HidePanelBars);
  Params.SetChecked(ActWireFrame, s.Flag(UndoFlag::WireFrame));
  Params.SetChecked(ActAxes, s.Flag(UndoFlag::Axes));
  Params.SetChecked(Act3D, s.Flag(UndoFlag::Mode3D));
  Params.SetChecked(ActCut, s.Flag(UndoFlag::Cut));
  Params.SetChecked(ActMirror, s.Flag(UndoFlag::Mirror));
  Params.SetChecked(ActCutSec, s.Flag(UndoFlag::CutSec));
  Params.SetChecked(ActWing, s.Flag(UndoFlag::Wing));
  Params.SetChecked(ActBars, s.Flag(UndoFlag::Bars));
  Params.SetChecked(ActTunnel, s.Flag(UndoFlag::Tunnel));
  const bool elliptical = s.Flag(UndoFlag::Elliptical);
  Params.SetChecked(ActLinear, !elliptical);
  Params.pmiLChecked = !elliptical;
  Params.RB3DChecked = s.Flag(UndoFlag::Wing3D);
  // The restored mode's maximum first, so that a 2D panel count above the
  // 3D maximum is not clamped on its way back.
  SetBarMax(BarNPX, ModeChordwiseMax());
  for (SliderId id : kReenabledSliders) Params.Bars.SetEnabled(id, true);
  for (const SliderSpec& spec : SliderTable()) SetBarPosition(spec.Id, s.Positions[At(spec.Id)]);
  Engine.LengthXOverride = s.LengthXOverride;
  Engine.WidthYOverride = s.WidthYOverride;
  Engine.HeightZOverride = s.HeightZOverride;
  Airfoil.ChordLength = s.ChordLength;
  Engine.KeepProportions = s.KeepProportions ? 1 : 0;
  Airfoil.XZPlane = s.XZPlane;
  Airfoil.SplitSurface = s.SplitSurface;
  Window.StatusText[0] = std::move(StatusText);
}

bool Designer::StepUndo(int32_t Step) {
  FinishPendingBuild();
  const UndoSnapshot* s = Undo.Peek(Step);
  if (s == nullptr) return false;
  // The one part of the restore that needs memory, made before the step.
  std::string status(s->StatusText.View());
  Undo.Step(Step);
  RefreshUndoItems();
  {
    HandlerOff off(Params.UpdatingEnabled);
    SetBarMax(BarCut, Slider(BarCut).Max);
    RestoreSnapshot(*s, std::move(status));
    Params.Saved = false;
  }
  Manager3D(ChangeSender::Nobody());
  return true;
}

// --- Files -----------------------------------------------------------------

void Designer::NewModel() {
  FinishPendingBuild();
  {
    HandlerOff off(Params.UpdatingEnabled);
    CurrentFileName.clear();
    EnableBarSets(0);
    Window.StatusText[0].clear();
    Caption = std::string(kWindowTitle);
    ResetDimensionOverrides(Engine);
    Airfoil = AirfoilOptions{};
    Params.ResetBars();
    Params.ReadBarsToParams();
  }
  RebuildAsFirstStep();
}

void Designer::RebuildAsFirstStep() {
  try {
    Manager3D(ChangeSender::Nobody());
  } catch (const std::bad_alloc&) {
    // The design is in place: the history starts with it all the same.
    StartHistoryHere();
    Params.Saved = true;
    throw;
  }
  StartHistoryHere();
  Params.Saved = true;
}

Status Designer::OpenModelFile(const std::string& FileName) {
  Status r = ReadModelFile(FileName);
  if (r.ok()) Manager3D(ChangeSender::Nobody());
  return r;
}

Status Designer::OpenModel(const std::string& FileName) {
  Status r = ReadModelFile(FileName);
  if (r.ok()) RebuildAsFirstStep();
  return r;
}

Status Designer::ReadModelFile(const std::string& FileName) {
  FinishPendingBuild();
  const StatusOr<ModelFileContents> decoded = ReadModelFileContents(FileName);
  if (!decoded.ok()) return decoded.status();
  ApplyModelFile(*decoded, FileName);
  return {};
}

void Designer::ApplyModelFile(const ModelFileContents& c, const std::string& FileName) {
  using enum ModeItem;
  // The texts first: nothing below needs memory.
  std::string name = FileName;
  std::string caption = CaptionForFile(FileName);
  {
    HandlerOff off(Params.UpdatingEnabled);
    SliderBank& bars = Params.Bars;
    SetBarMax(BarCut, Slider(BarCut).Max);
    if (c.Layout == ModelFileLayout::Legacy) {
      ResetDimensionOverrides(Engine);
      Params.ResetBars();
      Params.ReadBarsToParams();
      for (SliderId id : kReenabledSliders) bars.SetEnabled(id, true);
      bars.SetEnabled(BarMPX, true);
    }
    for (ModeItem item : {ActWing, Act3D, ActCut, ActCutSec, ActMirror}) {
      if (const auto& v = c.Checks[static_cast<std::size_t>(item)]) Params.SetChecked(item, *v);
    }
    if (c.Elliptical) {
      Params.SetChecked(ActLinear, !*c.Elliptical);
      Params.pmiLChecked = !*c.Elliptical;
    }
    // The stored maximum becomes the limit of the file's mode; one outside
    // (minimum, "Set Max Value" limit] is ignored, and the mode's own limit
    // applies, so that a stored position is not clamped by the old mode.
    int32_t& limit = ModeChordwiseMax();
    if (c.ChordwiseMax && FitsAsMaximum(BarNPX, *c.ChordwiseMax)) limit = *c.ChordwiseMax;
    SetBarMax(BarNPX, limit);
    if (c.SpanwiseMax && FitsAsMaximum(BarMPX, *c.SpanwiseMax)) SetBarMax(BarMPX, *c.SpanwiseMax);
    for (const SliderSpec& s : SliderTable()) {
      if (const auto& p = c.Positions[At(s.Id)]) SetBarPosition(s.Id, *p);
    }
    for (int tag = 0; tag < kParamCount; ++tag) {
      const std::optional<double>& stored = c.Params[static_cast<std::size_t>(tag)];
      double& entry = Params.ParamByTag[static_cast<std::size_t>(tag)];
      if (const std::optional<SliderId> id = RealSliderOfTag(tag)) {
        if (!c.Positions[At(*id)] && !stored) continue;
        entry = stored && ValidSliderValue(*id, *stored) ? *stored : bars.Value(*id);
      } else if (stored && std::isfinite(*stored)) {
        const bool factor = tag >= kTagUpperLeadingEdge && tag <= kTagLowerRoundedTrailingEdge;
        if (!factor || (*stored >= 0.0 && *stored <= 1.0)) entry = *stored;
      }
    }
    if (c.KeepProportions) Engine.KeepProportions = *c.KeepProportions ? 1 : 0;
    if (c.XZPlane) Airfoil.XZPlane = *c.XZPlane;
    if (c.SplitSurface) Airfoil.SplitSurface = *c.SplitSurface;
    for (std::size_t k = 0; k < kDimensionOverrides.size(); ++k) {
      if (c.Overrides[k]) Engine.*kDimensionOverrides[k] = ValidOverride(*c.Overrides[k]);
    }
    if (c.ChordLength && UsableChordLength(*c.ChordLength)) Airfoil.ChordLength = *c.ChordLength;
    if (c.Layout != ModelFileLayout::Current) {
      // One pair of edge angles: half of it on each side.
      for (const auto& [upper, lower] :
           {std::pair{BarTEAU, BarTEAL}, std::pair{BarLEAU, BarLEAL}}) {
        P(upper) *= 0.5;
        SetBarPosition(upper, static_cast<int32_t>(std::nearbyint(P(upper) * 100.0)));
        P(lower) = P(upper);
        SetBarPosition(lower, bars.Position(upper));
      }
    }
    CurrentFileName = std::move(name);
    Caption = std::move(caption);
  }
}

Status Designer::SaveModelAs(const std::string& FileName) {
  FinishPendingBuild();
  Status r = WriteModelFile(FileName, Params, Engine, Airfoil);
  if (r.ok()) {
    Params.Saved = true;
    CurrentFileName = FileName;
    SetCaptionForFile(FileName);
  }
  return r;
}

Status Designer::SaveModel() {
  FinishPendingBuild();
  if (CurrentFileName.empty()) return {StatusCode::RefusedPath, "the model has no file name yet"};
  Status r = WriteModelFile(CurrentFileName, Params, Engine, Airfoil);
  if (r.ok()) Params.Saved = true;
  return r;
}

std::string Designer::CaptionForFile(const std::string& FileName) {
  return std::string(kWindowTitle) + " - " + std::filesystem::path(FileName).stem().string();
}

void Designer::SetCaptionForFile(const std::string& FileName) {
  Caption = CaptionForFile(FileName);
}

}  // namespace orvane
