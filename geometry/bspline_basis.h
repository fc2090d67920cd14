// Pieces shared by the cubic curve and the bicubic surface fits: clamped knots
// averaged from the data parameters, and the non-zero basis functions of one
// knot span (the triangular recurrence with the Left/Right differences).
#pragma once

#include <cstddef>
#include <cstdint>

#include "geometry/engine_state.h"

namespace orvane {

// Clamped knots of degree p over last + 1 parameters; the interior knot
// p + 1 + j is the mean of parameters j .. j + p - 1. The two extra knots at
// each end leave room for the end derivatives.
inline void AveragedKnots(const array1Df& param, int32_t last, int32_t p, array1Df& knot) {
  const int32_t lastKnot = last + p + 3;
  knot.resize(static_cast<std::size_t>(lastKnot) + 1);
  for (int32_t k = 0; k <= p; ++k) knot[k] = 0.0;
  for (int32_t k = last + 3; k <= lastKnot; ++k) knot[k] = 1.0;
  for (int32_t j = 0; j <= last - p + 1; ++j) {
    double sum = param[j];
    for (int32_t k = 1; k <= p - 1; ++k) sum += param[j + k];
    knot[p + 1 + j] = sum / p;
  }
}

// The Degree + 1 basis functions of span Span at u into Basis[0..Degree];
// Left and Right hold Degree + 1 entries of scratch.
inline void BSplineBasis(int32_t Degree, int32_t Span, double u, const array1Df& Knots,
                         array1Df& Basis, array1Df& Left, array1Df& Right) {
  Basis[0] = 1.0;
  for (int32_t k = 1; k <= Degree; ++k) {
    Left[k] = u - Knots[Span + 1 - k];
    Right[k] = Knots[Span + k] - u;
    double saved = 0.0;
    for (int32_t r = 0; r <= k - 1; ++r) {
      const double t = Basis[r] / (Right[r + 1] + Left[k - r]);
      Basis[r] = saved + Right[r + 1] * t;
      saved = Left[k - r] * t;
    }
    Basis[k] = saved;
  }
}

}  // namespace orvane
