/*
 * Completes style words, picks a colour and passes the text on to the text drawing call.
 * mDrawForObject takes surface and colour index from an object and then goes through mDraw, so
 * both share its checks.
 */
#include "Vantor/UI/StaticText/TextRecord.h"

#include "Vantor/UI/Core/ObjBase.h"
#include "Vantor/UI/Text/UIText.h"

#include <string>

void tTextRecord::mApplyDefaults(uint32_t defaults)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t mask = 0xFFu << shift;
        if ((fStyleWord & mask) == 0)
            fStyleWord |= defaults & mask;
    }
}

uint16_t tTextRecord::ToPixel16(uint32_t colour)
{
    return static_cast<uint16_t>((colour & 0x80000000u) != 0 ? colour & 0xFFFF : colour & 0xFF);
}

void tTextRecord::mDraw(tSurface* surface, const tString& text, tRect16 box, int32_t index, const tRect16* clip) const
{
    if (text.mLength() == 0 || surface == nullptr || clip == nullptr)
        return;
    if (Rect16Empty(IntersectRect16(box, *clip)))
        return;
    // An index outside 0 to 2 is treated like a word of 0 and also ends at colour 0.
    uint32_t colour = index >= 0 && index < 3 ? fColors[index] : 0;
    if (colour == 0)
        colour = fColors[0];
    // The drawing call takes no length, so it gets a copy that ends in a zero.
    const std::u16string terminated(text.mGetData(), static_cast<size_t>(text.mLength()));
    DrawTextInRectOffset(surface, &box, 0, 0, ToPixel16(colour), fStyleWord, terminated.c_str(), clip);
}

void tTextRecord::mDrawForObject(tObjBase* object, const tString& text, tRect16 box, const tRect16* clip) const
{
    if (object == nullptr || object->mGetSurface() == nullptr)
        return;
    mDraw(object->mGetSurface(), text, box, object->mIsDisabled() ? 2 : 0, clip);
}
