/*
 * Stores and loads the control records. Each mWrite and mRead runs its base class's first, so a
 * record passes as the tAsset part, the script record, the button part for buttons, then the
 * class's own fields. The nesting of the calls is therefore the field order. Each mRead must take
 * its fields in the order and widths mWrite puts them, or everything after the difference is read
 * from the wrong place.
 */
#include "Vantor/UI/Cast/ControlAssets.h"

#include "Vantor/UI/Stream.h"

tStream& tControlAsset::mWrite(tStream& stream) const
{
    return fScript.mWrite(tAsset::mWrite(stream));
}
tStream& tControlAsset::mRead(tStream& stream)
{
    return fScript.mRead(tAsset::mRead(stream));
}

tStream& tButtonAsset::mWrite(tStream& stream) const
{
    return tControlAsset::mWrite(stream) << fOptions << fLabel << fTargetName << fTargetId;
}

tStream& tButtonAsset::mRead(tStream& stream)
{
    // The option word belongs to tControlAsset but is stored here, after the script record; the
    // other controls neither write nor read it.
    tControlAsset::mRead(stream) >> fOptions >> fLabel;
    return ReadCastString(stream, fTargetName) >> fTargetId;
}

tStream& tPushBtnAsset::mWrite(tStream& stream) const
{
    return tButtonAsset::mWrite(stream) << fSprites;
}
tStream& tPushBtnAsset::mRead(tStream& stream)
{
    return tButtonAsset::mRead(stream) >> fSprites;
}

tStream& tValueBtnAsset::mWrite(tStream& stream) const
{
    return tButtonAsset::mWrite(stream) << fLargestValue << fSprites;
}

tStream& tValueBtnAsset::mRead(tStream& stream)
{
    return tButtonAsset::mRead(stream) >> fLargestValue >> fSprites;
}

tStream& tPushRectAsset::mWrite(tStream& stream) const
{
    return tButtonAsset::mWrite(stream) << fSize;
}
tStream& tPushRectAsset::mRead(tStream& stream)
{
    return tButtonAsset::mRead(stream) >> fSize;
}

tStream& tTextButtonAsset::mWrite(tStream& stream) const
{
    return tButtonAsset::mWrite(stream) << fCaptionSize << fColours;
}

tStream& tTextButtonAsset::mRead(tStream& stream)
{
    return tButtonAsset::mRead(stream) >> fCaptionSize >> fColours;
}

tStream& tTextEditAsset::mWrite(tStream& stream) const
{
    return tControlAsset::mWrite(stream) << fPoint << fText << fTextRecord << fColours << fWord;
}

tStream& tTextEditAsset::mRead(tStream& stream)
{
    // The argument is evaluated before the call, so the script record and the point leave the
    // stream ahead of the string. The text record, colours and word must follow it.
    ReadCastString(tControlAsset::mRead(stream) >> fPoint, fText);
    return stream >> fTextRecord >> fColours >> fWord;
}

tStream& tSliderAsset::mWrite(tStream& stream) const
{
    return tControlAsset::mWrite(stream) << fPoint << fWord << fText;
}

tStream& tSliderAsset::mRead(tStream& stream)
{
    return ReadCastString(tControlAsset::mRead(stream) >> fPoint >> fWord, fText);
}

tStream& tScrollBoxAsset::mWrite(tStream& stream) const
{
    return tControlAsset::mWrite(stream) << fPoint << fWordA << fWordB << fText;
}

tStream& tScrollBoxAsset::mRead(tStream& stream)
{
    return ReadCastString(tControlAsset::mRead(stream) >> fPoint >> fWordA >> fWordB, fText);
}

tStream& tNavigatorAsset::mWrite(tStream& stream) const
{
    return tControlAsset::mWrite(stream) << fSize << fBoundName << fBackground << fViewRect;
}

tStream& tNavigatorAsset::mRead(tStream& stream)
{
    // Read from the inside out: script record, size, bound name, then the two u32 members.
    return ReadCastString(tControlAsset::mRead(stream) >> fSize, fBoundName) >> fBackground >> fViewRect;
}
