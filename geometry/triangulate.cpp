#include "geometry/triangulate.h"

namespace orvane {

void TriangulatePolygon(arrayOfVertex&, int32_t, int32_t& Count, arrayOfLongInt&, arrayOfLongInt&,
                        arrayOfLongInt&) {
  Count = 0;
}

}  // namespace orvane
