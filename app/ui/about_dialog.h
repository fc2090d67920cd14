// The About box ("TForm2"): a white window without a caption, 481 x 237
// pixels, with the program's picture and its version. It is created anew at
// every showing, belongs to no window and frees itself when closed.
#pragma once

#include <QWidget>

class QLabel;

namespace orvane {

class QtAboutBox : public QWidget {
  Q_OBJECT

 public:
  QtAboutBox();

  // Creates one and shows it without waiting.
  static QtAboutBox* ShowNew();

 protected:
  void resizeEvent(QResizeEvent* Event) override;

 private:
  QLabel* image_ = nullptr;  // Image1
  QLabel* title_ = nullptr;
  QLabel* purpose_ = nullptr;
  QLabel* version_ = nullptr;  // LabelVersion
};

}  // namespace orvane
