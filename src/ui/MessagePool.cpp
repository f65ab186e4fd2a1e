#include "ui/MessagePool.h"

#include "Vantor/UI/Text/BitmapFont.h"

namespace {

// The width of count characters of text, summed one glyph at a time as the font sums them.
int32_t Width(tBitmapFont& font, const char16_t* text, int32_t count)
{
    return count > 0 ? font.mGetTextWidth(text, count) : 0;
}

}  // namespace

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

int32_t tMessagePool::BreakPosition(const char16_t* text, int32_t count, const tMeasure& box)
{
    if (box.fFont == nullptr || count <= 0)
        return -1;
    return FindBreak(text, count, Width(*box.fFont, text, count), box).fPosition;
}

tMessagePool::tBreak tMessagePool::FindBreak(const char16_t* text, int32_t count, int32_t textWidth,
                                             const tMeasure& box)
{
    if (box.fFont == nullptr || box.fWidth <= 0 || count <= 0 || textWidth < box.fWidth)
        return {-1, textWidth};
    tBitmapFont& font = *box.fFont;
    const char16_t newline[] = u"\n";
    const int32_t newlineWidth = font.mGetTextWidth(newline, 1);
    // The fit grows while its characters and a newline stay narrower than the box. Widths
    // are summed glyph by glyph, so each character is measured once.
    int32_t fit = 0;
    int32_t width = 0;
    while (fit < count && width + newlineWidth < box.fWidth) {
        width += font.mGetTextWidth(text + fit, 1);
        ++fit;
    }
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
    if (position >= count)
        return {-1, textWidth};
    if (position <= fit)
        width -= Width(font, text + position, fit - position);
    else
        width += Width(font, text + fit, position - fit);
    return {position, width};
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
    // The box's font sums glyph advances, so the remainder's width is the text's less the
    // lines stored: the text is measured once.
    int32_t restWidth = box.fFont != nullptr ? Width(*box.fFont, rest, count) : 0;
    // Each wrapped line is stored in turn; the remainder starts at the break.
    for (;;) {
        const tBreak at = FindBreak(rest, count, restWidth, box);
        if (at.fPosition < 0) {
            Store(rest, count, colour);
            return;
        }
        Store(rest, at.fPosition, colour);
        rest += at.fPosition;
        count -= at.fPosition;
        restWidth -= at.fWidth;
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
