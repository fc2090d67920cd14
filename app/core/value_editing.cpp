// The designer's menu commands and slider popups; see value_editing.h.
//
// Every accepted value goes through Designer::SetParamByTag or
// Designer::SetMaxValue, which keep the slider ranges, the modified flag and
// the undo history; nothing here touches them directly.
#include "app/core/value_editing.h"

#include "app/core/number_text.h"

namespace orvane {

namespace {

// kDialogDecimals is the seven-decimal width that Copy and the edit box show.
std::string F7(double v) { return FormatNumber(v, kDialogDecimals); }

// Guards every direct index into ParamByTag in this file. Tags 45..48 pass even though no slider
// carries them.
bool ValidTag(int32_t Tag) { return Tag >= 0 && Tag < kParamCount; }

}  // namespace

// --- Value popup ------------------------------------------------------------------

std::optional<double> ClipboardValue(std::string_view Text) {
  double v = 0.0;
  // The empty check comes first because the value popup counts an empty text as no value.
  // EditValue skips this check, so an empty typed text can read as 0 there.
  if (Text.empty() || !TryTextToFloat(Text, v)) return std::nullopt;
  return v;
}

bool PasteEnabled(std::string_view ClipboardText) {
  return ClipboardValue(ClipboardText).has_value();
}

std::string CopyValueText(const Designer& d, int32_t Tag) {
  if (!ValidTag(Tag)) return {};
  // Copies the stored double, not the slider position.
  return F7(d.Params.ParamByTag[static_cast<std::size_t>(Tag)]);
}

bool PasteValue(Designer& d, int32_t Tag, std::string_view ClipboardText) {
  const std::optional<double> v = ClipboardValue(ClipboardText);
  // SetParamByTag runs only when the text reads as a number, and its own result becomes the
  // paste's result.
  return v && d.SetParamByTag(Tag, *v);
}

InputBoxRequest EditValueRequest(const Designer& d, int32_t Tag) {
  // The default text is empty for an invalid tag, because CopyValueText returns nothing then.
  return {std::string(kValueEditCaption), "", CopyValueText(d, Tag)};
}

bool EditValue(Designer& d, int32_t Tag, const InputBoxRunner& Runner) {
  // The tag and the runner are checked before the box is shown, so an unknown tag never opens a
  // dialog.
  if (!ValidTag(Tag) || !Runner) return false;
  const std::optional<std::string> typed = Runner(EditValueRequest(d, Tag));
  // A nullopt from the runner stands for Cancel; returning here leaves the designer untouched.
  if (!typed) return false;
  double v = 0.0;
  return TryTextToFloat(*typed, v) && d.SetParamByTag(Tag, v);
}

// --- Maximum popup ----------------------------------------------------------------

std::optional<SliderId> MaxValueSlider(int32_t PopupTag) {
  // Only popup tags 0 and 1 have a maximum to edit.
  if (PopupTag == 0) return SliderId::BarNPX;
  if (PopupTag == 1) return SliderId::BarMPX;
  return std::nullopt;
}

int32_t MaxValueLimit(const Designer& d, SliderId id) {
  // SubdivisionLimit chooses the limit from both the slider and the current mode.
  return SubdivisionLimit(id, d.SurfaceMode());
}

InputBoxRequest MaxValueRequest(const Designer& d, SliderId id) {
  // The prompt shows the live minimum and limit. For example, BarMPX with minimum 2 gives "Set Max
  // Value [2 .. 2000]".
  const std::string prompt = "Set Max Value [" + std::to_string(d.Params.Bars.Min(id)) + " .. " +
                             std::to_string(MaxValueLimit(d, id)) + "]";
  return {std::string(kValueEditCaption), prompt, std::to_string(d.Params.Bars.Max(id))};
}

bool SetMaxValueFromText(Designer& d, SliderId id, std::string_view Text) {
  const std::optional<int32_t> v = ReadIntegerText(Text);
  // Nothing here checks the range; only texts that ReadIntegerText accepts reach SetMaxValue, and
  // its result decides.
  return v && d.SetMaxValue(id, *v);
}

bool EditMaxValue(Designer& d, int32_t PopupTag, const InputBoxRunner& Runner) {
  const std::optional<SliderId> id = MaxValueSlider(PopupTag);
  if (!id || !Runner) return false;
  const std::optional<std::string> typed = Runner(MaxValueRequest(d, *id));
  // Cancel yields false before any text is parsed.
  return typed && SetMaxValueFromText(d, *id, *typed);
}

// --- Translucency -----------------------------------------------------------------

void ToggleTransparentMode(Translucency& t) { t.Checked = !t.Checked; }

InputBoxRequest AlphaValueRequest(const Translucency& t) {
  return {" Alpha Blend Value [64..255]", "", std::to_string(t.AlphaValue)};
}

bool SetAlphaValueFromText(Translucency& t, std::string_view Text) {
  const std::optional<int32_t> v = ReadIntegerText(Text);
  // Both bounds are inclusive: 64 and 255 are accepted, 63 and 256 are refused, and a refusal
  // keeps the old value.
  if (!v || *v < kAlphaValueMin || *v > kAlphaValueMax) return false;
  t.AlphaValue = *v;
  return true;
}

bool EditAlphaValue(Translucency& t, const InputBoxRunner& Runner) {
  if (!Runner) return false;
  const std::optional<std::string> typed = Runner(AlphaValueRequest(t));
  return typed && SetAlphaValueFromText(t, *typed);
}

double WindowOpacity(const Translucency& t) {
  // For example, alpha 128 while checked gives 128 / 255 ≈ 0.502. Unchecked gives 1.0 whatever the
  // alpha value is.
  return t.Checked ? static_cast<double>(t.AlphaValue) / kAlphaValueMax : 1.0;
}

// --- Other menu commands ----------------------------------------------------------

std::string CopyInfoText(const Designer& d) { return d.InfoText; }

void RecordSliderPanelWidth(SliderPanel& panel, int32_t Width) {
  // Only the first width is kept, so a later call cannot overwrite it, for example one made while
  // the panel is hidden at width 0.
  if (!panel.RecordedWidth) panel.RecordedWidth = Width;
}

int32_t HidePanelBars(Designer& d, const SliderPanel& panel, bool Checked) {
  d.SetHidePanelBars(Checked);
  // If no width was ever recorded, showing the panel gives 0, the same as hiding it.
  return Checked ? 0 : panel.RecordedWidth.value_or(0);
}

ResizeDialogKind ResizeDialogFor(const Designer& d) {
  return d.SurfaceMode() ? ResizeDialogKind::Dimensions : ResizeDialogKind::AirfoilOptions;
}

Status AcceptResize(Designer& d, const DimensionsDialog& Dialog) {
  // DialogAccepted runs only after the dialog's values were accepted and stored, so a refused OK
  // neither marks the model modified nor rebuilds.
  Status accepted = AcceptDimensions(Dialog, d.Engine);
  if (accepted.ok()) d.DialogAccepted();
  return accepted;
}

Status AcceptResize(Designer& d, const AirfoilOptionsDialog& Dialog) {
  Status accepted = AcceptAirfoilOptions(Dialog, d.Airfoil);
  if (accepted.ok()) d.DialogAccepted();
  return accepted;
}

TangentFactorsDialog ShowTangentFactorsFor(const Designer& d) {
  TangentFactorsDialog dialog;
  std::array<double, 4> factors{};
  // Tags 45..48 are contiguous, so kTagUpperLeadingEdge + i walks 45, 46, 47, 48 in the dialog's
  // order.
  for (int i = 0; i < 4; ++i) {
    factors[static_cast<std::size_t>(i)] =
        d.Params.ParamByTag[static_cast<std::size_t>(kTagUpperLeadingEdge + i)];
  }
  ShowTangentFactors(dialog, factors);
  return dialog;
}

Status AcceptTangentFactorsFor(Designer& d, TangentFactorsDialog& Dialog) {
  // The dialog is validated before any parameter is written, so a refused OK leaves all four
  // factors as they were.
  Status accepted = AcceptTangentFactors(Dialog);
  if (!accepted.ok()) return accepted;
  for (int i = 0; i < 4; ++i) {
    // SetParamByTag's result is not checked, so the returned status reports the dialog's
    // acceptance, not each store.
    d.SetParamByTag(kTagUpperLeadingEdge + i, Dialog.Factors[static_cast<std::size_t>(i)]);
  }
  return accepted;
}

bool RhinoExportsCurves(const Designer& d) { return !d.SurfaceMode(); }

}  // namespace orvane
