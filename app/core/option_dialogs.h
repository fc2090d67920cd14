// The designer's small dialogs without a widget toolkit: the dimensions
// dialog (TForm3), the surface tangent factors (TForm6), the IGES export
// options (TForm4), the airfoil export options (TForm5), the About box
// (TForm2) and the input box.
//
// Each dialog is a plain struct of what its widgets show: edit texts, check
// marks, the combo position. A Show... function fills it from the design
// state, an Edit... function does what the dialog does when an edit changes,
// and an Accept... function reads every field first and stores only when all
// of them read: a text that is no number gives a message, keeps the dialog
// open and stores nothing. The Qt dialogs show these structs and call these
// functions; they own nothing else.
//
// Numbers are shown with FormatNumber and "#######" and read with the
// reading rule of number_text.h; the locale plays no part.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/core/airfoil_options.h"
#include "export/iges_layout.h"
#include "geometry/engine_state.h"
#include "geometry/status.h"

namespace orvane {

inline constexpr std::string_view kDialogDecimals = "#######";
inline constexpr std::string_view kOkCaption = "OK";
inline constexpr std::string_view kCancelCaption = "Cancel";

// A dialog's OK returns a Status: ok when it accepted (the values are stored
// and the dialog closes), InvalidValue with the message to show when it
// refused (nothing is stored and the dialog stays open).

// An integer text: blanks and control characters at both ends ignored, an
// optional sign and decimal digits in the range of Int32. Nothing else reads.
std::optional<int32_t> ReadIntegerText(std::string_view Text);

// --- Input box -----------------------------------------------------------

struct InputBoxRequest {
  std::string Caption;
  std::string Prompt;
  std::string Default;
};

// Shows the input box modally: the edited text on OK, nothing on Cancel,
// Escape or close. The text is returned by value, copied out of the box
// before it closes, so nobody reads a box that has already freed itself.
using InputBoxRunner = std::function<std::optional<std::string>(const InputBoxRequest&)>;

// The text on OK, the default text otherwise. The box does not filter what is
// typed: every caller parses and checks the result itself.
std::string ShowInputBox(const InputBoxRunner& Runner, std::string_view Caption,
                         std::string_view Prompt, std::string_view Default);

// --- TForm3: re-size all dimensions -----------------------------------------

struct DimensionsDialog {
  static constexpr std::string_view Caption = " Re-size all dimensions";
  static constexpr std::string_view ProportionsCaption = " Maintain proportions";
  // Edit tags 0, 1, 2: length X, width Y, height Z.
  static constexpr std::array<std::string_view, 3> Labels = {
      " Length-X:", " Width-Y:", " Heigth-Z:"};

  // DialogLengthX, DialogWidthY, DialogHeightZ: the dimensions when shown.
  std::array<double, 3> Working{};
  std::array<std::string, 3> Edits;  // EditLengthX, EditWidthY, EditHeigthZ
  bool KeepProportions = true;       // CBPropDimensions
};

// FormShow: the working dimensions (each override when set, else the extent)
// and their texts; the check box from KeepProportions.
DimensionsDialog ShowDimensionsDialog(const EngineState& st);

// EditChange for the edit with tag 0..2 after the user typed Text: the text
// is filtered (digits and the first separator, as "."); with proportions on
// and a text that reads as v, the other two edits show v times their working
// dimension over this edit's one. A working dimension of 0 for this edit
// leaves the other edits alone. The caret belongs at the end of the text.
void EditDimension(DimensionsDialog& Dialog, int Tag, std::string_view Text);

// OK: an empty edit gives -1; all three must read as numbers, else nothing is
// stored. When any of them is 0 or less, all three overrides become -1 (the
// computed extents again). KeepProportions follows the check box.
Status AcceptDimensions(const DimensionsDialog& Dialog, EngineState& st);

// --- TForm6: surface tangent factors -----------------------------------------

struct TangentFactorsDialog {
  static constexpr std::string_view Caption = " Surface Tangent Factors";
  // In the order of the factors below (tags 45, 46, 47, 48).
  static constexpr std::array<std::string_view, 4> Labels = {
      "Upper Leading Edge:", "Upper Rounded Trailing Edge:", "Lower Leading Edge:",
      "Lower Rounded Trailing Edge:"};

  // TangentFactorULE, TangentFactorURTE, TangentFactorLLE, TangentFactorLRTE:
  // the parameters with tags 45, 46, 47, 48.
  std::array<double, 4> Factors{};
  std::array<std::string, 4> Edits;  // EditULE, EditURTE, EditLLE, EditLRTE
};

inline constexpr double kTangentFactorMin = 0.0;
inline constexpr double kTangentFactorMax = 1.0;

// FormShow: the edits show the factors.
void ShowTangentFactors(TangentFactorsDialog& Dialog, const std::array<double, 4>& Factors);

// EditChange of edit 0..3: the text filtered.
void EditTangentFactor(TangentFactorsDialog& Dialog, int Index, std::string_view Text);

// OK: an empty edit keeps its factor; every other edit must read as a number
// in 0..1, else nothing is stored.
Status AcceptTangentFactors(TangentFactorsDialog& Dialog);

// --- TForm4: IGES export options ---------------------------------------------

struct IgesUnit {
  std::string_view Item;  // the combo box's text
  std::string_view Flag;  // IgesUnitFlag
  std::string_view Name;  // IgesUnitName
};

// By combo position.
inline constexpr std::array<IgesUnit, 5> kIgesUnits = {{
    {"inches", "1", "INCH"},
    {"millimeters", "2", "MM"},
    {"centimeters", "10", "CM"},
    {"feet", "4", "FT"},
    {"meters", "6", "M"},
}};

// The combo position of a unit flag by its integer value; none for any other.
std::optional<int> IgesUnitIndexOfFlag(std::string_view Flag);

struct IgesOptionsDialog {
  static constexpr std::string_view Caption = " IGES Export Options";
  static constexpr std::string_view AuthorLabel = "Author:";
  static constexpr std::string_view OrganizationLabel = "Organization:";
  static constexpr std::string_view ResolutionLabel = "Minimum Resolution:";
  static constexpr std::string_view UnitsLabel = "Units:";
  static constexpr int AuthorMaxLength = 70;
  static constexpr int OrganizationMaxLength = 70;
  static constexpr int ResolutionMaxLength = 9;

  std::string Author;
  std::string Organization;
  std::string Resolution;
  std::optional<int> UnitIndex;  // ComboBoxUnits: none selected until a known flag is shown
};

// SetIgesExportDefaults.
void SetIgesExportDefaults(IgesExportOptions& Options);

// FormShow: the texts from the options; the combo follows the unit flag and
// stays as it was for a flag outside the table. The dialog lives as long as
// the window, so its combo position persists between showings.
void ShowIgesOptions(IgesOptionsDialog& Dialog, const IgesExportOptions& Options);

// EditResolutionChange: the text filtered.
void EditIgesResolution(IgesOptionsDialog& Dialog, std::string_view Text);

// OK: author and organisation trimmed of blanks and control characters at
// both ends; the resolution as it stands; flag and name from the combo
// position, unchanged when no item is selected.
Status AcceptIgesOptions(const IgesOptionsDialog& Dialog, IgesExportOptions& Options);

// --- TForm5: airfoil export options ------------------------------------------

struct AirfoilOptionsDialog {
  static constexpr std::string_view Caption = " Airfoil Export Options";
  static constexpr std::string_view ChordLabel = "Chord Length:";
  static constexpr std::string_view XYPlaneCaption = "XY Plane";
  static constexpr std::string_view XZPlaneCaption = "XZ Plane";
  static constexpr std::string_view SplitCaption = "Split Surface";

  std::string ChordLength = "1";  // EditChordLength
  bool XZPlane = false;           // RadioButtonXZPlane; RadioButtonXYPlane is its partner
  bool SplitSurface = false;      // CheckBoxSplitSurface
};

// SetAirfoilExportDefaults: chord 1, XY plane, not split.
void SetAirfoilExportDefaults(AirfoilOptions& Options);

// FormShow.
AirfoilOptionsDialog ShowAirfoilOptions(const AirfoilOptions& Options);

// EditChordLengthChange: the text filtered.
void EditChordLength(AirfoilOptionsDialog& Dialog, std::string_view Text);

// OK: an empty chord edit gives 1; otherwise it must read as a number, else
// nothing is stored.
Status AcceptAirfoilOptions(const AirfoilOptionsDialog& Dialog, AirfoilOptions& Options);

// --- TForm2: About -----------------------------------------------------------

struct AboutBox {
  static constexpr int Width = 481;  // pixels, white, no caption
  static constexpr int Height = 237;
  static constexpr std::string_view LabelVersion = "Version 1.11.8 (64-bit)";
  static constexpr std::string_view LabelTitle = "orvane";
  static constexpr std::string_view LabelPurpose =
      "Designer of streamlined foil sections, foils and wings";
};

// FormResize: the left edge that centres a control of ControlWidth on a form
// of FormWidth, rounded down (also when the control is the wider one).
int32_t CentredLeft(int32_t FormWidth, int32_t ControlWidth);

}  // namespace orvane
