// The dialog that re-sizes all dimensions ("TForm3"): three edits for the
// length, width and height, kept in proportion while "Maintain proportions"
// is checked. A view over DimensionsDialog (option_dialogs.h): it shows the
// struct and runs its functions; OK runs the accept function it is given.
#pragma once

#include <array>

#include "app/core/option_dialogs.h"
#include "app/ui/option_dialog.h"

class QCheckBox;
class QLineEdit;

namespace orvane {

class QtDimensionsDialog : public OptionDialog {
  Q_OBJECT

 public:
  // State must outlive the dialog; Accept reads it when OK is clicked.
  QtDimensionsDialog(QWidget* Parent, DimensionsDialog& State,
                     const std::function<Status(const DimensionsDialog&)>& Accept);

 private:
  void EditChanged(int Tag, const QString& Text);
  void ShowEdits();

  DimensionsDialog& state_;
  QCheckBox* proportions_ = nullptr;
  std::array<QLineEdit*, 3> edits_{};  // EditLengthX, EditWidthY, EditHeigthZ
};

}  // namespace orvane
