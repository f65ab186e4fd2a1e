// The layout and glyph drawing of cast fonts (CastFont.h).
#include "Vantor/Base/Debug/Say.h"
#include "Vantor/UI/Core/UITrace.h"
#include "Vantor/UI/Text/CastFont.h"
#include "platform/LittleEndian.h"

#include <algorithm>
#include <cstddef>

namespace {

// Offsets of the per-code tables: advances and bearings take one byte per code, and the column
// table takes two.
constexpr uint32_t kAdvances = 32;
constexpr uint32_t kBearings = 288;
constexpr uint32_t kColumns = 544;

// Reads a font file in place, without copying, so the bytes must outlive the view. Nothing is
// range-checked here; the file has to be complete before a view is laid over it.
struct tFontView {
    const uint8_t* fFont;

    uint32_t mField(uint32_t offset) const { return nPlatform::GetLittleEndian<uint32_t>(fFont + offset); }
    uint32_t mBytesPerRow() const { return mField(16); }
    int32_t mGlyphHeight() const { return static_cast<int32_t>(mField(20)); }
    int32_t mAscent() const { return static_cast<int32_t>(mField(24)); }
    int32_t mLineSpacing() const { return static_cast<int32_t>(mField(28)); }
    int32_t mAdvance(uint8_t c) const { return fFont[kAdvances + c]; }
    // Bearings are signed: a stored 0xFF is -1 and starts the glyph one column left of the pen.
    int32_t mBearing(uint8_t c) const { return static_cast<int8_t>(fFont[kBearings + c]); }
    int32_t mColumn(uint32_t index) const { return nPlatform::GetLittleEndian<uint16_t>(fFont + kColumns + 2 * index); }
    // All glyphs share one wide bitmap of one bit per pixel, so column counts from the left of the
    // whole bitmap. The leftmost pixel is the high bit: column 10 is byte 1, mask 0x20.
    bool mInk(int32_t column, int32_t row) const
    {
        const uint8_t* bits = fFont + kCastFontHeaderSize + static_cast<size_t>(row) * mBytesPerRow();
        return (bits[column / 8] & (0x80 >> (column % 8))) != 0;
    }
};

bool IsBlank(char c)
{
    // Without the cast, codes from 128 up would be negative where char is signed and would count
    // as blanks.
    return static_cast<uint8_t>(c) < 33;
}

// One line from start: [start, end) holds its characters; next is where the following
// line starts, null when the text ends with this line.
struct tLine {
    const char* fEnd;
    const char* fNext;
};

// Adds up advances until the next one would pass the wrap width, then goes back to just after the
// last blank that fitted. Without such a blank the word is cut before the overflowing character.
tLine BreakLine(const tFontView& font, const char* start, uint32_t wrapWidth)
{
    int64_t width = 0;
    const char* afterBlank = nullptr;
    for (const char* c = start;; ++c) {
        if (*c == 0)
            return {c, nullptr};
        // The line feed belongs to neither line. When it is the last character, the next line
        // starts at the terminator and the caller's loop ends without another line.
        if (*c == '\n')
            return {c, c + 1};
        const int32_t advance = font.mAdvance(static_cast<uint8_t>(*c));
        if (width + advance > int64_t{wrapWidth}) {
            if (afterBlank != nullptr)
                return {afterBlank, afterBlank};
            // At least one character per line, so that a glyph wider than the wrap
            // width cannot stop the text from advancing.
            const char* end = c == start ? c + 1 : c;
            return {end, *end == 0 ? nullptr : end};
        }
        width += advance;
        if (IsBlank(*c))
            afterBlank = c + 1;
    }
}

}  // namespace

// Breaks the text line by line, places each line by the alignment and steps the pen through it.
// With draw false the same walk runs but no glyph is drawn.
void LayoutCastText(bool draw, tCastTextBlock& block)
{
    const tFontView font{GetCastFont(block.fFontWord)};
    const uint32_t alignment = block.fFontWord >> 24;
    const auto wrap = static_cast<int64_t>(block.fWrapWidth);
    // fY is the top of the first line; DrawCastGlyph takes the ascent off again to find the
    // glyph's top row.
    int32_t baseline = block.fY + font.mAscent();
    for (const char* start = block.fText; start != nullptr && *start != 0;) {
        const tLine line = BreakLine(font, start, block.fWrapWidth);
        const char* end = line.fEnd;
        // The blank the line was broken after must not count towards the width or take a share of
        // the slack. Only one is dropped, so further trailing blanks still count.
        if (end > start && IsBlank(end[-1]))
            --end;
        int32_t width = 0;
        int32_t spaces = 0;
        for (const char* c = start; c < end; ++c) {
            width += font.mAdvance(static_cast<uint8_t>(*c));
            spaces += IsBlank(*c) ? 1 : 0;
        }
        int32_t pen = block.fX;
        int32_t slack = 0;
        switch (alignment) {
        case 1:
            break;
        case 2:
            // A single glyph wider than the wrap width makes the difference negative and moves the
            // pen left of fX.
            pen = block.fX + static_cast<int32_t>((wrap - width) / 2);
            break;
        case 3:
            pen = block.fX + static_cast<int32_t>(wrap - width);
            break;
        case 4:
            // The text's last line is not stretched. A line ended by a line feed has a successor
            // unless the text stops there, so it is stretched like a wrapped one.
            if (line.fNext != nullptr)
                slack = static_cast<int32_t>(std::max<int64_t>(0, wrap - width));
            else
                spaces = 0;
            break;
        default:
            UITrace().mPrintf("?");
            break;
        }
        if (alignment != 4)
            spaces = 0;
        for (const char* c = start; c < end; ++c) {
            if (draw)
                DrawCastGlyph(*c, pen, baseline, block, font.fFont);
            pen += font.mAdvance(static_cast<uint8_t>(*c));
            if (spaces > 0 && IsBlank(*c)) {
                // Shares the slack in whole pixels, rounding to nearest, and takes each share off
                // before the next. Ten pixels over three spaces give 3, 4 and 3; the last space
                // receives all that remains, so the line ends exactly at the wrap width.
                const int32_t extra = (spaces / 2 + slack) / spaces;
                slack -= extra;
                pen += extra;
                --spaces;
            }
        }
        if (line.fNext != nullptr)
            baseline += font.mLineSpacing();
        start = line.fNext;
    }
}

// Draws one glyph with the pen at x and the baseline at y. The advance is returned even when
// nothing is drawn.
int32_t DrawCastGlyph(char c, int32_t x, int32_t y, tCastTextBlock& block, const uint8_t* fontFile)
{
    const tFontView font{fontFile};
    const auto code = static_cast<uint8_t>(c);
    const int32_t advance = font.mAdvance(code);
    if (block.fPixels == nullptr)
        return advance;
    const int32_t first = font.mColumn(code);
    // The cap on the row size keeps the product by 8 within a signed 32-bit value.
    const int32_t rowBits = static_cast<int32_t>(std::min<uint32_t>(font.mBytesPerRow(), 0x1000000) * 8);
    // A glyph ends where the next code's begins, so code 255 needs a 257th table entry. The row
    // width bounds the end, so no bit is taken from the following row.
    const int32_t last = std::min(font.mColumn(code + 1u), rowBits);
    const int32_t left = x + font.mBearing(code);
    const int32_t top = y - font.mAscent();
    // The clip, limited to the buffer so that no pixel outside it is written.
    int32_t clipLeft = 0, clipTop = 0;
    // The pitch is in bytes and a pixel takes two, so a pitch of 128 gives 64 columns.
    int32_t clipRight = static_cast<int32_t>(block.fPitch / 2);
    int32_t clipBottom = static_cast<int32_t>(std::min<uint32_t>(block.fHeight, 0x7FFFFFFF));
    if (block.fClip != nullptr) {
        clipLeft = std::max<int32_t>(clipLeft, block.fClip->fLeft);
        clipTop = std::max<int32_t>(clipTop, block.fClip->fTop);
        clipRight = std::min<int32_t>(clipRight, block.fClip->fRight);
        clipBottom = std::min<int32_t>(clipBottom, block.fClip->fBottom);
    }
    const int32_t width = last - first;
    const int32_t height = font.mGlyphHeight();
    // A glyph without columns, such as a space, leaves here too.
    if (width <= 0 || height <= 0 || left >= clipRight || top >= clipBottom || left + width <= clipLeft ||
        top + height <= clipTop)
        return advance;
    const auto pixel = static_cast<uint16_t>(block.fColour);
    // Starts at the first visible row: a glyph top at -2 with the clip at 0 begins with row 2.
    for (int32_t row = std::max(0, clipTop - top); row < height && top + row < clipBottom; ++row) {
        const int32_t py = top + row;
        // Clipping works on top-down rows; only the address is turned over. In a bottom-up buffer
        // 8 high, row 1 is stored as row 6.
        const int32_t bufferRow = block.fBottomUp != 0 ? static_cast<int32_t>(block.fHeight) - 1 - py : py;
        auto* line = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(block.fPixels) +
                                                 static_cast<ptrdiff_t>(bufferRow) * block.fPitch);
        for (int32_t column = std::max(0, clipLeft - left); column < width && left + column < clipRight; ++column) {
            // Only ink is written, so the background shows through the gaps of the glyph.
            if (font.mInk(first + column, row))
                line[left + column] = pixel;
        }
    }
    return advance;
}
