// orvane: the designer, or with a parameter file a headless batch run that
// needs no display.
#include "app/command_line.h"
#include "app/ui/designer_app.h"

int main(int argc, char** argv) {
  if (orvane::ClassifyCommandLine(argc, argv) == orvane::CommandLineAction::BatchRun) {
    return orvane::RunBatchCommand(argv[1]);
  }
  return orvane::RunDesignerWindow(argc, argv);
}
