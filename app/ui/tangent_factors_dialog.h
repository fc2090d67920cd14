// The surface tangent factors dialog ("TForm6"): four edits, one per factor.
// A view over TangentFactorsDialog (option_dialogs.h).
#pragma once

#include <array>

#include "app/core/option_dialogs.h"
#include "app/ui/option_dialog.h"

class QLineEdit;

namespace orvane {

class QtTangentFactorsDialog : public OptionDialog {
  Q_OBJECT

 public:
  // State must outlive the dialog; Accept reads it when OK is clicked.
  QtTangentFactorsDialog(QWidget* Parent, TangentFactorsDialog& State,
                         const std::function<Status(TangentFactorsDialog&)>& Accept);

 private:
  TangentFactorsDialog& state_;
  std::array<QLineEdit*, 4> edits_{};  // EditULE, EditURTE, EditLLE, EditLRTE
};

}  // namespace orvane
