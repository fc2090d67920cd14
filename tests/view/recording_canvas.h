// A PlotCanvas that records every drawing operation with the pen, brush and
// font in force, so that tests can check what a plot drew without a display.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/view/core/plot_canvas.h"

namespace orvane {

enum class CanvasOpKind { Size, Rectangle, Polygon, Polyline, MoveTo, LineTo, Text };

struct CanvasOp {
  CanvasOpKind kind;
  std::vector<PlotPoint> points;  // corners, vertices or the single position
  std::string text;
  PlotColour pen;
  PlotColour brush;
  PlotColour font;
  int penWidth;
  std::string fontName;
  int fontSize;
  bool bold;
};

class RecordingCanvas final : public PlotCanvas {
 public:
  // Every character of a text is CharWidth pixels wide.
  explicit RecordingCanvas(int textHeight = 16, int CharWidth = 7)
      : textHeight_(textHeight), charWidth_(CharWidth) {}

  std::vector<CanvasOp> ops;

  void SetSize(int Width, int Height) override {
    width_ = Width;
    height_ = Height;
    Record(CanvasOpKind::Size, {{Width, Height}});
  }
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void SetBrushColour(PlotColour Colour) override { brush_ = Colour; }
  void SetPenColour(PlotColour Colour) override { pen_ = Colour; }
  void SetPenWidth(int Width) override { penWidth_ = Width; }
  void SetFontName(std::string_view Name) override { fontName_ = Name; }
  void SetFontSize(int Points) override { fontSize_ = Points; }
  void SetFontBold(bool Bold) override { bold_ = Bold; }
  void SetFontColour(PlotColour Colour) override { font_ = Colour; }
  void Rectangle(int x1, int y1, int x2, int y2) override {
    Record(CanvasOpKind::Rectangle, {{x1, y1}, {x2, y2}});
  }
  void Polygon(const std::vector<PlotPoint>& Points) override {
    Record(CanvasOpKind::Polygon, Points);
  }
  void Polyline(const std::vector<PlotPoint>& Points) override {
    Record(CanvasOpKind::Polyline, Points);
  }
  void MoveTo(int x, int y) override { Record(CanvasOpKind::MoveTo, {{x, y}}); }
  void LineTo(int x, int y) override { Record(CanvasOpKind::LineTo, {{x, y}}); }
  void TextOut(int x, int y, std::string_view Text) override {
    Record(CanvasOpKind::Text, {{x, y}}, Text);
  }
  int TextHeight(std::string_view) override { return textHeight_; }
  int TextWidth(std::string_view Text) override {
    return charWidth_ * static_cast<int>(Text.size());
  }

  // The recorded operations of one kind, in order.
  std::vector<CanvasOp> OfKind(CanvasOpKind kind) const {
    std::vector<CanvasOp> found;
    for (const CanvasOp& op : ops) {
      if (op.kind == kind) found.push_back(op);
    }
    return found;
  }

  // The first text written with exactly this content, or nullptr.
  const CanvasOp* FindText(std::string_view text) const {
    for (const CanvasOp& op : ops) {
      if (op.kind == CanvasOpKind::Text && op.text == text) return &op;
    }
    return nullptr;
  }

 private:
  void Record(CanvasOpKind kind, std::vector<PlotPoint> points, std::string_view text = {}) {
    ops.push_back(CanvasOp{kind, std::move(points), std::string(text), pen_, brush_, font_,
                           penWidth_, fontName_, fontSize_, bold_});
  }

  int textHeight_;
  int charWidth_;
  int width_ = 0;
  int height_ = 0;
  PlotColour pen_{kBlack};
  PlotColour brush_{kWhite};
  PlotColour font_{kBlack};
  int penWidth_ = 1;
  std::string fontName_;
  int fontSize_ = 0;
  bool bold_ = false;
};

}  // namespace orvane
