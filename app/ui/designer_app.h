// The designer with its window: the part of the program that needs a display.
#pragma once

#include "geometry/status.h"

namespace orvane {

// Creates the application and the main window, registers the model file type
// with the desktop, starts the window with the command line (Qt's own options
// removed first) and runs the event loop; returns its exit status.
int RunDesignerWindow(int& argc, char** argv);

// The window's start-up registration of the model file type for the running
// executable (a batch run never gets here); ORVANE_NO_REGISTRATION=1 turns
// it off. Ok when it was turned off or nothing failed; otherwise what
// failed (RegisterFileTypeAtStartUp).
Status RegisterModelFileType();

}  // namespace orvane
