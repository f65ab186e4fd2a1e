#include "app/GameScreenshotHook.h"

#include "fx/Screenshot.h"
#include "fx/hud/ScrollText.h"

#include <memory>
#include <utility>

void tGameScreenshotHook::mStart(tScreenshotCopy copy)
{
    // The copy's 24-bit pixels are blue, green, red in memory: red in the high byte.
    auto image = std::make_unique<tScreenshotImage>();
    image->fWidth = copy.fWidth;
    image->fHeight = copy.fHeight;
    image->fPitch = copy.fPitch;
    image->fDepth = 24;
    image->fRedMask = 0xFF0000;
    image->fGreenMask = 0xFF00;
    image->fBlueMask = 0xFF;
    image->fPixels = std::move(copy.fPixels);
    StartScreenshotThread(std::move(image));
}

void tGameScreenshotHook::mShowHudMessage(const char* text)
{
    gScrollTextTop->mAddLine(text, nullptr);
}
