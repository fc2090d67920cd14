// The parameter set behind the sliders, over a toolkit-free model of the
// sliders and mode items, and the four operations that move values between
// them: ReadBarsToParams, ResetBars, UpdateParamFromBar and SetParamByTag.
//
// The window (when it exists) mirrors SliderBank and the check states onto
// its widgets and calls these operations from its event handlers; the change
// handler (Manager3D) is reached through DesignerParams::ChangeHandler.
//
// The modified flag: every change to a setting that the model file stores
// clears Saved (every slider, every mode item but "Enable ScrollBar",
// "Tunnel", "WireFrame" and "Show Axes", every accepted typed value).
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "app/core/slider_table.h"

namespace orvane {

// Positions, ranges and enabled states of the 44 sliders. Setting a position
// or a maximum clamps the position into the range, as a scroll bar does;
// nothing here fires events.
class SliderBank {
 public:
  SliderBank();  // every slider at its default position and table range

  int32_t Position(SliderId id) const { return position_[Index(id)]; }
  int32_t Min(SliderId id) const { return min_[Index(id)]; }
  int32_t Max(SliderId id) const { return max_[Index(id)]; }
  bool Enabled(SliderId id) const { return enabled_[Index(id)]; }

  // Returns whether the position changed.
  bool SetPosition(SliderId id, int32_t position);
  // Raises or lowers the maximum (never below the minimum); clamps the position.
  void SetMax(SliderId id, int32_t max);
  void SetEnabled(SliderId id, bool enabled) { enabled_[Index(id)] = enabled; }

  // Position / scale factor for a real-valued slider, the position itself otherwise.
  double Value(SliderId id) const;

 private:
  static std::size_t Index(SliderId id) { return static_cast<std::size_t>(id); }
  std::array<int32_t, kSliderCount> position_{};
  std::array<int32_t, kSliderCount> min_{};
  std::array<int32_t, kSliderCount> max_{};
  std::array<bool, kSliderCount> enabled_{};
};

// What started a change, as the change handler's sender.
struct ChangeSender {
  enum class Kind { None, Slider, ModeItem, ValueEdit, Other };
  Kind kind = Kind::None;
  SliderId slider = SliderId::BarNPX;
  ModeItem item = ModeItem::Act3D;
  int32_t tag = 0;  // ValueEdit: the tag of the edited parameter

  static ChangeSender Nobody() { return {}; }
  static ChangeSender FromSlider(SliderId id) {
    return {Kind::Slider, id, ModeItem::Act3D, Slider(id).Tag};
  }
  static ChangeSender FromModeItem(ModeItem item) {
    return {Kind::ModeItem, SliderId::BarNPX, item, ModeItemOf(item).Tag};
  }
  // A typed, pasted or dialog value for the parameter with this tag.
  static ChangeSender FromValueEdit(int32_t tag) {
    return {Kind::ValueEdit, SliderId::BarNPX, ModeItem::Act3D, tag};
  }
};

class DesignerParams {
 public:
  DesignerParams();  // sliders and mode items as the window starts; ParamByTag all zero

  SliderBank Bars;
  std::array<bool, kModeItemCount> Checked{};
  bool Span1Enabled = false;  // the "Span" submenu
  bool pmiLChecked = true;    // popup "Linear"; "Elliptical" is its radio partner
  bool RB3DChecked = true;    // "3D" radio of the modeller panel; "2D" is its partner

  ParamArray ParamByTag{};
  bool Saved = true;
  bool UpdatingEnabled = true;

  // The change handler (Manager3D); SetParamByTag calls it after a change.
  std::function<void(const ChangeSender&)> ChangeHandler;

  bool IsChecked(ModeItem item) const { return Checked[static_cast<std::size_t>(item)]; }
  void SetChecked(ModeItem item, bool checked);  // keeps the span radio pair exclusive

  // ParamByTag[t] := value of the slider with tag t for every real-valued
  // tag (BarTEAL for 40); the four tangent factors := 0.6.
  void ReadBarsToParams();

  // Every slider but BarNPX and BarMPX to its default, the mode items to a
  // new model's state. Leaves ParamByTag and Saved alone.
  void ResetBars();

  // First step of the change handler: takes a real-valued slider's value into
  // ParamByTag and clears Saved for a change of a stored setting.
  void UpdateParamFromBar(const ChangeSender& Sender);

  // Sets one parameter from a typed, pasted or dialog value, keeping the value
  // exactly and moving the slider to the nearest position (ties to even).
  // Refused (returns false, changes nothing): a tag that is neither real-
  // valued nor a tangent factor, a non-finite value, a value outside the
  // slider's exact range, a tangent factor outside 0..1, and a tangent
  // factor equal to the one held. Otherwise runs ChangeHandler(Sender) and
  // returns true.
  bool SetParamByTag(int32_t Tag, double Value, const ChangeSender& Sender);
};

}  // namespace orvane
