/*
 * Turns label texts with layout codes into ready-to-draw labels and draws them glyph by glyph into
 * a 16-bit surface. A label set fills its labels through mSetFromText, which splits the text and
 * takes a font; mDrawLabel picks one, works out its place and hands it to DrawFontText. Each label
 * holds its own font reference and gives it back when it is refilled, moved over or destroyed.
 */
#include "ui/StateLabels.h"

#include "Vantor/UI/Surface/Surface.h"
#include "Vantor/UI/Text/BitmapFont.h"
#include "ui/LabelCodes.h"
#include "ui/UIFont.h"
#include "ui/UIStageStrings.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <utility>

// For example, 0x030C has code 3, which gives alignment 2, and leaves 12 as the size.
int32_t AlignmentOfFontWord(uint32_t fontWord)
{
    const uint32_t code = (fontWord >> 8) & 0xFF;
    return code >= 2 && code <= 4 ? static_cast<int32_t>(code) - 1 : 0;
}

tStateLabel::~tStateLabel()
{
    ReleaseUIFont(fFont);
}

// The members start at their defaults, so the assignment finds a null font here and not an
// indeterminate pointer.
tStateLabel::tStateLabel(tStateLabel&& other) noexcept
{
    *this = std::move(other);
}

tStateLabel& tStateLabel::operator=(tStateLabel&& other) noexcept
{
    if (this != &other) {
        ReleaseUIFont(fFont);
        // Taking the font out of the other label leaves it null there, so one reference is not
        // released twice. The self-check above keeps a label from releasing the font it is about
        // to keep.
        fFont = std::exchange(other.fFont, nullptr);
        fX = other.fX;
        fY = other.fY;
        fColour = other.fColour;
        fText = other.fText;
        fAlignment = other.fAlignment;
    }
    return *this;
}

void tStateLabel::mSetFromText(const tString& text, uint16_t colour, uint32_t fontWord)
{
    fAlignment = AlignmentOfFontWord(fontWord);
    const tLabelCodes codes = ParseLabelCodes(text.mGetData(), text.mLength());
    fX = codes.fX;
    fY = codes.fY;
    // The parser gives the start and length of the visible text; a text of codes alone leaves an
    // empty label.
    fText = codes.fTextLength > 0 ? tString(text.mGetData() + codes.fTextStart, codes.fTextLength) : tString();
    fColour = colour;
    ReleaseUIFont(fFont);
    fFont =
        FindUIFont(codes.fFontName.empty() ? nullptr : codes.fFontName.c_str(), static_cast<int32_t>(fontWord & 0xFF));
}

void tStateLabelSet::mCreateFromTable(uint16_t colour, uint32_t fontWord, const tString& entry, int32_t maximum)
{
    // The old labels go first, so a missing entry or a failed allocation leaves an empty set and
    // not stale labels.
    mReset();
    const int32_t count = std::min(UIStageVariantCount(entry), maximum);
    if (count <= 0)
        return;
    try {
        fLabels.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        std::fputs("Out of memory.\n", stderr);
        mReset();
        return;
    }
    for (int32_t i = 0; i < count; ++i)
        fLabels[static_cast<size_t>(i)].mSetFromText(UIStageVariant(entry, i), colour, fontWord);
}

void tStateLabelSet::mCreateSingle(uint16_t colour, uint32_t fontWord, const tString& text)
{
    mReset();
    fLabels.emplace_back();
    fLabels.back().mSetFromText(text, colour, fontWord);
}

int32_t tStateLabelSet::LabelTop(const tRect16& object, int32_t lineHeight, int32_t yOffset)
{
    // With top 10, bottom 40, line height 12 and no offset this is 10 + (19 >> 1) = 19. The added
    // 1 rounds an odd remainder down the screen.
    return object.fTop + ((object.fBottom - object.fTop - lineHeight + 1) >> 1) + yOffset;
}

void tStateLabelSet::mDrawLabel(tSurface* surface, const tRect16& clip, const tRect16& object, int32_t index) const
{
    // The empty check must precede mLabelIndex, which would give -1 for index 0 in an empty set.
    if (fLabels.empty() || surface == nullptr)
        return;
    const tRect16 area = IntersectRect16(object, clip);
    if (Rect16Empty(area))
        return;
    // In a set of three labels, index 5 draws label 2 and index -1 draws label 0.
    const tStateLabel& label = fLabels[static_cast<size_t>(mLabelIndex(index))];
    if (label.mGetFont() == nullptr)
        return;
    const int32_t top = LabelTop(object, label.mGetFont()->mGetLineHeight(), label.mGetY());
    DrawFontText(surface, label.mGetFont(), object.fLeft + label.mGetX(), top, Rect16Width(object), label.mGetColour(),
                 label.mGetAlignment(), label.mGetText(), area);
}

void DrawFontText(tSurface* surface, tBitmapFont* font, int32_t x, int32_t y, int32_t width, uint16_t colour,
                  int32_t alignment, const tString& text, const tRect16& clip)
{
    if (surface == nullptr || font == nullptr || surface->mGetPixels() == nullptr || text.mLength() == 0)
        return;
    // Clipping to the surface as well keeps the pixel writes below inside it, whatever clip the
    // caller gives.
    const tRect16 area = IntersectRect16(clip, surface->mGetRect());
    if (Rect16Empty(area))
        return;
    const char16_t* chars = text.mGetData();
    const int32_t count = text.mLength();
    const int32_t textWidth = font->mGetTextWidth(chars, count);
    int32_t penX = x;
    // In a width of 100, a text 40 wide starts 30 in when centred and 60 in when right-aligned. A
    // text wider than the width gets a negative shift and runs out to the left, where the clip
    // cuts it.
    if (alignment == 1)
        penX += (width - textWidth) / 2;
    else if (alignment == 2)
        penX += width - textWidth;
    for (int32_t i = 0; i < count; ++i) {
        const tBitmapGlyph* glyph = font->mGetGlyph(chars[i]);
        // A character without a glyph takes no room, while a glyph without pixels still moves the
        // pen by its advance.
        if (glyph == nullptr)
            continue;
        if (glyph->fPixels != nullptr) {
            const int32_t left = penX + glyph->fOffsetX;
            const int32_t top = y + glyph->fOffsetY;
            for (int32_t row = 0; row < glyph->fHeight; ++row) {
                const int32_t py = top + row;
                // The right and bottom edges are exclusive. Rows are tested before mRow is called,
                // so no row outside the area is asked for.
                if (py < area.fTop || py >= area.fBottom)
                    continue;
                uint16_t* line = surface->mRow(py);
                for (int32_t column = 0; column < glyph->fWidth; ++column) {
                    const int32_t px = left + column;
                    if (px < area.fLeft || px >= area.fRight)
                        continue;
                    // Coverage is cut at 128 with no blending: a pixel is either the full colour
                    // or left as it was.
                    if (glyph->fPixels[static_cast<size_t>(row * glyph->fWidth + column)] >= 128)
                        line[px] = colour;
                }
            }
        }
        penX += glyph->fAdvance;
    }
}
