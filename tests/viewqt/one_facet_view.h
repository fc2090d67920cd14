// The 3D view of a model of one facet, 100 by 100 pixels and shown: the
// start of the suites that run the view on a platform or driver of their
// own (each in its own executable, set up before the application starts).
#pragma once

#include "app/view/qt/control_3d.h"
#include "geometry/engine_state.h"

namespace orvane {

struct OneFacetView {
  OneFacetView() {
    Model.Triangles = {T3p{{-0.5f, -0.5f, 0.0f, 0.5f, -0.5f, 0.0f, 0.0f, 0.5f, 0.0f}}};
    Model.TriangleLastIndex = 0;
    View.SetModel(&Model);
    View.resize(100, 100);
    View.show();
  }

  EngineState Model;  // before View, which keeps a pointer to it
  TControl3D View;
};

}  // namespace orvane
