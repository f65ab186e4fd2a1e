/*
 * Gathers styled text and other segments into the lines of a page, keeps each line's width, height
 * and ascent up to date, and draws and searches the lines. Adding a segment, a style or a
 * character feeds the totals at once, so alignment, drawing and hit tests can read them without
 * measuring again. Drawing hands one point from line to line: each line moves y down by its own
 * height whether or not it was visible, so lines have to be drawn from the top down.
 */
#include "Vantor/UI/Html/HtmlLine.h"

#include "Vantor/UI/Html/DrawHTML.h"
#include "Vantor/UI/Html/HtmlFonts.h"
#include "Vantor/UI/Html/HtmlSegment.h"
#include "Vantor/UI/StaticText/TextRecord.h"
#include "Vantor/UI/Surface/Surface.h"
#include "Vantor/UI/Text/UIText.h"

#include <algorithm>
#include <cstdio>

namespace {

using nHtmlText::Clamp16;
using nHtmlText::kAlignLeft;

}  // namespace

tTextLine::tTextLine(tDrawHTML* owner, uint16_t maxWidth) : fOwner(owner), fMaxWidth(maxWidth) {}

// Defined here because destroying the segments needs the full tHTMLSegment type, which the header
// just declares.
tTextLine::~tTextLine() = default;

uint16_t tTextLine::mAvailableWidth() const
{
    // The difference can be negative: a width of 200 with an indent of 250 gives -50, which
    // becomes 0. A plain cast would give 65486.
    return Clamp16(fMaxWidth - (fFormat.fLeftIndent + fFormat.fRightIndent));
}

// Height and ascent grow to the largest value seen, while the width is a running sum. Passing the
// same segment twice would therefore count its width twice.
void tTextLine::mUpdateMetrics(const tHTMLSegment* segment, const tHTMLTextStyle* style)
{
    if (segment != nullptr) {
        fHeight = std::max(fHeight, segment->fHeight);
        fAscent = std::max(fAscent, segment->fAscent);
        fWidth = Clamp16(fWidth + segment->fWidth);
    }
    if (style != nullptr) {
        const tUniFont font = HTMLStyleFont(*style);
        fHeight = std::max<uint16_t>(fHeight, Clamp16(HTMLLineHeight(font)));
        fAscent = std::max<uint16_t>(fAscent, Clamp16(HTMLBaseline(font)));
        // A font key of 0 marks fFirstStyle as not yet set. The first style stays, because the
        // list marker is drawn in it.
        if (fFirstStyle.fFontKey == 0)
            fFirstStyle = *style;
    }
}

// The line takes ownership of the segment.
void tTextLine::mAppendSegment(tHTMLSegment* segment, const tHTMLTextStyle* style)
{
    mUpdateMetrics(segment, style);
    fSegments.emplace_back(segment);
}

// Rebuilds the totals after segments have changed. Styles are not fed in again, so height that
// came from a style alone is dropped; fFirstStyle stays as it is.
void tTextLine::mRecalc()
{
    fWidth = 0;
    fHeight = 0;
    fAscent = 0;
    for (const auto& segment : fSegments)
        mUpdateMetrics(segment.get(), nullptr);
}

// The caller owns the new line until it is stored. The list number is not copied, so the rest of a
// wrapped item gets no second marker.
tTextLine* tTextLine::mSplitOff() const
{
    auto* line = new tTextLine(fOwner, fMaxWidth);
    line->fFormat = fFormat;
    return line;
}

void tTextLine::mSetStyle(const tHTMLTextStyle* style, uint16_t linkId, const tString& anchorName)
{
    mUpdateMetrics(nullptr, style);
    if (fSegments.empty() || fSegments.back()->fWidth != 0)
        mAppendSegment(new tTextSegment, style);
    fSegments.back()->mSetStyle(style, linkId);
    if (anchorName.mLength() != 0) {
        // A segment holds one anchor name. A second name at the same spot gets a segment of its
        // own, or it would overwrite the first.
        if (fSegments.back()->fAnchorName.mLength() != 0) {
            auto* segment = new tTextSegment;
            segment->mSetStyle(style, linkId);
            fSegments.emplace_back(segment);
        }
        fSegments.back()->fAnchorName = anchorName;
    }
}

void tTextLine::mAddChar(char16_t c, const tHTMLTextStyle& style)
{
    fWidth = Clamp16(fWidth + HTMLStyleFont(style).mGetCharWidth(c));
    if (fSegments.empty() || !fSegments.back()->mIsText()) {
        auto* segment = new tTextSegment;
        segment->mSetStyle(&fOwner->mGetStyle(), fOwner->mGetLinkId());
        // The segment is measured before the character goes into it, as the character's width was
        // already added above.
        mUpdateMetrics(segment, nullptr);
        fSegments.emplace_back(segment);
    }
    static_cast<tTextSegment*>(fSegments.back().get())->mAppendChar(c, style);
}

int32_t tTextLine::mContentLeft() const
{
    int32_t left = fFormat.fLeftIndent;
    // Content 60 wide in 200 leaves 140 spare, so centred text starts at 70 and right-aligned text
    // at 140. If the content is too wide, the spare is negative and both start left of the indent.
    const int32_t spare = mAvailableWidth() - fWidth;
    if (fFormat.fAlign == 1)
        left += spare / 2;
    else if (fFormat.fAlign == 2)
        left += spare;
    return left;
}

void tTextLine::mDraw(tSurface* surface, tPoint16* position, const tRect16* clip, bool wholeLinesOnly)
{
    const int32_t top = position->fY;
    bool visible = true;
    if (clip != nullptr) {
        // With wholeLinesOnly the line must lie fully inside the clip from top to bottom;
        // otherwise touching it is enough.
        visible = wholeLinesOnly ? top >= clip->fTop && top + fHeight <= clip->fBottom
                                 : top + fHeight >= clip->fTop && top <= clip->fBottom;
    }
    if (visible) {
        const int16_t startX = position->fX;
        const int32_t baseline = top + fAscent;
        const int32_t textX = startX + fFormat.fLeftIndent;
        if (fListNumber != 0) {
            const uint16_t ink = tTextRecord::ToPixel16(fFirstStyle.fColor);
            if (fListNumber > 0) {
                char digits[16];
                std::snprintf(digits, sizeof digits, "%d.", fListNumber);
                char16_t marker[16] = {};
                for (int i = 0; digits[i] != 0; ++i)
                    marker[i] = static_cast<char16_t>(digits[i]);
                // The number starts 25 pixels left of the text and is placed by the line's top,
                // not by its baseline.
                DrawTextAt(surface, textX - 25, top, ink, (fFirstStyle.fFontKey & 0xFFFFFFu) + kAlignLeft, marker,
                           clip);
            } else if (fListNumber == -1) {
                const int32_t cx = textX - 10;
                // With an ascent of 8 the centre lies 8 / 3 = 2 pixels above the baseline.
                const int32_t cy = baseline - fAscent / 3;
                const tRect16 square = MakeRect16(cx - 2, cy - 2, cx + 2, cy + 2);
                surface->mFillFramed(ink, &square, clip, 0, 1, 0);
            }
        }
        SetPoint16(*position, startX + mContentLeft(), baseline);
        for (const auto& segment : fSegments)
            segment->mDraw(surface, position, clip);
        // The segments share this point, so x is put back for the next line.
        position->fX = startX;
    }
    position->fY = static_cast<int16_t>(top + fHeight);
}

uint16_t tTextLine::mHitTest(tPoint16 point) const
{
    int32_t x = mContentLeft();
    for (const auto& segment : fSegments) {
        // Both edges count as inside, so where two links meet the left one wins. The y test
        // rejects points above a segment that is lower than its line, such as small text beside a
        // tall image.
        if (x <= point.fX && point.fX <= x + segment->fWidth && point.fY >= fAscent - segment->fAscent &&
            segment->fLinkId != 0)
            return segment->fLinkId;
        x += segment->fWidth;
    }
    return 0;
}

int tTextLine::mFindAnchor(const tString& name) const
{
    for (const auto& segment : fSegments) {
        if (segment->fAnchorName.mLength() != 0 && segment->fAnchorName == name)
            return 0;
    }
    return -1;
}

void tParagraphBreak::mDraw(tSurface*, tPoint16* position, const tRect16*, bool)
{
    position->fY = static_cast<int16_t>(position->fY + fHeight);
}

void tRulerBreak::mDraw(tSurface* surface, tPoint16* position, const tRect16* clip, bool)
{
    // The colour word has bit 31 set and its RGB bits clear, which is black given directly. The
    // rule runs along the top row of its 12 pixels.
    surface->mDrawLine(tTextRecord::ToPixel16(0x80000000u), position->fX, position->fY, position->fX + fWidth,
                       position->fY, 1, clip);
    position->fY = static_cast<int16_t>(position->fY + fHeight);
}
