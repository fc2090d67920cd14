#include "geometry/mesh.h"

namespace orvane {

std::array<double, 3> PlacementSigns(int Rotation, int OrientationSign) {
  std::array<double, 3> s{1.0, 1.0, 1.0};
  switch (Rotation) {
    case 1: s = {1.0, -1.0, -1.0}; break;
    case 2: s = {-1.0, 1.0, -1.0}; break;
    case 3: s = {-1.0, -1.0, 1.0}; break;
    default: break;
  }
  s[1] = s[1] * OrientationSign;
  return s;
}

void BuildMesh(EngineState&, int, int, int, int, int, double, double, double, bool, bool, bool,
               CutOutputs&) {}
void ComputeMassProperties(EngineState&) {}
void CommitWorkTriangles(EngineState& st) {
  st.Triangles = std::move(st.WorkTriangles);
  st.WorkTriangles = {};
}

}  // namespace orvane
