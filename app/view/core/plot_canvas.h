// The 2D canvas that the section plot and the dimension views draw on: an
// off-screen bitmap with a pen, a brush and a font, in pixel coordinates with
// the origin at the top-left corner and y pointing down.
//
// The plots compute every coordinate themselves and only call these
// operations, so a toolkit painter and the recording canvas of the tests can
// stand in for each other. Coordinates outside the bitmap are clipped by the
// implementation.
#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "geometry/engine_state.h"

namespace orvane {

// A 24-bit RGB colour.
struct PlotColour {
  std::uint8_t r;
  std::uint8_t g;
  std::uint8_t b;
  friend bool operator==(const PlotColour&, const PlotColour&) = default;
};

inline constexpr PlotColour kBlack{0, 0, 0};
inline constexpr PlotColour kWhite{255, 255, 255};
inline constexpr PlotColour kGrey{128, 128, 128};
inline constexpr PlotColour kNavy{0, 0, 128};
inline constexpr PlotColour kYellow{255, 255, 0};
inline constexpr PlotColour kRed{255, 0, 0};
inline constexpr PlotColour kLime{0, 255, 0};
inline constexpr PlotColour kBlue{0, 0, 255};

class PlotCanvas {
 public:
  virtual ~PlotCanvas() = default;

  // Sizes the bitmap (its content is then undefined until painted).
  virtual void SetSize(int Width, int Height) = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;

  virtual void SetBrushColour(PlotColour Colour) = 0;
  virtual void SetPenColour(PlotColour Colour) = 0;
  virtual void SetPenWidth(int Width) = 0;

  // Font family, size in points, bold or regular, and text colour.
  virtual void SetFontName(std::string_view Name) = 0;
  virtual void SetFontSize(int Points) = 0;
  virtual void SetFontBold(bool Bold) = 0;
  virtual void SetFontColour(PlotColour Colour) = 0;

  // The rectangle with corners (x1, y1) and (x2, y2), the right and bottom
  // edges excluded: filled with the brush and outlined with the pen.
  virtual void Rectangle(int x1, int y1, int x2, int y2) = 0;
  // The closed polygon through Points, filled with the brush and outlined
  // with the pen.
  virtual void Polygon(const std::vector<PlotPoint>& Points) = 0;
  // The open line through Points, with the pen.
  virtual void Polyline(const std::vector<PlotPoint>& Points) = 0;
  // Moves the pen position; LineTo draws from it with the pen and moves it.
  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;

  // Text in the current font with its top-left corner at (x, y), on a cell
  // filled with the brush colour (the plots keep the brush black while they
  // write).
  virtual void TextOut(int x, int y, std::string_view Text) = 0;
  // Height in pixels of Text in the current font.
  virtual int TextHeight(std::string_view Text) = 0;
  // Width in pixels of Text in the current font: how far the next text
  // written after it would start.
  virtual int TextWidth(std::string_view Text) = 0;
};

// A plot coordinate rounded to the nearest pixel, ties to even. Coordinates
// beyond +-1e9 (a degenerate extent can give infinities) are pinned there,
// and a NaN goes to -1e9, so that the canvas clips them instead of the
// conversion overflowing.
inline std::int32_t RoundToPixel(double v) {
  constexpr double kLimit = 1e9;
  if (!(v > -kLimit)) return static_cast<std::int32_t>(-kLimit);
  if (v > kLimit) return static_cast<std::int32_t>(kLimit);
  return static_cast<std::int32_t>(std::nearbyint(v));
}

}  // namespace orvane
