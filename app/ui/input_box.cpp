// The input box; see input_box.h.
#include "app/ui/input_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/option_dialog.h"

namespace orvane {

// CustomizeWindowHint together with only the title, system menu and close hints leaves the frame
// without minimise or maximise buttons.
QtInputBox::QtInputBox(QWidget* Parent, const InputBoxRequest& Request)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("TFormInputBox"));
  setWindowTitle(QString::fromStdString(Request.Caption));
  setModal(true);
  auto* column = new QVBoxLayout(this);
  // The strut keeps the column at least TitleBarWidth wide, so a narrow prompt cannot make the box
  // narrower than that.
  column->addStrut(TitleBarWidth(*this));
  prompt_ = new QLabel(QString::fromStdString(Request.Prompt), this);
  prompt_->setObjectName(QStringLiteral("LabelPrompt"));
  column->addWidget(prompt_);
  edit_ = new QLineEdit(QString::fromStdString(Request.Default), this);
  edit_->setObjectName(QStringLiteral("EditDefault"));
  edit_->setMinimumWidth(240);
  // With the default text selected, the first key typed replaces it.
  edit_->selectAll();
  column->addWidget(edit_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = new QPushButton(QtText(kOkCaption), this);
  ok->setObjectName(QStringLiteral("ButtonOK"));
  // OK is the default button, so Enter accepts. Cancel is not auto-default, so focusing it does
  // not take Enter over.
  ok->setDefault(true);
  auto* cancel = new QPushButton(QtText(kCancelCaption), this);
  cancel->setObjectName(QStringLiteral("ButtonCancel"));
  cancel->setAutoDefault(false);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  column->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<std::string> QtInputBox::Run(QWidget* Parent, const InputBoxRequest& Request) {
  QtInputBox box(Parent, Request);
  // Escape, Cancel and the close button all reject, which leaves the result empty.
  const bool accepted = box.exec() == QDialog::Accepted;
  // The text is copied before the box goes.
  std::optional<std::string> text;
  // An OK with an empty edit gives an empty string, which differs from the nullopt of a cancel.
  if (accepted) text = box.edit_->text().toStdString();
  return text;
}

}  // namespace orvane
