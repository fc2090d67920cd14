// The About box ("TForm2"): a white window without a caption, 481 x 237
// pixels, with the program's picture and its version. It is created anew at
// every showing and frees itself when closed. It is a window of its own that
// belongs to the main window, so that closing the main window ends the
// program while an About box is open.
#pragma once

#include <QWidget>

class QLabel;

namespace orvane {

class QtAboutBox : public QWidget {
  Q_OBJECT

 public:
  explicit QtAboutBox(QWidget* Owner);

  // Creates one for Owner and shows it without waiting.
  static QtAboutBox* ShowNew(QWidget* Owner);

 protected:
  void resizeEvent(QResizeEvent* Event) override;

 private:
  QLabel* image_ = nullptr;  // Image1
  QLabel* title_ = nullptr;
  QLabel* purpose_ = nullptr;
  QLabel* version_ = nullptr;  // LabelVersion
};

}  // namespace orvane
