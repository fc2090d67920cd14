// The surface tangent factors dialog; see tangent_factors_dialog.h.
#include "app/ui/tangent_factors_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace orvane {

namespace {

// In the order of TangentFactorsDialog::Labels.
constexpr std::array<const char*, 4> kEditNames = {"EditULE", "EditURTE", "EditLLE", "EditLRTE"};
// The rows as the dialog shows them: the leading edges first.
constexpr std::array<int, 4> kRows = {0, 2, 1, 3};

}  // namespace

// Builds one label and edit row per factor from the texts in State; every edit is filtered as it
// is typed.
QtTangentFactorsDialog::QtTangentFactorsDialog(
    QWidget* Parent, TangentFactorsDialog& State,
    const std::function<Status(TangentFactorsDialog&)>& Accept)
    : OptionDialog(Parent, "TForm6", TangentFactorsDialog::Caption), state_(State) {
  for (std::size_t i = 0; i < edits_.size(); ++i) {
    auto* label = new QLabel(QtText(TangentFactorsDialog::Labels[i]), this);
    QLineEdit* edit = edits_[i] = new QLineEdit(QString::fromStdString(state_.Edits[i]), this);
    edit->setObjectName(QString::fromLatin1(kEditNames[i]));
    // With kRows = {0, 2, 1, 3}, EditULE goes to row 0, EditLLE to row 1, EditURTE to row 2 and
    // EditLRTE to row 3.
    Fields()->addWidget(label, kRows[i], 0);
    Fields()->addWidget(edit, kRows[i], 1);
    const int index = static_cast<int>(i);
    connect(edit, &QLineEdit::textChanged, this, [this, edit, index](const QString& text) {
      // The core filters the text into state_.Edits[index], and the edit then shows that result;
      // text can be taken by reference because Guarded runs the work before the slot returns.
      Guarded([this, edit, index, &text] {
        EditTangentFactor(state_, index, text.toStdString());
        ShowFiltered(edit, text, state_.Edits[static_cast<std::size_t>(index)]);
      });
    });
  }
  // Accept is copied into the lambda, because the reference parameter need not outlive the
  // constructor.
  SetAccept([this, Accept] { return Accept(state_); });
}

}  // namespace orvane
