// PlotCanvas on a QImage.
//
// Drawing is aliased, with square pen ends, so that shapes cover whole
// pixels as on a classic bitmap canvas. A rectangle covers its corners'
// columns and rows up to but not including x2 and y2, outline included.
// Polygons are filled by the odd-even rule. Text is drawn in the font
// colour on its cell (its advance wide, the font's full height) filled with
// the brush colour, placed by its top-left corner (the top of the font's
// ascent), so that a label hides the lines behind it. A canvas of zero
// size, or one not yet sized, ignores every drawing call.
#include "app/view/qt/image_canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QString>

namespace orvane {
namespace {

// 96 pixels per inch in pixels per metre.
constexpr int kDotsPerMetre = 3780;

QColor ToQColor(PlotColour c) { return QColor(c.r, c.g, c.b); }

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QPolygon ToQPolygon(const std::vector<PlotPoint>& points) {
  QPolygon polygon;
  polygon.reserve(static_cast<qsizetype>(points.size()));
  for (const PlotPoint& p : points) polygon.append(QPoint(p.x, p.y));
  return polygon;
}

}  // namespace

ImageCanvas::ImageCanvas() : metricsDevice_(1, 1, QImage::Format_RGB32) {
  metricsDevice_.setDotsPerMeterX(kDotsPerMetre);
  metricsDevice_.setDotsPerMeterY(kDotsPerMetre);
  font_.setStyleHint(QFont::SansSerif);
  font_.setPointSize(8);
}

void ImageCanvas::SetSize(int Width, int Height) {
  if (Width <= 0 || Height <= 0) {
    image_ = QImage();
    return;
  }
  image_ = QImage(Width, Height, QImage::Format_RGB32);
  image_.setDotsPerMeterX(kDotsPerMetre);
  image_.setDotsPerMeterY(kDotsPerMetre);
}

int ImageCanvas::Width() const { return image_.isNull() ? 0 : image_.width(); }
int ImageCanvas::Height() const { return image_.isNull() ? 0 : image_.height(); }

void ImageCanvas::SetFontName(std::string_view Name) {
  font_.setFamily(ToQString(Name));
  font_.setStyleHint(QFont::SansSerif);
}

void ImageCanvas::SetFontSize(int Points) {
  if (Points > 0) font_.setPointSize(Points);
}

void ImageCanvas::SetFontBold(bool Bold) { font_.setBold(Bold); }

namespace {

// A painter on the image with the canvas's pen (and brush when Filled).
class CanvasPainter : public QPainter {
 public:
  CanvasPainter(QImage& image, PlotColour pen, int penWidth, const PlotColour* brush)
      : QPainter(&image) {
    setRenderHint(QPainter::Antialiasing, false);
    QPen qpen(ToQColor(pen));
    qpen.setWidth(penWidth < 1 ? 1 : penWidth);
    qpen.setCapStyle(Qt::SquareCap);
    qpen.setJoinStyle(Qt::MiterJoin);
    setPen(qpen);
    if (brush != nullptr) {
      setBrush(ToQColor(*brush));
    } else {
      setBrush(Qt::NoBrush);
    }
  }
};

}  // namespace

void ImageCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  if (image_.isNull() || x2 <= x1 || y2 <= y1) return;
  CanvasPainter painter(image_, pen_, penWidth_, &brush_);
  // An aliased one-pixel outline of QRect(x, y, w, h) covers w + 1 columns.
  painter.drawRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
}

void ImageCanvas::Polygon(const std::vector<PlotPoint>& Points) {
  if (image_.isNull() || Points.empty()) return;
  CanvasPainter painter(image_, pen_, penWidth_, &brush_);
  painter.drawPolygon(ToQPolygon(Points), Qt::OddEvenFill);
}

void ImageCanvas::Polyline(const std::vector<PlotPoint>& Points) {
  if (image_.isNull() || Points.empty()) return;
  CanvasPainter painter(image_, pen_, penWidth_, nullptr);
  painter.drawPolyline(ToQPolygon(Points));
}

void ImageCanvas::MoveTo(int x, int y) { penPosition_ = QPoint(x, y); }

void ImageCanvas::LineTo(int x, int y) {
  const QPoint to(x, y);
  if (!image_.isNull()) {
    CanvasPainter painter(image_, pen_, penWidth_, nullptr);
    painter.drawLine(penPosition_, to);
  }
  penPosition_ = to;
}

void ImageCanvas::TextOut(int x, int y, std::string_view Text) {
  if (image_.isNull() || Text.empty()) return;
  const QString text = ToQString(Text);
  const QFontMetrics metrics(font_, &metricsDevice_);
  QPainter painter(&image_);
  painter.fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()),
                   ToQColor(brush_));
  painter.setFont(font_);
  painter.setPen(ToQColor(fontColour_));
  painter.drawText(QPoint(x, y + metrics.ascent()), text);
}

int ImageCanvas::TextHeight(std::string_view /*Text*/) {
  const QFontMetrics metrics(font_, &metricsDevice_);
  return metrics.height();
}

int ImageCanvas::TextWidth(std::string_view Text) {
  const QFontMetrics metrics(font_, &metricsDevice_);
  return metrics.horizontalAdvance(ToQString(Text));
}

}  // namespace orvane
