// The IGES export options dialog ("TForm4"): author, organisation, minimum
// resolution and units. A view over IgesOptionsDialog (option_dialogs.h).
#pragma once

#include "app/core/option_dialogs.h"
#include "app/ui/option_dialog.h"

class QComboBox;
class QLineEdit;

namespace orvane {

class QtIgesOptionsDialog : public OptionDialog {
  Q_OBJECT

 public:
  // State must outlive the dialog; Accept reads it when OK is clicked.
  QtIgesOptionsDialog(QWidget* Parent, IgesOptionsDialog& State,
                      const std::function<Status(const IgesOptionsDialog&)>& Accept);

 private:
  IgesOptionsDialog& state_;
  QLineEdit* author_ = nullptr;
  QLineEdit* organization_ = nullptr;
  QLineEdit* resolution_ = nullptr;
  QComboBox* units_ = nullptr;
};

}  // namespace orvane
