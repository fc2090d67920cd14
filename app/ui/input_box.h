// The input box ("TFormInputBox"): a prompt, one edit and "OK" / "Cancel".
// It has no caption of its own and does not filter what is typed.
#pragma once

#include <QDialog>
#include <optional>
#include <string>

#include "app/core/option_dialogs.h"

class QLabel;
class QLineEdit;

namespace orvane {

class QtInputBox : public QDialog {
  Q_OBJECT

 public:
  QtInputBox(QWidget* Parent, const InputBoxRequest& Request);

  // The InputBoxRunner of the window: shows a box modally over Parent and
  // returns the edited text on OK, nothing otherwise.
  static std::optional<std::string> Run(QWidget* Parent, const InputBoxRequest& Request);

 private:
  QLabel* prompt_ = nullptr;   // LabelPrompt
  QLineEdit* edit_ = nullptr;  // EditDefault
};

}  // namespace orvane
