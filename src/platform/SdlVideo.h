#pragma once
// Starts SDL's video part once per process, for good; every user of the window
// system goes through here. False when no display can be reached: SDL's drivers that
// show nothing count as none unless SDL_VIDEODRIVER names them.
#include <string>

namespace nPlatform {

bool StartSdlVideo();
// Why StartSdlVideo last failed on this thread, in plain words ("no display (DISPLAY
// is not set)").
std::string SdlVideoErrorText();
// Whether SDL's video part runs (started here, by any thread); cheap enough for every
// frame's key checks.
bool IsSdlVideoStarted();

// Called once, right before SDL's video part first starts in the process (and so before
// any window opens): a test program uses it to move onto a display of its own. None by
// default; set before any window system is started.
using tVideoStartHandler = void (*)();
void SetVideoStartHandler(tVideoStartHandler handler);

}  // namespace nPlatform
