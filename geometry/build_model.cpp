#include "geometry/build_model.h"

namespace orvane {

bool ModellerActive(double tx, double tz) { return tx > 0.0 && tz > 0.004; }

BuildResult BuildModel(EngineState&, const BuildInputs&, ModelViews&, std::string&) { return {}; }

BuildResult BuildModel(EngineState& st, const BuildInputs& in) {
  NullModelViews views;
  std::string info;
  return BuildModel(st, in, views, info);
}

}  // namespace orvane
