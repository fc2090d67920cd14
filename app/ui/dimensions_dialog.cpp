// The re-size dialog; see dimensions_dialog.h.
#include "app/ui/dimensions_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace orvane {

namespace {

// These arrays are indexed by tag 0..2, the same index as edits_ and state_.Edits.
constexpr std::array<const char*, 3> kEditNames = {"EditLengthX", "EditWidthY", "EditHeigthZ"};
constexpr std::array<const char*, 3> kLabelNames = {"LabelX", "LabelY", "LabelZ"};

}  // namespace

QtDimensionsDialog::QtDimensionsDialog(QWidget* Parent, DimensionsDialog& State,
                                       const std::function<Status(const DimensionsDialog&)>& Accept)
    : OptionDialog(Parent, "TForm3", DimensionsDialog::Caption), state_(State) {
  proportions_ = new QCheckBox(QtText(DimensionsDialog::ProportionsCaption), this);
  proportions_->setObjectName(QStringLiteral("CBPropDimensions"));
  proportions_->setChecked(state_.KeepProportions);
  Fields()->addWidget(proportions_, 0, 0, 1, 2);
  connect(proportions_, &QCheckBox::toggled, this,
          [this](bool on) { state_.KeepProportions = on; });

  // Each tag takes grid row tag + 1, because row 0 holds the proportions check box.
  for (int tag = 0; tag < 3; ++tag) {
    const auto i = static_cast<std::size_t>(tag);
    auto* label = new QLabel(QtText(DimensionsDialog::Labels[i]), this);
    label->setObjectName(QString::fromLatin1(kLabelNames[i]));
    edits_[i] = new QLineEdit(this);
    edits_[i]->setObjectName(QString::fromLatin1(kEditNames[i]));
    Fields()->addWidget(label, tag + 1, 0);
    Fields()->addWidget(edits_[i], tag + 1, 1);
    // textChanged, not textEdited: a text set from outside (a paste, a test)
    // is filtered like a typed one; the dialog's own updates block it.
    connect(edits_[i], &QLineEdit::textChanged, this, [this, tag](const QString& text) {
      // Guarded wraps the filtering, and the text is captured by reference because it is used only
      // during this call.
      Guarded([this, tag, &text] { EditChanged(tag, text); });
    });
  }
  ShowEdits();
  SetAccept([this, Accept] { return Accept(state_); });
}

// The signal blocker stops setText from calling EditChanged again. An edit is only set when its
// text differs, so unchanged edits keep their cursor and selection.
void QtDimensionsDialog::ShowEdits() {
  for (std::size_t i = 0; i < edits_.size(); ++i) {
    const QSignalBlocker block(edits_[i]);
    const QString text = QString::fromStdString(state_.Edits[i]);
    if (edits_[i]->text() != text) edits_[i]->setText(text);
  }
}

// EditDimension can rewrite all three texts (keeping proportions changes the other two), so every
// edit is shown again. The sender's cursor then goes to the end of its text, whether or not it was
// replaced.
void QtDimensionsDialog::EditChanged(int Tag, const QString& Text) {
  EditDimension(state_, Tag, Text.toStdString());
  ShowEdits();
  QLineEdit* sender = edits_[static_cast<std::size_t>(Tag)];
  sender->setCursorPosition(static_cast<int>(sender->text().size()));
}

}  // namespace orvane
