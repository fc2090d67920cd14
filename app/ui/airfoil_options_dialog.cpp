// The airfoil export options dialog; see airfoil_options_dialog.h.
#include "app/ui/airfoil_options_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace orvane {

QtAirfoilOptionsDialog::QtAirfoilOptionsDialog(
    QWidget* Parent, AirfoilOptionsDialog& State,
    const std::function<Status(const AirfoilOptionsDialog&)>& Accept)
    : OptionDialog(Parent, "TForm5", AirfoilOptionsDialog::Caption), state_(State) {
  using D = AirfoilOptionsDialog;
  Fields()->addWidget(new QLabel(QtText(D::ChordLabel), this), 0, 0);
  chord_ = new QLineEdit(QString::fromStdString(state_.ChordLength), this);
  chord_->setObjectName(QStringLiteral("EditChordLength"));
  Fields()->addWidget(chord_, 0, 1);

  xyPlane_ = new QRadioButton(QtText(D::XYPlaneCaption), this);
  xyPlane_->setObjectName(QStringLiteral("RadioButtonXYPlane"));
  xzPlane_ = new QRadioButton(QtText(D::XZPlaneCaption), this);
  xzPlane_->setObjectName(QStringLiteral("RadioButtonXZPlane"));
  auto* planes = new QButtonGroup(this);
  planes->addButton(xyPlane_);
  planes->addButton(xzPlane_);
  (state_.XZPlane ? xzPlane_ : xyPlane_)->setChecked(true);
  Fields()->addWidget(xyPlane_, 1, 0);
  Fields()->addWidget(xzPlane_, 1, 1);

  split_ = new QCheckBox(QtText(D::SplitCaption), this);
  split_->setObjectName(QStringLiteral("CheckBoxSplitSurface"));
  split_->setChecked(state_.SplitSurface);
  Fields()->addWidget(split_, 2, 0, 1, 2);

  // EditChordLength filters the typed text into state_.ChordLength. ShowFiltered then gets both
  // the typed text and the value that was kept, so the edit can show what survived the filter.
  connect(chord_, &QLineEdit::textChanged, this, [this](const QString& text) {
    Guarded([this, &text] {
      EditChordLength(state_, text.toStdString());
      ShowFiltered(chord_, text, state_.ChordLength);
    });
  });
  connect(xzPlane_, &QRadioButton::toggled, this, [this](bool on) { state_.XZPlane = on; });
  connect(split_, &QCheckBox::toggled, this, [this](bool on) { state_.SplitSurface = on; });
  // Accept is copied into the lambda because the reference parameter only lives as long as the
  // constructor.
  SetAccept([this, Accept] { return Accept(state_); });
}

}  // namespace orvane
