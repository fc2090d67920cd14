// The ear clipper as a plain loop: every ear test walks the whole ring
// (ClearOfEdges), with no spatial index. It clips the same ears in the same
// order as TriangulatePolygon, at quadratic cost per test, so that the
// indexed form can be held against it triangle for triangle.
#pragma once

#include <cstdint>

#include "geometry/engine_state.h"
#include "geometry/triangulate.h"

namespace orvane::testing {

// a-b is a diagonal of the ring: inside the angles at both ends, and clear
// of every edge that shares no endpoint with it (the ring walked from start).
inline bool Diagonal(const arrayOfVertex& Poly, int32_t a, int32_t b, int32_t start) {
  return InCone(Poly, a, b) && InCone(Poly, b, a) && ClearOfEdges(Poly, a, b, start);
}

// TriangulatePolygon's contract and clipping order: the ears are marked from
// the last vertex to the first, each pass clips the first ear met walking
// from the start vertex, and the start moves to the ear's previous or next
// neighbour by the parity of the passes left.
inline void TriangulatePolygonUnindexed(arrayOfVertex& Poly, int32_t N, int32_t& Count,
                                        arrayOfLongInt& A, arrayOfLongInt& B, arrayOfLongInt& C) {
  for (int32_t v = N - 1; v >= 0; --v) Poly[v].ear = Diagonal(Poly, Poly[v].prev, Poly[v].next, 0);
  Count = 0;
  int32_t s = StartVertex(Poly, N - 1);
  for (int32_t pass = 0; pass < N - 3; ++pass) {
    int32_t v = s;
    while (!Poly[v].ear) {
      v = Poly[v].next;
      if (v == s) break;
    }
    if (!Poly[v].ear) continue;
    const int32_t p = Poly[v].prev;
    const int32_t q = Poly[v].next;
    const int32_t pp = Poly[p].prev;
    const int32_t qq = Poly[q].next;
    A[Count] = p;
    B[Count] = v;
    C[Count] = q;
    ++Count;
    Poly[p].next = q;
    Poly[q].prev = p;
    s = ((N - 4 - pass) % 2 != 0) ? p : q;
    Poly[p].ear = Diagonal(Poly, pp, q, s);
    Poly[q].ear = Diagonal(Poly, p, qq, s);
  }
  A[Count] = Poly[s].prev;
  B[Count] = s;
  C[Count] = Poly[s].next;
  ++Count;
}

}  // namespace orvane::testing
