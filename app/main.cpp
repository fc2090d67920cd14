// orvane: the designer, or with a parameter file a headless batch run.
#include <cstdio>

#include "app/command_line.h"

int main(int argc, char** argv) {
  switch (orvane::ClassifyCommandLine(argc, argv)) {
    case orvane::CommandLineAction::BatchRun:
      return orvane::RunBatchCommand(argv[1]);
    case orvane::CommandLineAction::OpenModel:
    case orvane::CommandLineAction::StartDesigner:
      break;
  }
  std::fputs("orvane: the designer window is not built yet; usage: orvane FILE.orvnp\n", stderr);
  return 1;
}
