// Section generation: the streamlined outline of the designer.
//
// Algorithm: points on a circle of radius 1 - x0 round (x0, y0) (or on two
// half-ellipses when the vertical radius ratios are below 1) are carried into
// the section plane by the conformal map w = (1 + Z)/(1 - Z) with
// Z = ((1 - z)/(1 + z))^k. The exponent k runs linearly in the point index
// from 2 - TrailingAngle/180 at the trailing edge to 2 - LeadingAngle/180 at
// the leading edge, so each side gets its own edge angles (k = 2: cusp, k = 1:
// rounded end). The modeller is a second map of the same family that reshapes
// a finished section and brings it back to unit chord. The remaining
// operations mirror the section vertically or along the chord, rescale it and
// put the lower side at the indices below the leading edge.
//
// Index layout: 0 and N are the trailing edge, LE = N div 2 the leading edge,
// 1..LE-1 the lower side and LE+1..N-1 the upper side, each side running from
// the trailing edge towards the leading edge; i and N - i share a station.
//
// Not guaranteed: no input is checked. The logarithms, roots and divisions are
// defined only for the designer's ranges (x0 in (0, 0.5), radius ratios in
// [0.51, 1], doubled edge angles in [0, 180]); outside them the points may be
// infinite or not a number. A parameter file's edge angles reach 360 doubled:
// a leading-edge angle of 360 takes its limit (see SideMap), a side whose two
// angles are both 360 has no finite map (exponent 0 throughout). The
// operations expect SectionX/SectionY to hold SectionLastIndex + 1 points and
// SectionLastIndex to be a multiple of 4 or 8 as the builds make it.
#include "geometry/section.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include "geometry/modeller_map.h"

namespace orvane {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kOneOver180 = 0.005555555555555556;
constexpr double kOneOver360 = 0.002777777777777778;

// The smaller of the two; on a tie, or when b is not a number, b.
double MinOf(double a, double b) { return a < b ? a : b; }

std::size_t At(int i) { return static_cast<std::size_t>(i); }

void SwapPoints(EngineState& st, int i, int j) {
  std::swap(st.SectionX[At(i)], st.SectionX[At(j)]);
  std::swap(st.SectionY[At(i)], st.SectionY[At(j)]);
}

// The modeller's map of one point, as a complex number (wx, wy).
struct ModellerMap {
  double tx;
  double tz;
  double kc;
  double k;
  double m;

  void Apply(double x, double y, double& wx, double& wy) const {
    const double v = y + tz;
    const ModellerImage w = ImageOf(MapModellerPoint(kc, k, m, x + tx, v, v * v));
    wx = w.re;
    wy = w.im;
  }
};

// The exponents and scales of one side's map. The exponent runs from kT at
// the trailing edge to kL at the leading edge; x and y of the mapped point
// are scaled so that the chord runs from 0 to Norm in the chosen direction.
//
// A leading-edge angle of 360 (kL = 0, so e = 1) leaves the map of the
// leading edge without a finite value and both scales at 0; with the leading
// edge at x = 0 the shift is infinite as well. As the angle approaches 360,
// every other point of the side tends to the trailing edge (the scales
// vanish while the map of each point stays finite), and the leading edge
// keeps its end of the chord: those limits take their place.
struct SideMap {
  double kT;
  double kL;
  double dk;  // (Tea - Lea) / 180
  double shift;
  double xScale;
  double yScale;
  double trailingEdgeX;
  double leadingEdgeX;
  bool shiftInfinite;  // the leading edge at x = 0 and its angle 360
};

SideMap SideMapOf(double x0, double fZ, double Norm, double Tea, double Lea, int Versus) {
  const double kT = 2.0 - Tea * kOneOver180;
  const double kL = 2.0 - Lea * kOneOver180;
  const double dk = (Tea - Lea) * kOneOver180;

  const double e = std::exp(kL * std::log(1.0 / x0 - 1.0));

  const double yScale = (1.0 - 1.0 / e) * (fZ * Norm);
  double xScale = (0.5 - 0.5 / e) * Norm;
  double shift;
  if (Versus == kTrailingEdgeAtZero) {
    shift = 1.0;
    xScale = -xScale;
  } else {
    shift = (1.0 + e) / (1.0 - e);
  }
  const bool leadingEdgeAtZero = Versus != kTrailingEdgeAtZero;
  return {kT,
          kL,
          dk,
          shift,
          xScale,
          yScale,
          leadingEdgeAtZero ? Norm : 0.0,
          leadingEdgeAtZero ? 0.0 : Norm,
          leadingEdgeAtZero && e == 1.0};
}

// The circle of radius 1 - x0 round (x0, 0), its height scaled by the
// radius ratio of each side: the lower side at 1..h-1, the upper at h+1..n-1.
void PlaceSymmetricCircle(array1Df& X, array1Df& Y, int n, const SectionShape& Shape,
                          SectionSide Side) {
  const double x0 = Shape.x0;
  const double rc1 = Shape.rc1;
  const double rc2 = Shape.rc2;
  const int h = n / 2;
  const double r = 1.0 - x0;
  const double a = kPi / h;
  if (Side == SectionSide::Lower) {
    const double r1 = rc1 < 1.0 ? rc1 * r : r;
    for (int i = h - 1; i >= 1; --i) {
      const double t = i * a;
      X[At(i)] = r * std::cos(t) + x0;
      Y[At(i)] = r1 * std::sin(t);
    }
  }
  if (Side == SectionSide::Upper) {
    const double r2 = rc2 < 1.0 ? rc2 * r : r;
    for (int i = h + 1; i <= n - 1; ++i) {
      const double t = i * a;
      X[At(i)] = r * std::cos(t) + x0;
      Y[At(i)] = r2 * std::sin(t);
    }
  }
}

// The cambered outline round (x0, y0): a circle of radius R0 =
// sqrt((1 - x0)^2 + y0^2), its height scaled by the radius ratios. The lower
// side (1..h-1) takes the angles from -phi to pi + phi, phi = atan2(y0, 1 - x0),
// the upper side (h+1..n-1) the rest of the turn.
void PlaceCamberedCircle(array1Df& X, array1Df& Y, int n, const SectionShape& Shape,
                         SectionSide Side) {
  const double x0 = Shape.x0;
  const double y0 = Shape.y0;
  const double rc1 = Shape.rc1;
  const double rc2 = Shape.rc2;
  const int h = n / 2;
  const double r = 1.0 - x0;
  const double rr = r * r + y0 * y0;
  const double r0 = std::sqrt(rr);
  const double a1 = rc1 * r0;
  const double a2 = rc2 * r0;
  const double phi = std::atan2(y0, r);
  double b;
  if (rc2 < 1.0 && y0 > 0.0) {
    b = r / std::sqrt(1.0 - y0 * y0 / (rr * (rc2 * rc2)));
  } else if (rc1 < 1.0 && y0 < 0.0) {
    b = r / std::sqrt(1.0 - y0 * y0 / (rr * (rc1 * rc1)));
  } else {
    b = r0;
  }
  if (Side == SectionSide::Lower) {
    const double step = (2.0 * phi + kPi) / h;
    for (int i = h - 1; i >= 1; --i) {
      const double t = i * step - phi;
      const double s = std::sin(t);
      X[At(i)] = b * std::cos(t) + x0;
      Y[At(i)] = t < kPi ? a1 * s + y0 : a2 * s + y0;
    }
  }
  if (Side == SectionSide::Upper) {
    const double step = (kPi - 2.0 * phi) / h;
    const double start = kPi + phi;
    for (int i = h + 1; i <= n - 1; ++i) {
      const double t = (i - h) * step + start;
      X[At(i)] = b * std::cos(t) + x0;
      Y[At(i)] = a2 * std::sin(t) + y0;
    }
  }
}

// Carries the circle points of the chosen side (the leading edge with
// either) into the section plane, the exponent running linearly in the index
// on each side, and lowers minY to the lowest mapped y.
void MapSidePoints(array1Df& X, array1Df& Y, int n, const SideMap& map, SectionSide Side,
                   double& minY) {
  const bool UpperSide = Side == SectionSide::Upper;
  const bool LowerSide = Side == SectionSide::Lower;
  const int h = n / 2;
  const int le = h;
  const double dA = map.dk / h;
  const double dB = map.dk / (n - h);
  for (int i = n - 1; i >= 1; --i) {
    if (!((i <= le && LowerSide) || (i >= le && UpperSide))) continue;
    double k;
    if (i < le) {
      k = i * dA + map.kT;
    } else if (i == le) {
      k = map.kL;
    } else {
      k = (le - i) * dB + map.kL;
    }
    if (k == 0.0 && i == le) {
      X[At(i)] = map.leadingEdgeX;
      Y[At(i)] = 0.0;
      continue;
    }
    const double x = X[At(i)];
    const double y = Y[At(i)];
    const double p = 1.0 - x * x - y * y;
    const double theta = k * std::atan2(-2.0 * y, p);
    const double xp = x + 1.0;
    const double den = xp * xp + y * y;
    const double q = (4.0 * y * y + p * p) / (den * den);
    const double rk = std::exp(0.5 * k * std::log(q));
    const double s = std::sin(theta);
    const double c = std::cos(theta);
    const double d = (rk - 2.0 * c) * rk + 1.0;
    X[At(i)] =
        map.shiftInfinite ? map.trailingEdgeX : ((1.0 - rk * rk) / d - map.shift) * map.xScale;
    Y[At(i)] = map.yScale * rk * s / d;
    minY = MinOf(minY, Y[At(i)]);
  }
}

}  // namespace

void GenerateSection(EngineState& st, const SectionShape& Shape, const EdgeAngles& Angles,
                     double fZ, Chord chord) {
  st.SectionMinY = 0.0;
  AllocSurfaceArrays(st, false, true);
  MapSectionHalf(st, Shape, fZ, chord, Angles.Upper(), SectionSide::Upper, false);
  MapSectionHalf(st, Shape, fZ, chord, Angles.Lower(), SectionSide::Lower, true);
}

void MapSectionHalf(EngineState& st, const SectionShape& Shape, double fZ, Chord chord,
                    SideAngles Angles, SectionSide Side, bool Finish) {
  auto& X = st.SectionX;
  auto& Y = st.SectionY;
  const int n = st.SectionLastIndex;
  const double x0 = Shape.x0;
  const double Norm = chord.Norm;
  const int Versus = chord.Versus;

  const SideMap map = SideMapOf(x0, fZ, Norm, Angles.Tea, Angles.Lea, Versus);
  if (Shape.y0 == 0.0) {
    PlaceSymmetricCircle(X, Y, n, Shape, Side);
  } else {
    PlaceCamberedCircle(X, Y, n, Shape, Side);
  }

  const int le = n / 2;
  st.LeadingEdgeIndex = le;
  Y[0] = 0.0;
  X[At(le)] = 2.0 * x0 - 1.0;
  Y[At(le)] = 0.0;
  X[0] = Versus == kTrailingEdgeAtZero ? 0.0 : Norm;
  X[At(n)] = X[0];
  Y[At(n)] = 0.0;

  MapSidePoints(X, Y, n, map, Side, st.SectionMinY);

  if (Finish) {
    if (Versus == kLeadingEdgeAtZero) X[At(le)] = 0.0;
    Y[At(le)] = 0.0;
    st.SectionMinY = MinOf(0.0, st.SectionMinY);
  }
}

void ApplySectionModeller(EngineState& st, double tx, double tz, double kc, double kt) {
  auto& X = st.SectionX;
  auto& Y = st.SectionY;
  const int n = st.SectionLastIndex;
  const int le = st.LeadingEdgeIndex;

  const double k = 2.0 - kt * kOneOver180;
  const double m = 1.0 - kt * kOneOver360;
  const ModellerMap map{tx, tz, kc, k, m};

  double leX, leY, teX, teY;
  map.Apply(X[At(le)], 0.0, leX, leY);
  map.Apply(X[0], 0.0, teX, teY);
  const double dx = teX - leX;
  const double dy = teY - leY;
  const double norm = dx * dx + dy * dy;
  const double pr = dx / norm;
  const double pq = -dy / norm;

  st.SectionMinY = 0.0;
  for (int i = n - 1; i >= 1; --i) {
    double wx, wy;
    map.Apply(X[At(i)], Y[At(i)], wx, wy);
    const double ex = wx - leX;
    const double ey = wy - leY;
    X[At(i)] = pr * ex - pq * ey;
    Y[At(i)] = pq * ex + pr * ey;
    st.SectionMinY = MinOf(st.SectionMinY, Y[At(i)]);
  }
  st.SectionMinY = MinOf(0.0, st.SectionMinY);
  X[0] = 1.0;
  X[At(le)] = 0.0;
  X[At(n)] = 1.0;
  Y[0] = 0.0;
  Y[At(le)] = 0.0;
  Y[At(n)] = 0.0;
}

void ScaleSection(EngineState& st, double Norm, int Versus) {
  auto& X = st.SectionX;
  auto& Y = st.SectionY;
  const int n = st.SectionLastIndex;
  const int le = st.LeadingEdgeIndex;
  for (int i = n - 1; i >= 1; --i) {
    X[At(i)] = Versus != kTrailingEdgeAtZero ? X[At(i)] * Norm : (1.0 - X[At(i)]) * Norm;
    Y[At(i)] = Y[At(i)] * Norm;
  }
  Y[0] = 0.0;
  Y[At(le)] = 0.0;
  Y[At(n)] = 0.0;
  if (Versus == kLeadingEdgeAtZero) {
    X[0] = Norm;
    X[At(le)] = 0.0;
  } else {
    X[0] = 0.0;
    X[At(le)] = Norm;
  }
  X[At(n)] = X[0];
}

void FlipSection(EngineState& st) {
  auto& Y = st.SectionY;
  const int n = st.SectionLastIndex;
  for (int i = st.LeadingEdgeIndex - 1; i >= 1; --i) {
    Y[At(i)] = -Y[At(i)];
    Y[At(n - i)] = -Y[At(n - i)];
    SwapPoints(st, i, n - i);
  }
}

void MirrorSectionChord(EngineState& st) {
  auto& X = st.SectionX;
  const int n = st.SectionLastIndex;
  const int le = st.LeadingEdgeIndex;
  const double length = std::fabs(X[0] - X[At(le)]);
  const int q = le / 2;
  X[At(q)] = length - X[At(q)];
  X[At(n - q)] = length - X[At(n - q)];
  for (int i = q - 1; i >= 1; --i) {
    X[At(i)] = length - X[At(i)];
    X[At(n - i)] = length - X[At(n - i)];
    X[At(le - i)] = length - X[At(le - i)];
    X[At(le + i)] = length - X[At(le + i)];
    SwapPoints(st, i, le - i);
    SwapPoints(st, n - i, le + i);
  }
}

void OrderSectionSurfaces(EngineState& st) {
  const int n = st.SectionLastIndex;
  const int le = st.LeadingEdgeIndex;
  if (!(st.SectionY[At(le - 1)] > st.SectionY[At(le + 1)])) return;
  for (int i = le - 1; i >= 1; --i) SwapPoints(st, i, n - i);
}

}  // namespace orvane
