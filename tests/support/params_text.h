// Parameter-file texts for the suites of the reader, the batch run and the
// window's parameter files: a design's file as the writer gives it (and,
// from params_keys.h, the same text with one key set or removed).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "app/core/param_set.h"
#include "app/core/params_file.h"
#include "geometry/engine_state.h"
#include "tests/support/params_keys.h"

namespace orvane::testing {

// The sliders and mode items of a new window.
inline DesignerParams DefaultDesignerParams() {
  DesignerParams params;
  params.ReadBarsToParams();
  return params;
}

// The file the writer gives for the values; DesktopFolder as FormatParamsFile
// takes it ("": a bare output name, beside the parameter file).
inline std::string ParamsText(const DesignerParams& Params, const EngineState& St = {},
                              std::string_view DesktopFolder = "") {
  std::string text;
  EXPECT_TRUE(FormatParamsFile(CollectParamsFileValues(Params, St), DesktopFolder, text).ok());
  return text;
}

// The default design in 3D (format stl) or 2D (format dat), with a bare
// output name.
inline std::string DefaultParamsText(bool Mode3D) {
  DesignerParams params = DefaultDesignerParams();
  params.SetChecked(ModeItem::Act3D, Mode3D);
  return ParamsText(params);
}

}  // namespace orvane::testing
