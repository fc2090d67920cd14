// The option dialogs' frame; see option_dialog.h.
#include "app/ui/option_dialog.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <exception>

#include "app/core/designer.h"
#include "app/ui/qt_window_prompts.h"

namespace orvane {

QString QtText(std::string_view Text) {
  return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
}

int TitleBarWidth(const QWidget& Window) {
  QFont font = Window.font();
  font.setBold(true);
  // The icon, up to three buttons and the room at the ends: five squares of
  // the bar's height.
  const int bar = Window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &Window);
  return QFontMetrics(font).horizontalAdvance(Window.windowTitle()) + 5 * bar;
}

OptionDialog::OptionDialog(QWidget* Parent, const char* Name, std::string_view Caption)
    : QDialog(Parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName(QString::fromLatin1(Name));
  setWindowTitle(QtText(Caption));
  setModal(true);

  auto* column = new QVBoxLayout(this);
  column->addStrut(TitleBarWidth(*this));
  fields_ = new QGridLayout;
  column->addLayout(fields_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  ok_ = new QPushButton(QtText(kOkCaption), this);
  ok_->setObjectName(QStringLiteral("ButtonOK"));
  ok_->setDefault(true);
  ok_->setAutoDefault(true);
  cancel_ = new QPushButton(QtText(kCancelCaption), this);
  cancel_->setObjectName(QStringLiteral("ButtonCancel"));
  cancel_->setAutoDefault(false);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  column->addLayout(buttons);

  connect(ok_, &QPushButton::clicked, this, &OptionDialog::OkClicked);
  // QDialog already rejects on Escape.
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void OptionDialog::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  if (const QWidget* owner = parentWidget()) {
    const QRect frame = frameGeometry();
    const QPoint centre = owner->mapToGlobal(owner->rect().center());
    move(centre - QPoint(frame.width() / 2, frame.height() / 2));
  }
}

void OptionDialog::OkClicked() {
  QtWindowPrompts prompts(this);
  Status accepted;
  try {
    if (accept_) accepted = accept_();
  } catch (const std::exception& e) {
    // Nothing may leave a slot: the rebuild after storing failed, so the
    // command ends here with its message.
    prompts.ShowFailure({StatusCode::Failed, e.what()});
    reject();
    return;
  }
  if (!accepted.ok()) {
    prompts.ShowFailure(accepted);
    return;
  }
  accept();
}

}  // namespace orvane
