#pragma once
// Starts SDL's video part once per process, for good; every user of the window
// system goes through here. False when no display can be reached.
namespace nPlatform {

bool StartSdlVideo();

}  // namespace nPlatform
