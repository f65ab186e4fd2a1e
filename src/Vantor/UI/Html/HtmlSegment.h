#pragma once
// The pieces of a laid-out page line: runs of text in one style (tTextSegment) and
// inline images (tImageSegment). A segment knows its size and the distance from its top
// to the line's baseline; it may belong to a link (1-based number, 0 none) and may be
// the target of a named anchor.
//
// Virtual slots in order: 0 destructor, 1 mSetStyle, 2 mDraw, 3 mIsText.
#include "Vantor/Base/FileSys/Handles.h"
#include "Vantor/Base/String/String.h"
#include "Vantor/UI/Core/Rect16.h"
#include "Vantor/UI/Html/HtmlLayout.h"

#include <algorithm>
#include <cstdint>

class tSurface;

namespace nHtmlText {
// The text helpers' left alignment code.
inline constexpr uint32_t kAlignLeft = 0x1000000u;
// A coordinate or size held in 16 bits: clamped to 0 to 65535.
inline uint16_t Clamp16(int32_t value)
{
    return static_cast<uint16_t>(std::clamp(value, 0, 0xFFFF));
}
}  // namespace nHtmlText

class tHTMLSegment {
public:
    tHTMLSegment() = default;
    tHTMLSegment(const tHTMLSegment&) = delete;
    tHTMLSegment& operator=(const tHTMLSegment&) = delete;
    virtual ~tHTMLSegment() = default;

    // The base keeps the link number only.
    virtual void mSetStyle(const tHTMLTextStyle* style, uint16_t linkId) { (void)style, fLinkId = linkId; }
    // Draws with its left at position x and the baseline at position y; moves x on by
    // the width.
    virtual void mDraw(tSurface* surface, tPoint16* position, const tRect16* clip) = 0;
    virtual bool mIsText() const { return false; }

    uint16_t fLinkId = 0;
    tString fAnchorName;
    uint16_t fWidth = 0;
    uint16_t fHeight = 0;
    uint16_t fAscent = 0;
};

class tTextSegment : public tHTMLSegment {
public:
    tTextSegment();
    ~tTextSegment() override = default;

    // Style and link; height and ascent become the style font's.
    void mSetStyle(const tHTMLTextStyle* style, uint16_t linkId) override;
    void mDraw(tSurface* surface, tPoint16* position, const tRect16* clip) override;
    bool mIsText() const override { return true; }

    // Appends c, growing the width by its width in the style's font.
    void mAppendChar(char16_t c, const tHTMLTextStyle& style);
    // Cuts the text at its last space, which is dropped: the tail (style and link, no
    // anchor) is returned, null without a space. Both widths are measured again.
    tTextSegment* mSplitAtLastSpace();
    void mMeasure();

    tHTMLTextStyle fStyle;
    tString fText;
};

class tImageSegment : public tHTMLSegment {
public:
    static constexpr uint32_t kSprite = 1;
    static constexpr uint32_t kJpeg = 2;

    // Kind 1 takes the cast sprite named by the source's base name; a name that is no
    // cast sprite (or a sprite that cannot be read) gives an empty image.
    tImageSegment(const tString& source, uint16_t align, uint32_t kind, const tDir& folder);
    // Gives a locked sprite back.
    ~tImageSegment() override;

    void mDraw(tSurface* surface, tPoint16* position, const tRect16* clip) override;

    tString fSource;
    uint32_t fKind = 0;
    uint32_t fSpriteId = 0;
    const void* fImage = nullptr;
    uint16_t fAlign = 0;
};

// By the source's extension (any case): "SPR" a cast sprite, "JPG" or "JPEG" an empty
// JPEG image; null for any other or no extension, and for a sprite name that is a cast
// member of another kind.
tImageSegment* CreateImageSegment(const tString& source, uint16_t align, const tDir& folder);
