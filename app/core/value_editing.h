// The designer's menu commands and slider popups, without a widget toolkit:
// the value popup (Edit, Copy, Paste), the maximum popup (Set Max Value),
// the window's translucency, Copy Info, Resize, Hide Panel Bars, the surface
// tangent factors, the Rhinoceros command's mode and the About box.
//
// The window owns the widgets, the clipboard and the modal dialogs; it calls
// these functions from its handlers and shows what they return. Dialogs that
// ask for one value go through an InputBoxRunner (option_dialogs.h).
//
// Cancelling a dialog ends its command without a trace: no rebuild, no undo
// step, no change to the modified flag.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/core/designer.h"
#include "app/core/option_dialogs.h"

namespace orvane {

inline constexpr std::string_view kValueEditCaption = " orvane";

// --- Value popup (real-valued sliders) ----------------------------------------

// The value of a clipboard or typed text for the value popup: the reading
// rule of number_text.h, except that an empty text is no value.
std::optional<double> ClipboardValue(std::string_view Text);

// PopupMenuBarsPopup: whether "Paste" is enabled for this clipboard text.
bool PasteEnabled(std::string_view ClipboardText);

// Copy: the parameter's text with at most seven decimals.
std::string CopyValueText(const Designer& d, int32_t Tag);

// Paste: sets the parameter when the text reads as a value within the
// slider's range; returns whether it was set.
bool PasteValue(Designer& d, int32_t Tag, std::string_view ClipboardText);

// Edit: the input box asks with caption " orvane", no prompt and the
// parameter's text. A typed text that reads as a number sets the parameter
// (an empty text reads as 0); Cancel changes nothing.
InputBoxRequest EditValueRequest(const Designer& d, int32_t Tag);
bool EditValue(Designer& d, int32_t Tag, const InputBoxRunner& Runner);

// --- Maximum popup (BarNPX tag 0, BarMPX tag 1) --------------------------------

// The popup tag's slider; none for any other tag.
std::optional<SliderId> MaxValueSlider(int32_t PopupTag);

// The upper limit for the slider's maximum: 2000, or 10000 for BarNPX in 2D.
int32_t MaxValueLimit(const Designer& d, SliderId id);

// Caption " orvane", prompt "Set Max Value [<min> .. <limit>]", default the
// current maximum.
InputBoxRequest MaxValueRequest(const Designer& d, SliderId id);

// An integer v with minimum < v <= limit becomes the slider's maximum (and,
// for BarNPX, the remembered maximum of the current mode); a position above
// it is clamped, which rebuilds once. Anything else changes nothing.
bool SetMaxValueFromText(Designer& d, SliderId id, std::string_view Text);

// The whole command; Cancel and unknown tags change nothing.
bool EditMaxValue(Designer& d, int32_t PopupTag, const InputBoxRunner& Runner);

// --- Translucency ---------------------------------------------------------------

struct Translucency {
  bool Checked = false;      // "Transparent Mode"
  int32_t AlphaValue = 255;  // the window's alpha blend value
};

inline constexpr int32_t kAlphaValueMin = 64;
inline constexpr int32_t kAlphaValueMax = 255;

// "Transparent Mode": the check mark toggles whatever the window manages to
// show (a desktop without a compositor shows no translucency and no error).
void ToggleTransparentMode(Translucency& t);

// Caption " Alpha Blend Value [64..255]", no prompt, the current value.
InputBoxRequest AlphaValueRequest(const Translucency& t);

// An integer in 64..255 becomes the alpha value; anything else changes nothing.
bool SetAlphaValueFromText(Translucency& t, std::string_view Text);

bool EditAlphaValue(Translucency& t, const InputBoxRunner& Runner);

// The window's opacity to apply: alpha / 255 while checked, else 1.
double WindowOpacity(const Translucency& t);

// --- Other menu commands ---------------------------------------------------------

// "Copy Info": the clipboard's new text.
std::string CopyInfoText(const Designer& d);

// "Hide Panel Bars": the slider panel's width is recorded at the window's first
// activation; hiding gives width 0 and showing restores the recorded width.
struct SliderPanel {
  std::optional<int32_t> RecordedWidth;  // ScrollBoxWidth
};

void RecordSliderPanelWidth(SliderPanel& panel, int32_t Width);  // first call only

// Checks or unchecks the item (in 2D the plot is redrawn at its new size) and
// returns the panel's new width.
int32_t HidePanelBars(Designer& d, const SliderPanel& panel, bool Checked);

// "Resize": the airfoil options in 2D mode, the dimensions otherwise.
enum class ResizeDialogKind { AirfoilOptions, Dimensions };
ResizeDialogKind ResizeDialogFor(const Designer& d);

// The dialogs' OK for Resize: stores the dialog's values, marks the model
// modified and rebuilds. A refused OK stores nothing and rebuilds nothing.
Status AcceptResize(Designer& d, const DimensionsDialog& Dialog);
Status AcceptResize(Designer& d, const AirfoilOptionsDialog& Dialog);

// "Surface Tangent Factors": the dialog shows the parameters 45 to 48; its OK
// stores them back through SetParamByTag in the order 45, 46, 47, 48 (each
// changed factor rebuilds once).
TangentFactorsDialog ShowTangentFactorsFor(const Designer& d);
Status AcceptTangentFactorsFor(Designer& d, TangentFactorsDialog& Dialog);

// "Rhinoceros": curves in 2D mode, surfaces in surface mode.
bool RhinoExportsCurves(const Designer& d);

}  // namespace orvane
