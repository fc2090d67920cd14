// Random valid 3D designs as parameter-file texts, for the property tests and
// the audit of random designs (bench/mesh_audit.cpp). Needs no test framework.
//
// A design: the window's default design in 3D with every slider of the file
// at a random position within its range (a share of them at one of the
// range's ends, where flat and folded bodies live), the subdivision counts in
// a given range, each mode item (3D, cut sections, wing, cut, mirror, the span
// law) on or off, with at least one of 3D and cut sections, the tangent
// factors 0..1 in hundredths, and one design in four with dimension
// overrides. Design Index of a seed is the same whatever else is drawn.
//
// With FileRanges the values come from the ranges a parameter file accepts,
// wider than the sliders' for some keys: every value anywhere within its
// key's range (a share at one of its ends), the edge angles up to 180 and
// often at or near 180, the modeller angles anywhere in 0..360, the span law
// 0..2.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "app/core/design_values.h"
#include "app/core/param_set.h"
#include "app/core/params_file.h"
#include "tests/support/params_keys.h"

namespace orvane::testing {

struct DesignSpread {
  int32_t MinCount = 8;  // the subdivision counts nX and mYZ
  int32_t MaxCount = 120;
  double AtEnds = 0.1;       // the share of slider values at one end of the range
  double Mirrored = 0.5;     // the share of designs mirrored
  double CutSections = 0.5;  // the share of 3D designs with cut sections
  bool FileRanges = false;   // values from the parameter file's ranges, not the sliders'
};

// A value of the parameter file's range for Row (a real-valued slider's key
// or a tangent factor): anywhere in Lo..Hi, a share AtEnds at one end; an
// edge angle also at its top end in one of four and just below it (within
// 10 degrees, down to a millionth) in one of five.
template <class Rng>
std::string FileRangeValue(Rng& rng, const DesignValue& Row, double Lo, double Hi, double AtEnds) {
  auto unit = [&rng] { return std::uniform_real_distribution<double>(0, 1)(rng); };
  auto fixed = [](double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return std::string(buf);
  };
  const bool edgeAngle = Row.Key.Section == "EdgeAngle";
  if (unit() < AtEnds) return fixed(unit() < 0.5 ? Lo : Hi, 7);
  if (edgeAngle) {
    const double draw = unit();
    if (draw < 0.25) return fixed(Hi, 7);
    if (draw < 0.45) return fixed(Hi - std::pow(10.0, -6.0 + 7.0 * unit()), 7);
  }
  // Whole steps of the slider's scale, or hundredths for a tangent factor.
  const int32_t scale = Row.Where == Holder::SliderPosition ? Row.Bar.ScaleFactor : 100;
  int decimals = 0;
  for (int32_t f = scale; f > 1; f /= 10) ++decimals;
  const double steps = std::floor((Hi - Lo) * scale + 0.5);
  return fixed(Lo + std::floor(unit() * (steps + 1.0)) / scale, decimals);
}

// The default design's parameter file in 3D ("" should it not format).
inline std::string Default3DParamsText() {
  DesignerParams params;
  params.ReadBarsToParams();
  params.SetChecked(ModeItem::Act3D, true);
  std::string text;
  if (!FormatParamsFile(CollectParamsFileValues(params, EngineState{}), "", text).ok()) return "";
  return text;
}

// Design Index of Seed, made from Base (Default3DParamsText()).
inline std::string RandomDesignText(const std::string& Base, uint64_t Seed, int Index,
                                    const DesignSpread& Spread) {
  std::mt19937_64 rng(Seed * 1000003ull + static_cast<uint64_t>(Index));
  auto coin = [&rng](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
  auto between = [&rng](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
  };
  auto fixed = [](double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return std::string(buf);
  };
  std::string text = Base;
  const bool mode3D = coin(0.5);
  const bool cutSections = coin(Spread.CutSections) || !mode3D;
  const bool wing = coin(0.5);
  text = WithKey(text, "Mod3D", mode3D ? "1" : "0");
  text = WithKey(text, "ModCutSection", cutSections ? "1" : "0");
  text = WithKey(text, "ModWing", wing ? "1" : "0");
  text = WithKey(text, "ModCut", coin(0.5) ? "1" : "0");
  text = WithKey(text, "ModMirror", coin(Spread.Mirrored) ? "1" : "0");
  text = WithKey(text, "ModSpan",
                 Spread.FileRanges ? std::to_string(between(0, 2))
                 : coin(0.5)       ? "1"
                                   : "0");
  text = WithKey(text, "nX", std::to_string(between(Spread.MinCount, Spread.MaxCount)));
  text = WithKey(text, "mYZ", std::to_string(between(Spread.MinCount, Spread.MaxCount)));
  for (const DesignValue& row : kDesignValues) {
    if (!row.InParamsFile()) continue;
    const std::string key(row.Key.Name);
    if (Spread.FileRanges && row.Where == Holder::SliderPosition && IsRealValued(row.Bar) &&
        row.Bar.Id != SliderId::BarNPX && row.Bar.Id != SliderId::BarMPX) {
      const double lo = row.Key.Range == KeyRange::Fixed           ? row.Key.Min
                        : row.Key.Range == KeyRange::UpToSliderMax ? 0.0
                                                                   : SliderMinValue(row.Bar.Id);
      const double hi = row.Key.Range == KeyRange::Fixed ? row.Key.Max : SliderMaxValue(row.Bar.Id);
      text = WithKey(text, key, FileRangeValue(rng, row, lo, hi, Spread.AtEnds));
      continue;
    }
    if (Spread.FileRanges && row.Where == Holder::TangentFactor) {
      text = WithKey(text, key, FileRangeValue(rng, row, row.Key.Min, row.Key.Max, Spread.AtEnds));
      continue;
    }
    if (row.Where == Holder::SliderPosition) {
      const SliderSpec& bar = row.Bar;
      if (bar.Id == SliderId::BarNPX || bar.Id == SliderId::BarMPX) continue;
      const int32_t hi = bar.Id == SliderId::BarCut && wing ? kMaxCutWithWing : bar.Max;
      int32_t position = between(bar.Min, hi);
      if (coin(Spread.AtEnds)) position = coin(0.5) ? bar.Min : hi;
      int decimals = 0;
      for (int32_t f = bar.ScaleFactor; f > 1; f /= 10) ++decimals;
      text = WithKey(text, key,
                     IsRealValued(bar)
                         ? fixed(static_cast<double>(position) / bar.ScaleFactor, decimals)
                         : std::to_string(position));
    } else if (row.Where == Holder::TangentFactor) {
      text = WithKey(text, key, fixed(between(0, 100) / 100.0, 2));
    }
  }
  if (coin(0.25)) {
    for (const char* key : {"LengthX", "WidthY", "HeightZ"}) {
      text = WithKey(text, key, fixed(between(1000, 20000) / 10000.0, 4));
    }
  }
  return text;
}

}  // namespace orvane::testing
