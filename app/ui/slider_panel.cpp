// The slider panel; see slider_panel.h.
#include "app/ui/slider_panel.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace orvane {

namespace {

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont CaptionFont() {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(11);
  font.setBold(true);
  return font;
}

// A slider of the panel: a scroll bar whose thumb is drawn and hit as if
// the page size were 0 (the large change still steps by pages), and which
// leaves the mouse wheel to the panel unless it has the focus.
//
// A scroll bar's keys run against its value (they scroll a page's content);
// a slider's keys move the value the way its thumb and arrows do: Right, Up
// and PageUp raise it, Left, Down and PageDown lower it. The wheel, which
// follows the same setting, raises it when turned up.
class SliderBar final : public QScrollBar {
 public:
  explicit SliderBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
    setFocusPolicy(Qt::StrongFocus);
    setInvertedControls(false);
  }

  QRect ThumbRect() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
  }

 protected:
  void initStyleOption(QStyleOptionSlider* option) const override {
    QScrollBar::initStyleOption(option);
    option->pageStep = 0;
  }

  void wheelEvent(QWheelEvent* event) override {
    if (hasFocus()) {
      QScrollBar::wheelEvent(event);
    } else {
      event->ignore();  // on to the scrolling panel
    }
  }
};

QHBoxLayout* RowLayout(QWidget* panel) {
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  return row;
}

}  // namespace

QScrollBar* SliderPanelWidget::CreateBar(const SliderSpec& spec, QWidget* parent) {
  auto* bar = new SliderBar(parent);
  bar->setObjectName(Text(spec.Name));
  bar->setRange(spec.Min, spec.Max);
  bar->setValue(spec.Default);
  bar->setSingleStep(spec.SmallChange);
  bar->setPageStep(spec.LargeChange);
  bar->setFont(font());
  const SliderId id = spec.Id;
  connect(bar, &QScrollBar::valueChanged, this,
          [this, id](int position) { emit SliderMoved(id, position); });
  if (spec.Popup == SliderPopup::None) {
    // No menu at all: neither the scroll bar's own nor one of a widget
    // around it.
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
  } else {
    // The slider's popup replaces the scroll bar's own menu.
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    const bool value = spec.Popup == SliderPopup::Value;
    connect(bar, &QWidget::customContextMenuRequested, this, [this, bar, id, value](QPoint at) {
      const QPoint global = bar->mapToGlobal(at);
      if (value) {
        emit ValuePopupRequested(id, global);
      } else {
        emit MaxValuePopupRequested(id, global);
      }
    });
  }
  bars_[static_cast<std::size_t>(id)] = bar;
  return bar;
}

SliderPanelWidget::SliderPanelWidget(QWidget* Parent) : QWidget(Parent) {
  setObjectName(QStringLiteral("SliderPanel"));
  setMinimumWidth(1);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  for (int g = 0; g < kGroupCount; ++g) {
    const auto group = static_cast<GroupBox>(g);
    auto* box = new QGroupBox(Text(GroupName(group)), this);
    box->setObjectName(Text(GroupName(group)));
    box->setFont(CaptionFont());
    // A long caption is clipped, as the panel never scrolls sideways.
    box->setMinimumWidth(1);
    groups_[static_cast<std::size_t>(g)] = box;
    column->addWidget(box);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    if (group == GroupBox::BoxMdlr) {
      // The radio pair that chooses the slider set of the wing's 2D or 3D modeller.
      panelWing23D_ = new QWidget(box);
      panelWing23D_->setObjectName(QStringLiteral("PanelWing23D"));
      panelWing23D_->setFont(font());
      auto* row = RowLayout(panelWing23D_);
      rb2D_ = new QRadioButton(QStringLiteral("2D"), panelWing23D_);
      rb2D_->setObjectName(QStringLiteral("RB2D"));
      rb3D_ = new QRadioButton(QStringLiteral("3D"), panelWing23D_);
      rb3D_->setObjectName(QStringLiteral("RB3D"));
      rb3D_->setChecked(true);
      auto* pair = new QButtonGroup(panelWing23D_);
      pair->addButton(rb2D_);
      pair->addButton(rb3D_);
      row->addWidget(rb2D_);
      row->addWidget(rb3D_);
      row->addStretch();
      connect(rb2D_, &QRadioButton::toggled, this, [this](bool on) { emit RB2DToggled(on); });
      layout->addWidget(panelWing23D_);
    }

    if (group == GroupBox::BoxCutSec) {
      // Two rows: the three cut types and the 2D view's plane, then the three cut positions.
      auto* typeSec = new QWidget(box);
      typeSec->setObjectName(QStringLiteral("PanelTypeSec"));
      auto* cutSec = new QWidget(box);
      cutSec->setObjectName(QStringLiteral("PanelCutSec"));
      auto* typeRow = RowLayout(typeSec);
      auto* cutRow = RowLayout(cutSec);
      for (const SliderSpec& spec : SliderTable()) {
        if (spec.Group != GroupName(group)) continue;
        const bool isType = spec.Tag >= 23 && spec.Tag <= 26;
        (isType ? typeRow : cutRow)->addWidget(CreateBar(spec, isType ? typeSec : cutSec), 1);
      }
      layout->addWidget(typeSec);
      layout->addWidget(cutSec);
      continue;
    }

    for (const SliderSpec& spec : SliderTable()) {
      if (spec.Group == GroupName(group)) layout->addWidget(CreateBar(spec, box));
    }
  }
  column->addStretch();
}

QRect SliderPanelWidget::ThumbRect(SliderId id) const {
  return static_cast<const SliderBar*>(Bar(id))->ThumbRect();
}

void SliderPanelWidget::Sync(const Designer& Core) {
  const SliderBank& bank = Core.Params.Bars;
  for (const SliderSpec& spec : SliderTable()) {
    const auto i = static_cast<std::size_t>(spec.Id);
    QScrollBar* bar = bars_[i];
    const QSignalBlocker block(bar);
    bar->setRange(bank.Min(spec.Id), bank.Max(spec.Id));
    bar->setValue(bank.Position(spec.Id));
    bar->setEnabled(bank.Enabled(spec.Id));
    bar->setVisible(Core.Window.SliderVisible[i]);
  }
  for (int g = 0; g < kGroupCount; ++g) {
    const auto group = static_cast<GroupBox>(g);
    QGroupBox* box = groups_[static_cast<std::size_t>(g)];
    box->setTitle(QString::fromStdString(Core.Window.Caption(group)));
    box->setVisible(Core.Window.Visible(group));
  }
  panelWing23D_->setEnabled(Core.Window.PanelWing23DEnabled);
  const QSignalBlocker block2D(rb2D_);
  const QSignalBlocker block3D(rb3D_);
  // In an exclusive pair only checking a button unchecks its partner.
  (Core.Params.RB3DChecked ? rb3D_ : rb2D_)->setChecked(true);
}

}  // namespace orvane
