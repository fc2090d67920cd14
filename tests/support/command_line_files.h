// The files that the command-line cases name, for the suites of the program's
// command line and of the window started with one.
#pragma once

#include <gtest/gtest.h>

#include <fstream>

#include "app/core/designer.h"
#include "app/core/params_file.h"
#include "tests/support/angle_30_model.h"
#include "tests/support/temp_folder.h"

namespace orvane::testing {

// Writes into Dir a model (angle 30) under two spellings, "Model.ORVN" and
// "model.orvn", an empty model file "empty.orvn", the parameter file
// "Job.ORVNP" of the same design, and a text file "notes.txt".
inline void WriteCommandLineFiles(const TempFolder& Dir) {
  Designer source;
  ASSERT_NO_FATAL_FAILURE(StartUpWithAngle30(source));
  ASSERT_TRUE(source.SaveModelAs(Dir.File("Model.ORVN")).ok());
  ASSERT_TRUE(source.SaveModelAs(Dir.File("model.orvn")).ok());
  std::ofstream(Dir.File("empty.orvn")).close();
  std::ofstream(Dir.File("notes.txt")) << "text";
  ASSERT_TRUE(WriteParamsFile(Dir.File("Job.ORVNP"), source.Params, source.Engine, "").ok());
}

}  // namespace orvane::testing
