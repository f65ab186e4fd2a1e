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

// The name (":N") of a second display of this process's own, started once as the first
// and ended with the process, for a test that runs two programs side by side, each on a
// display of its own: DISPLAY stays as it is, and the test gives the name to the program
// it starts there, to tFakeInput and to the window reader (ForeignWindowTestSupport.h).
// Empty, with the reason in error, when no server could be had within timeoutSeconds.
std::string SecondPrivateDisplay(std::string* error = nullptr, int timeoutSeconds = 60);

// Whether this process was asked to draw on a display of its own (QV_TEST_OWN_DISPLAY=1,
// which CTest sets for every suite) and still is on the display the run gave
// (QV_TEST_SHARED_DISPLAY, taken from DISPLAY by the first test process and passed on):
// it then moves onto one right before its window system first starts, and tDisplayLock
// takes no lock there. A test that names another display, or none, stays there.
bool OwnDisplayAsked();
// Whether DISPLAY names this process's own display.
bool OnPrivateDisplay();
// Moves a process asked for a display of its own onto it, unless its window system
// already runs on the shared display (where its windows stay); true when it is on its
// own display then. Called by what reaches the display first: tDisplayLock, tFakeInput
// and the start of the window system.
bool TakeOwnDisplayIfAsked();

}  // namespace nTesting
