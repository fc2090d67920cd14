// The slider panel: the fifteen slider groups with their 44 horizontal
// scroll bars, generated from the slider table. It shows the core's
// positions, ranges, enabled and visible states and the groups' captions,
// and reports the user's moves; positions set from the core never come back
// as moves. The sliders that have a popup (the value popup or the maximum
// popup) report where it was asked for; the window owns the menus. The
// others (the integer choices) open no menu.
//
// The sliders have no page size: their thumbs keep one size whatever their
// range and large change. Their keys move them as a slider's do (Right, Up
// and PageUp raise the value), not as a scroll bar's. The mouse wheel moves
// a slider only while it has the keyboard focus (a click or Tab gives it);
// elsewhere the wheel scrolls the panel, so that scrolling past a slider
// never edits the design.
#pragma once

#include <QWidget>
#include <array>

#include "app/core/designer.h"

class QGroupBox;
class QRadioButton;
class QScrollBar;

namespace orvane {

class SliderPanelWidget : public QWidget {
  Q_OBJECT

 public:
  explicit SliderPanelWidget(QWidget* Parent = nullptr);

  // Shows the core's state.
  void Sync(const Designer& Core);

  QScrollBar* Bar(SliderId id) const { return bars_[static_cast<std::size_t>(id)]; }
  QGroupBox* Group(GroupBox g) const { return groups_[static_cast<std::size_t>(g)]; }
  // Where a slider's thumb is drawn, in the slider's own coordinates.
  QRect ThumbRect(SliderId id) const;

 signals:
  void SliderMoved(orvane::SliderId id, int position);
  // The "2D" radio button of the modeller panel was checked or unchecked.
  void RB2DToggled(bool checked);
  // A context menu was asked for on a slider with a popup; Pos is global.
  void ValuePopupRequested(orvane::SliderId id, const QPoint& Pos);
  void MaxValuePopupRequested(orvane::SliderId id, const QPoint& Pos);

 private:
  QScrollBar* CreateBar(const SliderSpec& spec, QWidget* parent);

  std::array<QScrollBar*, kSliderCount> bars_{};
  std::array<QGroupBox*, kGroupCount> groups_{};
  QWidget* panelWing23D_ = nullptr;
  QRadioButton* rb2D_ = nullptr;
  QRadioButton* rb3D_ = nullptr;
};

}  // namespace orvane
