#pragma once
// The program's single-instance and pausing switch (the application shell's instance
// settings), reached through a hook the program sets, since the surfaces link no
// application code. Until one is set the answer is true.
namespace nSurface {

using tInstanceSettingsQuery = bool (*)();

void SetInstanceSettingsQuery(tInstanceSettingsQuery query);

// True when the single-instance test applies and the window manager pauses on
// deactivation.
bool QueryInstanceSettings();

}  // namespace nSurface
