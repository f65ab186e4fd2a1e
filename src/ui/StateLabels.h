#pragma once
// The text labels of buttons, one per state, drawn over the button's sprite in a
// bitmap font: a label keeps its font, the offsets and the text after its layout codes
// (LabelCodes.h), its colour and alignment. A set is made from the variants of a UI
// string-table entry or from one text. DrawFontText draws a bitmap font's text into a
// UI surface.
// Main thread only.
#include "Vantor/Base/String/String.h"
#include "Vantor/UI/Core/Rect16.h"

#include <cstdint>
#include <vector>

class tBitmapFont;
class tSurface;

class tStateLabel {
public:
    tStateLabel() = default;
    ~tStateLabel();
    tStateLabel(tStateLabel&& other) noexcept;
    tStateLabel& operator=(tStateLabel&& other) noexcept;
    tStateLabel(const tStateLabel&) = delete;
    tStateLabel& operator=(const tStateLabel&) = delete;

    // The font word's high byte is the alignment code (2, 3, 4 give 1, 2, 3; others 0),
    // its low byte the font size.
    void mSetFromText(const tString& text, uint16_t colour, uint32_t fontWord);

    tBitmapFont* mGetFont() const { return fFont; }
    int32_t mGetX() const { return fX; }
    int32_t mGetY() const { return fY; }
    uint16_t mGetColour() const { return fColour; }
    const tString& mGetText() const { return fText; }
    int32_t mGetAlignment() const { return fAlignment; }

private:
    tBitmapFont* fFont = nullptr;
    int32_t fX = 0;
    int32_t fY = 0;
    uint16_t fColour = 0;
    tString fText;
    int32_t fAlignment = 0;
};

class tStateLabelSet {
public:
    // At most maximum labels from the entry's variants; none for a missing entry.
    void mCreateFromTable(uint16_t colour, uint32_t fontWord, const tString& entry, int32_t maximum);
    void mCreateSingle(uint16_t colour, uint32_t fontWord, const tString& text);
    void mReset() { fLabels.clear(); }
    // Draws label index (clamped into the set) centred on the object's height, clipped
    // to the clip and the object's rectangle.
    void mDrawLabel(tSurface* surface, const tRect16& clip, const tRect16& object, int32_t index) const;

    // The label drawn for an index: below 0 the first, at or past the count the last.
    int32_t mLabelIndex(int32_t index) const { return index < 0 ? 0 : (index >= mCount() ? mCount() - 1 : index); }
    int32_t mCount() const { return static_cast<int32_t>(fLabels.size()); }
    const tStateLabel& mLabel(int32_t index) const { return fLabels[static_cast<size_t>(index)]; }
    // The label's top: object top + (object height - line height + 1) / 2 + y offset.
    static int32_t LabelTop(const tRect16& object, int32_t lineHeight, int32_t yOffset);

private:
    std::vector<tStateLabel> fLabels;
};

// Draws one line of the text at (x, y) over the width, aligned 0 left, 1 centre, 2 right
// (3 as left), in the colour where a glyph pixel covers half or more, clipped to the
// clip and the surface.
void DrawFontText(tSurface* surface, tBitmapFont* font, int32_t x, int32_t y, int32_t width, uint16_t colour,
                  int32_t alignment, const tString& text, const tRect16& clip);
// The alignment of a font word: code 2, 3, 4 in its high byte give 1, 2, 3, any other 0.
int32_t AlignmentOfFontWord(uint32_t fontWord);
