// The 2D views' paint box; see paint_box.h.
#include "app/ui/paint_box.h"

#include <QPainter>
#include <QResizeEvent>

#include "app/view/qt/image_canvas.h"

namespace orvane {

PaintBox::PaintBox(const ImageCanvas& Canvas, QWidget* Parent) : QWidget(Parent), canvas_(Canvas) {
  setObjectName(QStringLiteral("ImgBox"));
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaintBox::paintEvent(QPaintEvent* /*Event*/) {
  QPainter painter(this);
  const QImage& image = canvas_.Image();
  // Whatever the bitmap does not cover (before the first plot at this size,
  // or all of it after a failed build) takes the plots' black background.
  painter.fillRect(rect(), Qt::black);
  if (!image.isNull()) painter.drawImage(rect(), image, rect());
}

void PaintBox::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  emit Resized(Event->size().width(), Event->size().height());
}

}  // namespace orvane
