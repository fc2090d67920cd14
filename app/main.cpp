// orvane: the designer, or with a parameter file a headless batch run that
// needs no display.
#include "app/core/command_line.h"
#include "app/ui/designer_app.h"
#include "export/atomic_file.h"

int main(int argc, char** argv) {
  orvane::RemoveTemporaryFilesOnSignals();
  orvane::IgnoreFileSizeLimitSignal();
  if (const std::optional<int> status = orvane::RunWithoutWindow(argc, argv)) return *status;
  return orvane::RunDesignerWindow(argc, argv);
}
