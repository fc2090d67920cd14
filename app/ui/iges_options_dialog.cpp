// The IGES export options dialog; see iges_options_dialog.h.
#include "app/ui/iges_options_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace orvane {

namespace {

// The label goes in column 0 and the edit in column 1 of the given row. setMaxLength comes before
// setText, so a stored text longer than the limit is shown cut to it.
QLineEdit* AddEdit(QWidget* parent, QGridLayout* fields, int row, std::string_view label,
                   const char* name, int maxLength, const std::string& text) {
  fields->addWidget(new QLabel(QtText(label), parent), row, 0);
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setMaxLength(maxLength);
  edit->setText(QString::fromStdString(text));
  fields->addWidget(edit, row, 1);
  return edit;
}

}  // namespace

QtIgesOptionsDialog::QtIgesOptionsDialog(
    QWidget* Parent, IgesOptionsDialog& State,
    const std::function<Status(const IgesOptionsDialog&)>& Accept)
    : OptionDialog(Parent, "TForm4", IgesOptionsDialog::Caption), state_(State) {
  using D = IgesOptionsDialog;
  // Author and organisation are stored exactly as typed. Only the resolution is filtered.
  author_ =
      AddEdit(this, Fields(), 0, D::AuthorLabel, "EditAuthor", D::AuthorMaxLength, state_.Author);
  organization_ = AddEdit(this, Fields(), 1, D::OrganizationLabel, "EditOrganization",
                          D::OrganizationMaxLength, state_.Organization);
  resolution_ = AddEdit(this, Fields(), 2, D::ResolutionLabel, "EditResolution",
                        D::ResolutionMaxLength, state_.Resolution);

  Fields()->addWidget(new QLabel(QtText(D::UnitsLabel), this), 3, 0);
  units_ = new QComboBox(this);
  units_->setObjectName(QStringLiteral("ComboBoxUnits"));
  units_->setEditable(false);
  // The items follow kIgesUnits order, so a combo index is also an index into kIgesUnits and a
  // value of UnitIndex.
  for (const IgesUnit& unit : kIgesUnits) units_->addItem(QtText(unit.Item));
  // When no unit has been chosen, index -1 shows the combo with no item selected.
  units_->setCurrentIndex(state_.UnitIndex.value_or(-1));
  Fields()->addWidget(units_, 3, 1);

  connect(author_, &QLineEdit::textChanged, this, [this](const QString& text) {
    Guarded([this, &text] { state_.Author = text.toStdString(); });
  });
  connect(organization_, &QLineEdit::textChanged, this, [this](const QString& text) {
    Guarded([this, &text] { state_.Organization = text.toStdString(); });
  });
  connect(resolution_, &QLineEdit::textChanged, this, [this](const QString& text) {
    Guarded([this, &text] {
      EditIgesResolution(state_, text.toStdString());
      ShowFiltered(resolution_, text, state_.Resolution);
    });
  });
  // Index -1 (a cleared combo) is ignored, so UnitIndex keeps its last unit once one has been
  // chosen.
  connect(units_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0) state_.UnitIndex = index;
  });
  SetAccept([this, Accept] { return Accept(state_); });
}

}  // namespace orvane
