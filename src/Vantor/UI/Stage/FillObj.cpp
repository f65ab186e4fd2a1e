/*
 * Fills the object's surface with the low 16 bits of its colour.
 */
#include "Vantor/UI/Stage/FillObj.h"

#include "Vantor/UI/Surface/Surface.h"

void tFillObj::mDraw(const tRect16* clip)
{
    if (fSurface != nullptr && mIsShown())
        fSurface->mFillRect(static_cast<uint16_t>(fColour), clip, false, 0, 0);
}
