#pragma once
// The shell's screenshot slot filled with the screenshot writer: each frame copy the
// shell takes for F12 is written as the next SCR file beside the program, on a writer
// thread of its own; a HUD message (the screenshot limit's) is a line of the top message
// log. The program installs one (SetHook<tScreenshotHook>).
#include "app/ShellHooks.h"

class tGameScreenshotHook : public tScreenshotHook {
public:
    void mStart(tScreenshotCopy copy) override;
    void mShowHudMessage(const char* text) override;
};
