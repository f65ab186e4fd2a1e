#pragma once
// The line breaking that both kinds of font share: walk count characters with a running
// width; a newline ends the line after the characters before it (the next line starts
// after it); a character whose advance is negative (no glyph) is passed over; a break
// character remembers the place before it; when a character would take the width past
// width, the line ends at the remembered break (which is not counted) or, without one,
// before that character. At the end of the count the line is everything and there is no
// next line (next null).
#include <cstdint>

template <class tAdvanceOf>
void BreakTextLine(const char16_t* text, int32_t count, int32_t width, char16_t breakChar, tAdvanceOf advanceOf,
                   int32_t& chars, int32_t& lineWidth, const char16_t*& next)
{
    int32_t w = 0;
    bool haveBreak = false;
    int32_t breakWidth = 0;
    int32_t breakIndex = 0;
    for (int32_t i = 0; i < count; ++i) {
        const char16_t c = text[i];
        if (c == u'\n') {
            chars = i;
            lineWidth = w;
            next = text + i + 1;
            return;
        }
        const int32_t advance = advanceOf(c);
        if (advance < 0)
            continue;
        if (c == breakChar) {
            haveBreak = true;
            breakWidth = w;
            breakIndex = i;
        }
        if (int64_t{w} + advance > width) {
            chars = haveBreak ? breakIndex : i;
            lineWidth = haveBreak ? breakWidth : w;
            next = haveBreak ? text + breakIndex + 1 : text + i;
            return;
        }
        w += advance;
    }
    chars = count;
    lineWidth = w;
    next = nullptr;
}
