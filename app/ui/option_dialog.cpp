// The option dialogs' frame; see option_dialog.h.
#include "app/ui/option_dialog.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>
#include <exception>
#include <utility>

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

bool OptionDialog::Run() {
  const bool accepted = exec() == QDialog::Accepted;
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  return accepted;
}

void OptionDialog::Guarded(CommandRef Work) noexcept {
  try {
    Work();
    return;
  } catch (...) {
    // Taking the exception needs no memory: it is the one being handled.
    if (!failure_) failure_ = std::current_exception();
  }
  try {
    reject();
  } catch (...) {
    // The dialog stays open; Cancel still closes it, and Run reports then.
  }
}

void OptionDialog::ShowFiltered(QLineEdit* Edit, const QString& Typed,
                                const std::string& Filtered) {
  const QString filtered = QString::fromStdString(Filtered);
  if (filtered == Typed) return;
  const QSignalBlocker block(Edit);
  Edit->setText(filtered);
  Edit->setCursorPosition(static_cast<int>(filtered.size()));
}

void OptionDialog::OkClicked() {
  // An exception in accept_ comes after the values were stored: the rebuild
  // failed, and the command ends with its message.
  Guarded([this] {
    const Status accepted = accept_ ? accept_() : Status();
    if (accepted.ok()) {
      accept();
      return;
    }
    QtWindowPrompts(this).ShowFailure(accepted);
  });
}

}  // namespace orvane
