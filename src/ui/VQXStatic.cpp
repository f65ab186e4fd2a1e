/*
 * Loads a text label from its asset, fills it and draws it. A text with a dot is bound to the
 * value of that name, any other is looked up as a string key. Notifications of a bound value reach
 * mOnNotify, which renders the value again through mSetText, where the characters and length are
 * replaced together.
 */
#include "ui/VQXStatic.h"

#include "Vantor/UI/Cast/Asset.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Scene/MainStage.h"
#include "Vantor/UI/StaticText/TextRecord.h"
#include "ui/LabelCodes.h"
#include "ui/StateLabels.h"
#include "ui/UIFont.h"
#include "ui/UIStageStrings.h"
#include "ui/UITextFormat.h"

#include <cstdio>
#include <new>

tVQXStatic::~tVQXStatic()
{
    ReleaseUIFont(fFont);
    Detach();
}

tString tVQXStatic::mGetShownText() const
{
    return fLength > 0 ? tString(fChars.data(), fLength) : tString();
}

tString tVQXStatic::mValueText() const
{
    return BoundValueText(mGetNotifier());
}

void tVQXStatic::mSetText(const tString& text)
{
    const tLabelCodes codes = ParseLabelCodes(text.mGetData(), text.mLength());
    ReleaseUIFont(fFont);
    fFont = FindUIFont(codes.fFontName.empty() ? nullptr : codes.fFontName.c_str(), fFontSize);
    const int32_t length = codes.fTextLength;
    // The terminator needs one place more: "abcdefgh" takes 9, and a later "ab" fits without
    // allocating.
    if (length + 1 > fCapacity) {
        try {
            fChars.assign(static_cast<size_t>(length) + 1, u'\0');
        } catch (const std::bad_alloc&) {
            // Capacity 0 makes the next mSetText allocate again, even for an empty text.
            std::fputs("Out of memory.\n", stderr);
            fChars.clear();
            fLength = 0;
            fCapacity = 0;
            return;
        }
        fCapacity = length + 1;
    }
    for (int32_t i = 0; i < length; ++i)
        fChars[static_cast<size_t>(i)] = text[codes.fTextStart + i];
    fChars[static_cast<size_t>(length)] = u'\0';
    fLength = length;
    mInvalidate();
}

void tVQXStatic::mLoadFromAsset(int32_t assetId)
{
    // A missing asset or one of another kind casts to null and leaves the label as it was.
    const auto* asset = dynamic_cast<const tStaticTextAsset*>(gCastMgr.mGetCast(static_cast<uint32_t>(assetId)));
    if (asset == nullptr)
        return;
    SetRect16(fBounds, 0, 0, asset->fWidth, asset->fHeight);
    tVisStateObject::mLoadFromAsset(assetId);
    const tTextRecord& record = asset->fTextRecord;
    fColour = static_cast<uint16_t>(record.fColors[0] & 0xFFFF);
    fFontSize = static_cast<int32_t>(record.fStyleWord & 0xFF);
    // The style word holds the size in its low byte and the alignment in its top byte, so
    // 0x0100000C gives size 12 and font word 0x0100.
    fAlignment = AlignmentOfFontWord(((record.fStyleWord >> 24) & 0xFF) << 8);
    ReleaseUIFont(fFont);
    fFont = FindUIFont(nullptr, fFontSize);
    const tString& text = record.fText;
    if (text.mLength() == 0)
        return;
    if (text.mFind(".", 0) >= 0) {
        mSetName(text);
        ConnectByName(this, text.mGetChars());
        return;
    }
    if (UIStageStringIndex(text) >= 1)
        mSetText(UIStageVariant(text, 0));
}

void tVQXStatic::mOnNotify(int32_t code)
{
    if (code == tNotifier::kDetached)
        mSetText(tString());
    else if (code == tNotifier::kAttached || code == tNotifier::kChanged)
        mSetText(mValueText());
}

void tVQXStatic::mDraw(const tRect16* clip)
{
    if (fFont == nullptr || fLength == 0 || fStage == nullptr)
        return;
    // The clip narrows only the area; the text is still placed by the full bounds.
    const tRect16 area = clip != nullptr ? IntersectRect16(fBounds, *clip) : fBounds;
    if (Rect16Empty(area))
        return;
    DrawFontText(fSurface, fFont, fBounds.fLeft, fBounds.fTop, Rect16Width(fBounds), fColour, fAlignment,
                 mGetShownText(), area);
}
