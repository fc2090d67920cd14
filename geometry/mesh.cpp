#include "geometry/mesh.h"

namespace orvane {

void BuildMesh(EngineState&, int, int, int, int, int, double, double, double, bool, bool, bool,
               CutOutputs&) {}
void ComputeMassProperties(EngineState&) {}
void CommitWorkTriangles(EngineState& st) {
  st.Triangles = std::move(st.WorkTriangles);
  st.WorkTriangles = {};
}

}  // namespace orvane
