// The designer with its window: the part of the program that needs a display.
#pragma once

namespace orvane {

// Creates the application and the main window, starts it with the command
// line (Qt's own options removed first) and runs the event loop; returns its
// exit status.
int RunDesignerWindow(int& argc, char** argv);

}  // namespace orvane
