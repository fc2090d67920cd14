// The modeller's conformal map, shared by the section's modeller and the
// grid's: w = a + i*b goes to (1 + Z^k)/(1 - Z^k) with Z = (kc - w)/(kc + w)
// and the exponent k = 2 - kt/180 of the modeller's angle kt (0..360). The
// callers bring the image to unit chord by a complex quotient (the section)
// or by a shift, a turn and one real scale (the grid), so any positive real
// scale of the map leaves their results unchanged.
//
// The angle 360 (k = 0): Z^0 = 1, and (1 + Z^k)/(1 - Z^k) = -coth(k ln Z / 2)
// has no finite value there. Scaled by k/2 it tends to -1/ln Z as k tends to
// 0, and that limit takes its place at k = 0 exactly: the modeller at 360 is
// the one that its angles below 360 approach, not the one at 0 (k = 2 is a
// different map). Every k other than 0 takes the map as it stands, to the bit.
//
// Not guaranteed: near k = 0 the map as it stands loses digits, since
// 1 - Z^k cancels. At 359.99, the slider's last step below 360, a model may be
// off by a few 1e-4 of its size; a parameter file's angles closer to 360
// lose more, and from about 359.9999999 on the model is no longer finite.
// At w = 0 (Z = 1) and at w = -kc the map has no finite value for any k.
#pragma once

#include <cmath>

namespace orvane {

// The image of a + i*b as a quotient (re + i*im)/den, so that a caller can
// divide the imaginary part by a further factor in one rounding.
struct ModellerQuotient {
  double re;
  double im;
  double den;
};

// The image itself, re + i*im.
struct ModellerImage {
  double re;
  double im;
};

inline ModellerImage ImageOf(const ModellerQuotient& q) { return {q.re / q.den, q.im / q.den}; }

// k is the exponent, m its half, both as the caller computes them from kt;
// b2 is b squared as the caller has it (the grid has the square of a point's
// distance from its axis before the root, and keeps it).
inline ModellerQuotient MapModellerPoint(double kc, double k, double m, double a, double b,
                                         double b2) {
  const double D = kc * kc - a * a - b2;
  const double F = (a + kc) * (a + kc) + b2;
  const double modulus2 = (4.0 * (kc * kc) * b2 + D * D) / (F * F);  // |Z|^2
  const double phi = std::atan2(-2.0 * kc * b, D);                   // arg Z
  if (k == 0.0) {
    // -1/ln Z with ln Z = ln|Z| + i*phi.
    const double lnModulus = 0.5 * std::log(modulus2);
    return {-lnModulus, phi, lnModulus * lnModulus + phi * phi};
  }
  const double R = std::exp(m * std::log(modulus2));  // |Z|^k
  const double sn = std::sin(k * phi);
  const double cs = std::cos(k * phi);
  return {1.0 - R * R, 2.0 * R * sn, (R - 2.0 * cs) * R + 1.0};
}

}  // namespace orvane
