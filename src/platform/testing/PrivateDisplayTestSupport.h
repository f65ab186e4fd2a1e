#pragma once
// Test support: a virtual X display of the test program's own. Tests run in parallel on
// one shared display, where another test's window or scripted pointer moves the input
// focus; a test that depends on the focus calls UsePrivateDisplay before anything opens
// a window. Not used by the programs.
#include <string>

namespace nTesting {

// Starts Xvfb (1920 x 1080, as the shared display) on a free display number once per
// process (the server picks the number and says when it accepts clients; it ends with
// the process) and sets DISPLAY to it.
// False, with DISPLAY unchanged and the reason in error, when no server could be had
// within timeoutSeconds. A window system already opened on another display in this
// process stays there: run such a test in its own process, as CTest does.
bool UsePrivateDisplay(std::string* error = nullptr, int timeoutSeconds = 60);

}  // namespace nTesting
