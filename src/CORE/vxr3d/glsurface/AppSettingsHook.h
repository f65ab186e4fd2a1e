#pragma once
// The program's single-instance and pausing switch (the application shell's instance
// settings), reached through a hook the program sets, since the surfaces link no
// application code. Until one is set the answer is true. The font lookup likewise.
#include <string>

namespace nSurface {

using tInstanceSettingsQuery = bool (*)();

void SetInstanceSettingsQuery(tInstanceSettingsQuery query);

// True when the single-instance test applies and the window manager pauses on
// deactivation.
bool QueryInstanceSettings();

// The installed font file of a family and style ("DejaVu Sans", "Book"), through the
// lookup the program sets; empty until one is set or when the face is not installed.
using tFontFileLookup = std::string (*)(const std::string& family, const std::string& style);
void SetFontFileLookup(tFontFileLookup lookup);
std::string FindFontFileFor(const std::string& family, const std::string& style);

}  // namespace nSurface
