// The airfoil export options dialog ("TForm5"): chord length, the XY or XZ
// plane and the split surface. A view over AirfoilOptionsDialog
// (option_dialogs.h).
#pragma once

#include "app/core/option_dialogs.h"
#include "app/ui/option_dialog.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace orvane {

class QtAirfoilOptionsDialog : public OptionDialog {
  Q_OBJECT

 public:
  // State must outlive the dialog; Accept reads it when OK is clicked.
  QtAirfoilOptionsDialog(QWidget* Parent, AirfoilOptionsDialog& State,
                         const std::function<Status(const AirfoilOptionsDialog&)>& Accept);

 private:
  AirfoilOptionsDialog& state_;
  QLineEdit* chord_ = nullptr;
  QRadioButton* xyPlane_ = nullptr;
  QRadioButton* xzPlane_ = nullptr;
  QCheckBox* split_ = nullptr;
};

}  // namespace orvane
