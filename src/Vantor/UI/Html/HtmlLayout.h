#pragma once
// What the HTML parser drives: the style and paragraph-format records, the operations of
// the page layout the parser feeds one character or tag at a time, and the browser view
// a page is shown in. The page layout and the browser view implement these.
#include "Vantor/Base/FileSys/Handles.h"
#include "Vantor/Base/String/String.h"
#include "Vantor/UI/Core/Rect16.h"

#include <cstdint>

// fFontKey: size bits 0-7, face 8-15, style 16-23 (0x10000 plain, 0x20000 italic,
// 0x40000 bold), bit 31 underline. Colour words: bit 31 set is a direct 15-bit RGB value,
// clear a palette index in the low byte; fBackground 0 is no background.
struct tHTMLTextStyle {
    static constexpr uint32_t kUnderline = 0x80000000u;

    uint32_t fFontKey = 0;
    uint32_t fColor = 0;
    uint32_t fBackground = 0;

    bool operator==(const tHTMLTextStyle&) const = default;
};

// fAlign: 0 left, 1 centre, 2 right. Indents are 8-bit pixel counts.
struct tHTMLParaFormat {
    uint8_t fAlign = 0;
    uint8_t fLeftIndent = 0;
    uint8_t fRightIndent = 0;

    bool operator==(const tHTMLParaFormat&) const = default;
};

// The colour word of a direct colour: (r << 10) | (g << 5) | b of the low bytes, bit 31 set.
inline uint32_t UIColorFromRGB(uint32_t r, uint32_t g, uint32_t b)
{
    return 0x80000000u | ((r & 0xFFu) << 10) | ((g & 0xFFu) << 5) | (b & 0xFFu);
}

class tHTMLLayoutSink {
public:
    virtual ~tHTMLLayoutSink() = default;

    virtual void mAddChar(char16_t c) = 0;
    virtual void mNewLine(bool forced) = 0;
    virtual void mParagraphBreak() = 0;
    virtual void mAddRuler() = 0;
    virtual void mBeginBlockQuote() = 0;
    virtual void mEndBlockQuote() = 0;
    virtual void mBeginOrderedList() = 0;
    virtual void mEndOrderedList() = 0;
    virtual void mBeginUnorderedList() = 0;
    virtual void mEndUnorderedList() = 0;
    virtual void mListItem() = 0;
    virtual void mAddImage(const tString& source, uint16_t align, const tDir& folder) = 0;
    virtual void mBeginLink(const tString& href, const tString& browserSpec, bool annotation) = 0;
    virtual void mEndLink() = 0;
    virtual void mSetAnchorName(const tString& name) = 0;
    virtual void mSetStyle(const tHTMLTextStyle* style) = 0;
    virtual void mSetParagraphFormat(const tHTMLParaFormat* format, bool forced) = 0;
    virtual const tHTMLParaFormat& mGetFormat() const = 0;
    virtual void mSetPageRect(const tRect16& rect) = 0;
    // Colour numbers N (0xRRGGBB) become UIColorFromRGB(N >> 16, N >> 8, N).
    virtual void mSetBackgroundColor(uint32_t colour) = 0;
    virtual void mSetLinkColor(uint32_t colour) = 0;
    virtual void mSetTextColor(uint32_t colour) = 0;
    virtual uint32_t mGetLinkColor() const = 0;
    virtual uint32_t mGetTextColor() const = 0;
};

// What the parser needs of the browser view a page is shown in.
class tHTMLBrowserTarget {
public:
    virtual ~tHTMLBrowserTarget() = default;

    // The page source becomes the whole text being parsed.
    virtual void mSetText(const char16_t* text) = 0;
    virtual tRect16 mGetBounds() const = 0;
};
