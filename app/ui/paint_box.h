// The 2D views' paint box: copies the off-screen bitmap of the section plot
// and the dimension views onto the screen, and reports its new size so that
// the window can redraw the plot to fit.
#pragma once

#include <QWidget>

namespace orvane {

class ImageCanvas;

class PaintBox : public QWidget {
  Q_OBJECT

 public:
  // The canvas must outlive the paint box.
  explicit PaintBox(const ImageCanvas& Canvas, QWidget* Parent = nullptr);

 signals:
  void Resized(int Width, int Height);

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

 private:
  const ImageCanvas& canvas_;
};

}  // namespace orvane
