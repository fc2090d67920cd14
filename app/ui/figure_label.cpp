// A label that elides its text; see figure_label.h.
#include "app/ui/figure_label.h"

#include <QPainter>

namespace orvane {

FigureLabel::FigureLabel(QWidget* Parent) : QLabel(Parent) {}

void FigureLabel::SetFullText(const QString& Text) {
  setText(Text);
  setToolTip(Text);
}

QString FigureLabel::ShownText() const {
  // The full text stays in text(); only the drawn copy is cut to the width of the contents
  // rectangle.
  return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

// A width of 0 lets the layout shrink the label freely, while the height stays QLabel's own.
QSize FigureLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void FigureLabel::paintEvent(QPaintEvent* /*Event*/) {
  QPainter painter(this);
  painter.setPen(palette().color(foregroundRole()));
  // QLabel's own painting is replaced, so the label draws only the elided text.
  painter.drawText(contentsRect(), static_cast<int>(alignment()), ShownText());
}

}  // namespace orvane
