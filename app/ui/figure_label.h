// A label of the figure strip and the status bar. A figure can be as long as
// the number it shows (a length of 1e40 has 41 digits), so the label shows
// what fits of its text, ending in an ellipsis, keeps the whole text in its
// tooltip, and asks its layout for no minimum width: a long text never
// widens the window.
#pragma once

#include <QLabel>

namespace orvane {

class FigureLabel final : public QLabel {
 public:
  explicit FigureLabel(QWidget* Parent = nullptr);

  // The whole text, shown as far as it fits; the tooltip holds all of it.
  void SetFullText(const QString& Text);
  // The text as it is drawn at the label's present width.
  QString ShownText() const;

  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* Event) override;
};

}  // namespace orvane
