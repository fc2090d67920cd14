// Parameter set operations; see param_set.h.
#include "app/core/param_set.h"

#include <algorithm>
#include <cmath>

namespace orvane {

SliderBank::SliderBank() {
  for (const SliderSpec& s : SliderTable()) {
    const std::size_t i = Index(s.Id);
    // Each slider listed in SliderTable starts at its default, within its table range, and
    // enabled.
    position_[i] = s.Default;
    min_[i] = s.Min;
    max_[i] = s.Max;
    enabled_[i] = true;
  }
}

bool SliderBank::SetPosition(SliderId id, int32_t position) {
  const std::size_t i = Index(id);
  // The return is false when the clamped position equals the current one, for example when asking
  // for more than the maximum while already at it.
  const int32_t clamped = std::clamp(position, min_[i], max_[i]);
  if (clamped == position_[i]) return false;
  position_[i] = clamped;
  return true;
}

void SliderBank::SetMax(SliderId id, int32_t max) {
  const std::size_t i = Index(id);
  // A maximum below the minimum becomes the minimum: with min 10, SetMax(…, 5) sets the maximum to
  // 10.
  max_[i] = std::max(max, min_[i]);
  position_[i] = std::clamp(position_[i], min_[i], max_[i]);
}

double SliderBank::Value(SliderId id) const {
  const SliderSpec& s = Slider(id);
  // With a ScaleFactor of 100, position 2212 gives 22.12.
  return IsRealValued(s) ? static_cast<double>(Position(id)) / s.ScaleFactor
                         : static_cast<double>(Position(id));
}

DesignerParams::DesignerParams() {
  for (const ModeItemSpec& m : ModeItemTable())
    Checked[static_cast<std::size_t>(m.Item)] = m.CheckedAtStart;
}

void DesignerParams::SetChecked(ModeItem item, bool checked) {
  // Changing either span item sets its partner to the opposite, so unchecking ActLinear checks
  // ActElliptical.
  Checked[static_cast<std::size_t>(item)] = checked;
  if (item == ModeItem::ActLinear)
    Checked[static_cast<std::size_t>(ModeItem::ActElliptical)] = !checked;
  if (item == ModeItem::ActElliptical)
    Checked[static_cast<std::size_t>(ModeItem::ActLinear)] = !checked;
}

void DesignerParams::ReadBarsToParams() {
  // Backwards, so that for tag 40 the first slider in the table (BarTEAL)
  // is the one that stays.
  const auto& table = SliderTable();
  for (auto it = table.rbegin(); it != table.rend(); ++it) {
    // Integer-valued sliders write nothing to ParamByTag.
    if (IsRealValued(*it)) ParamByTag[static_cast<std::size_t>(it->Tag)] = Bars.Value(it->Id);
  }
  for (int t = kTagUpperLeadingEdge; t <= kTagLowerRoundedTrailingEdge; ++t) {
    // The tangent factors are overwritten on every call, replacing any value set through
    // SetParamByTag.
    ParamByTag[static_cast<std::size_t>(t)] = kDefaultTangentFactor;
  }
}

void DesignerParams::ResetBars() {
  using enum SliderId;
  for (const SliderSpec& s : SliderTable()) {
    if (s.Id == BarNPX || s.Id == BarMPX) continue;
    // SetPosition clamps to the bank's current range, which SetMax may have narrowed.
    Bars.SetPosition(s.Id, s.Default);
  }
  for (SliderId id : {BarRB1, BarKTc, BarKTt, BarNorm, BarVersus, BarKTc2, BarKTt2, BarNorm2,
                      BarVersus2, BarStretchYD}) {
    Bars.SetEnabled(id, true);
  }
  SetChecked(ModeItem::ActWing, false);
  SetChecked(ModeItem::Act3D, true);
  SetChecked(ModeItem::ActCutSec, false);
  SetChecked(ModeItem::ActMirror, false);
  // ActWing was unchecked just above, so the Span submenu ends disabled.
  Span1Enabled = IsChecked(ModeItem::ActWing);
  pmiLChecked = true;
  // This also unchecks ActElliptical through the radio pair.
  SetChecked(ModeItem::ActLinear, true);
  SetChecked(ModeItem::ActCut, false);
  RB3DChecked = true;
}

void DesignerParams::UpdateParamFromBar(const ChangeSender& Sender) {
  switch (Sender.kind) {
    case ChangeSender::Kind::Slider: {
      const SliderSpec& s = Slider(Sender.slider);
      // Only a real-valued slider writes its own entry; an integer slider that
      // shares a tag (BarRotation, 40) must not overwrite BarTEAL's value.
      if (IsRealValued(s)) ParamByTag[static_cast<std::size_t>(s.Tag)] = Bars.Value(s.Id);
      Saved = false;
      break;
    }
    case ChangeSender::Kind::ModeItem:
      // Mode items that the model file does not store leave Saved as it was.
      if (ModeItemOf(Sender.item).StoredInModel) Saved = false;
      break;
    case ChangeSender::Kind::ValueEdit:
      Saved = false;
      break;
    case ChangeSender::Kind::None:
    case ChangeSender::Kind::Other:
      break;
  }
}

bool DesignerParams::SetParamByTag(int32_t Tag, double Value, const ChangeSender& Sender) {
  if (!std::isfinite(Value)) return false;
  bool changed = false;
  // UpdatingEnabled stays false while ParamByTag and the slider are written, and is set back
  // before ChangeHandler runs.
  UpdatingEnabled = false;
  if (Tag >= kTagUpperLeadingEdge && Tag <= kTagLowerRoundedTrailingEdge) {
    double& entry = ParamByTag[static_cast<std::size_t>(Tag)];
    // A tangent factor moves no slider, and a value equal to the held one is refused.
    if (Value >= 0.0 && Value <= 1.0 && Value != entry) {
      entry = Value;
      Saved = false;
      changed = true;
    }
  } else if (const std::optional<SliderId> id = RealSliderOfTag(Tag)) {
    const SliderSpec& s = Slider(*id);
    // The exact value range, then the nearest position (the default rounding
    // mode rounds ties to even: 22.125 -> 2212).
    if (Value >= SliderMinValue(*id) && Value <= SliderMaxValue(*id)) {
      const double p = std::nearbyint(Value * s.ScaleFactor);
      // The bank's range may differ from the table's after SetMax, so the rounded position is
      // checked against the bank as well.
      if (p >= Bars.Min(*id) && p <= Bars.Max(*id)) {
        Bars.SetPosition(*id, static_cast<int32_t>(p));
        double& entry = ParamByTag[static_cast<std::size_t>(Tag)];
        // A slider tag counts as changed even when the value equals the held entry, so the handler
        // still runs. Saved is cleared only when the value differs.
        if (Value != entry) Saved = false;
        entry = Value;
        changed = true;
      }
    }
  }
  UpdatingEnabled = true;
  if (changed && ChangeHandler) ChangeHandler(Sender);
  return changed;
}

}  // namespace orvane
