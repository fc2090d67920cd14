// The 2D views' off-screen bitmap: a PlotCanvas painted with QPainter on a
// QImage. Pen, brush and font start as black, white and black, as on a
// fresh bitmap canvas; the bitmap has 96 pixels per inch, so font sizes in
// points give the same pixel sizes as on a common desktop screen.
#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>

#include "app/view/core/plot_canvas.h"

namespace orvane {

class ImageCanvas final : public PlotCanvas {
 public:
  ImageCanvas();

  void SetSize(int Width, int Height) override;
  int Width() const override;
  int Height() const override;

  void SetBrushColour(PlotColour Colour) override { brush_ = Colour; }
  void SetPenColour(PlotColour Colour) override { pen_ = Colour; }
  void SetPenWidth(int Width) override { penWidth_ = Width; }

  // Families missing on this system (the plots ask for Arial) fall back to
  // the nearest installed sans-serif face.
  void SetFontName(std::string_view Name) override;
  void SetFontSize(int Points) override;
  void SetFontBold(bool Bold) override;
  void SetFontColour(PlotColour Colour) override { fontColour_ = Colour; }

  void Rectangle(int x1, int y1, int x2, int y2) override;
  void Polygon(const std::vector<PlotPoint>& Points) override;
  void Polyline(const std::vector<PlotPoint>& Points) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void TextOut(int x, int y, std::string_view Text) override;
  // The font's full line height (ascent plus descent), whatever the text.
  int TextHeight(std::string_view Text) override;
  // The text's horizontal advance.
  int TextWidth(std::string_view Text) override;

  // The bitmap as painted so far; the paint box copies it.
  const QImage& Image() const { return image_; }

 private:
  QImage image_;
  QImage metricsDevice_;  // 1 x 1 at 96 dpi, for the font metrics of any canvas size
  PlotColour pen_ = kBlack;
  PlotColour brush_ = kWhite;
  PlotColour fontColour_ = kBlack;
  int penWidth_ = 1;
  QFont font_;
  QPoint penPosition_;
};

}  // namespace orvane
