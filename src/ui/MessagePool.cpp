#include "ui/MessagePool.h"

#include "Vantor/UI/Text/BitmapFont.h"

void tMessagePool::Reset()
{
    for (tLine& line : fLines) {
        line.fText = "";
        line.fColour = 0;
    }
    fFirst = 0;
    fNext = 0;
    fCount = 0;
    fChanged = true;
}

int32_t tMessagePool::FindBreak(const char16_t* text, const int32_t* prefix, int32_t count, int32_t newlineWidth,
                                const tMeasure& box)
{
    // prefix[i] - prefix[0] is the width of the first i characters.
    if (box.fFont == nullptr || box.fWidth <= 0 || count <= 0 || prefix[count] - prefix[0] < box.fWidth)
        return -1;
    // The fit grows while its characters and a newline stay narrower than the box.
    int32_t fit = 0;
    while (fit < count && prefix[fit] - prefix[0] + newlineWidth < box.fWidth)
        ++fit;
    // fit is now the first position at which the text no longer fits (or its end). A space
    // there is the break; else the nearest space before it, else the fit itself.
    int32_t position = fit;
    if (fit >= count || text[fit] != u' ') {
        for (int32_t k = fit - 1; k >= 0; --k) {
            if (text[k] == u' ') {
                position = k;
                break;
            }
        }
    }
    // A break at the text's start would leave an empty line: the line takes what fits, at
    // least one character.
    if (position <= 0)
        position = fit > 0 ? fit : 1;
    return position < count ? position : -1;
}

void tMessagePool::Store(const char16_t* text, int32_t count, uint32_t colour)
{
    if (fNext >= kMaxLines)
        fNext = 0;
    tLine& line = fLines[static_cast<std::size_t>(fNext)];
    line.fText.mSet(text, count);
    line.fColour = colour;
    ++fNext;
    if (++fCount > kMaxLines) {
        fCount = kMaxLines;
        fFirst = (fFirst + 1) % kMaxLines;
    }
}

void tMessagePool::AddLine(const tString& text, uint32_t colour, const tMeasure& box)
{
    fChanged = true;
    const char16_t* rest = text.mGetData();
    int32_t count = text.mLength();
    // A font's width of a text is the sum of the advances of the glyphs it has: each
    // character is measured once, into the widths of the text's prefixes, which every
    // wrapped line then reads.
    fPrefix.resize(static_cast<std::size_t>(count) + 1);
    fPrefix[0] = 0;
    int32_t newlineWidth = 0;
    if (box.fFont != nullptr && count > 0) {
        tBitmapFont& font = *box.fFont;
        for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
            const tBitmapGlyph* glyph = font.mGetGlyph(rest[i]);
            fPrefix[i + 1] = fPrefix[i] + (glyph != nullptr ? glyph->fAdvance : 0);
        }
        const char16_t newline[] = u"\n";
        newlineWidth = box.fFont->mGetTextWidth(newline, 1);
    }
    const int32_t* prefix = fPrefix.data();
    // Each wrapped line is stored in turn; the remainder starts at the break.
    for (;;) {
        const int32_t position = FindBreak(rest, prefix, count, newlineWidth, box);
        if (position < 0) {
            Store(rest, count, colour);
            return;
        }
        Store(rest, position, colour);
        rest += position;
        prefix += position;
        count -= position;
    }
}

const tMessagePool::tLine& tMessagePool::GetLine(int32_t index) const
{
    static const tLine kEmpty;
    if (index < 0 || index >= kMaxLines)
        return kEmpty;
    return fLines[static_cast<std::size_t>((fFirst + index) % kMaxLines)];
}

bool tMessagePool::TakeChangedFlag()
{
    const bool changed = fChanged;
    fChanged = false;
    return changed;
}

tMessagePool& NewsPool()
{
    static tMessagePool pool;
    return pool;
}

tMessagePool& ChatPool()
{
    static tMessagePool pool;
    return pool;
}

void ResetMessagePools()
{
    NewsPool().Reset();
    ChatPool().Reset();
}
