// The About box ("TForm2"): a white dialog without a caption, 481 x 237
// pixels, with the program's picture and its version. Help > About shows one
// at a time: it is modal, as the option dialogs are, and goes when closed.
#pragma once

#include <QDialog>

class QLabel;

namespace orvane {

class QtAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit QtAboutBox(QWidget* Owner);

  // Shows one for Owner, modally, until it is closed.
  static void Run(QWidget* Owner);

 protected:
  void resizeEvent(QResizeEvent* Event) override;

 private:
  QLabel* image_ = nullptr;  // Image1
  QLabel* title_ = nullptr;
  QLabel* purpose_ = nullptr;
  QLabel* version_ = nullptr;  // LabelVersion
};

}  // namespace orvane
