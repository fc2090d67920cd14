// The About box; see about_dialog.h.
#include "app/ui/about_dialog.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "app/core/option_dialogs.h"
#include "app/ui/option_dialog.h"

namespace orvane {

namespace {

// The picture is drawn at exactly this size, and its label gets the same geometry, so both follow
// these two constants.
constexpr int kImageWidth = 200;
constexpr int kImageHeight = 60;

// A streamlined body in side view: the program's picture.
QPixmap FoilPicture() {
  QPixmap picture(kImageWidth, kImageHeight);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath outline;
  const double mid = kImageHeight / 2.0;
  // The outline runs from (4, 30) to (196, 30) over the top and then back along the bottom. The
  // control points mirror each other about the middle height (4 and 56, 6 and 54), so the body is
  // symmetric top to bottom.
  outline.moveTo(4, mid);
  outline.cubicTo(30, 4, 110, 6, kImageWidth - 4, mid);
  outline.cubicTo(110, kImageHeight - 6, 30, kImageHeight - 4, 4, mid);
  painter.setPen(QPen(QColor(17, 102, 170), 2));
  painter.setBrush(QColor(200, 225, 245));
  painter.drawPath(outline);
  return picture;
}

QLabel* TextLabel(QWidget* parent, const char* name, std::string_view text, int pixelSize,
                  bool bold) {
  auto* label = new QLabel(QtText(text), parent);
  label->setObjectName(QString::fromLatin1(name));
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  label->setFont(font);
  // adjustSize fits the label to its text, so resizeEvent can centre it by its own width.
  label->adjustSize();
  return label;
}

}  // namespace

QtAboutBox::QtAboutBox(QWidget* Owner) : QDialog(Owner) {
  setObjectName(QStringLiteral("TForm2"));
  setModal(true);
  setWindowTitle(QString());
  // Without auto fill, the white Window colour would not be painted behind the labels.
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  palette.setColor(QPalette::WindowText, Qt::black);
  setPalette(palette);

  image_ = new QLabel(this);
  image_->setObjectName(QStringLiteral("Image1"));
  image_->setPixmap(FoilPicture());
  image_->setGeometry(0, 24, kImageWidth, kImageHeight);
  title_ = TextLabel(this, "LabelTitle", AboutBox::LabelTitle, 22, true);
  title_->move(0, 100);
  purpose_ = TextLabel(this, "LabelPurpose", AboutBox::LabelPurpose, 13, false);
  purpose_->move(16, 140);
  version_ = TextLabel(this, "LabelVersion", AboutBox::LabelVersion, 12, false);
  version_->move(16, 200);
  // resizeEvent dereferences image_ and title_, so both are created before the dialog takes its
  // size.
  resize(AboutBox::Width, AboutBox::Height);
}

void QtAboutBox::Run(QWidget* Owner) {
  // The box lives on the stack: exec() blocks until it is closed, and the box is destroyed when
  // Run returns.
  QtAboutBox box(Owner);
  box.exec();
}

void QtAboutBox::resizeEvent(QResizeEvent* Event) {
  QDialog::resizeEvent(Event);
  // Only the picture and the title are centred again. The purpose and version labels keep their
  // fixed left edge of 16.
  for (QLabel* label : {image_, title_}) {
    label->move(CentredLeft(width(), label->width()), label->y());
  }
}

}  // namespace orvane
