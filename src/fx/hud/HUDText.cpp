/*
 * Stores text lines with the height each one measured when added, then draws them stacked down the
 * box while the surface is locked. Without a font, adding does nothing and drawing fails.
 */
#include "fx/hud/HUDText.h"

#include "CORE/vxr3d/glsurface/GLSurface.h"

#include <utility>

namespace {

tHUDText_VQX gUpper;
tHUDText_VQX gLower;

}  // namespace

tHUDText_Base* gHUDTextUpper = &gUpper;
tHUDText_Base* gHUDTextLower = &gLower;

void tHUDText_VQX::mAddLine(const char* text, const uint32_t* colour)
{
    if (text != nullptr)
        mAdd(WidenText(text), colour);
}

void tHUDText_VQX::mAddLine(const char16_t* text, const uint32_t* colour)
{
    if (text != nullptr)
        mAdd(CopyText(text), colour);
}

void tHUDText_VQX::mAdd(std::u16string text, const uint32_t* colour)
{
    if (fFont.mGet() == nullptr)
        return;
    const int32_t height = fFont.mMeasure(fBox, text);
    fLines.push_back({std::move(text), height, colour != nullptr ? *colour : kDefaultTextColour});
}

bool tHUDText_VQX::mDraw(tGLSurface* surface)
{
    if (fFont.mGet() == nullptr)
        return false;
    if (fLines.empty())
        return true;
    if (surface == nullptr || !surface->mLock())
        return false;
    const int32_t gap = fFont.mLineHeight() / 3;
    int32_t y = fBox.fTop;
    for (const tLine& line : fLines) {
        // With a box from 0 to 30, line heights of 12 and a gap of 4, lines go at 0 and 16, and y
        // = 32 ends the loop. Leaving by break still reaches the unlock.
        if (y + line.fHeight >= fBox.fBottom)
            break;
        if (y + line.fHeight >= fBox.fTop)
            fFont.mDraw(*surface, fBox, fBox.fLeft, y, PackTextColour(*surface, line.fColour), line.fText);
        y += line.fHeight + gap;
        if (y >= fBox.fBottom)
            break;
    }
    return surface->mUnlock();
}
