#pragma once
// The lines of a laid-out page. A text line (tTextLine) holds segments left to right,
// a paragraph format and an optional list marker; the break lines are a 12-pixel gap
// (tParagraphBreak) and a horizontal rule (tRulerBreak).
//
// Virtual slots in order: 0 destructor, 1 mIsTextLine, 2 mIsBreak, 3 mSetListNumber,
// 4 mDraw, 5 mHitTest, 6 mFindAnchor, 7 mSetParagraphFormat, 8 mSetStyle.
#include "Vantor/Base/String/String.h"
#include "Vantor/UI/Core/Rect16.h"
#include "Vantor/UI/Html/HtmlLayout.h"

#include <cstdint>
#include <memory>
#include <vector>

class tDrawHTML;
class tHTMLSegment;
class tSurface;

class tHTMLLine {
public:
    static constexpr uint16_t kBreakHeight = 12;

    tHTMLLine() = default;
    tHTMLLine(const tHTMLLine&) = delete;
    tHTMLLine& operator=(const tHTMLLine&) = delete;
    virtual ~tHTMLLine() = default;

    virtual bool mIsTextLine() const { return false; }
    virtual bool mIsBreak() const { return true; }
    virtual void mSetListNumber(int16_t) {}
    // Draws with the line's top at position y; y moves down by the line's height.
    virtual void mDraw(tSurface* surface, tPoint16* position, const tRect16* clip, bool wholeLinesOnly) = 0;
    // The link number under a point in line coordinates, 0 none.
    virtual uint16_t mHitTest(tPoint16) const { return 0; }
    // 0 when a segment is the named anchor, -1 otherwise.
    virtual int mFindAnchor(const tString&) const { return -1; }
    virtual void mSetParagraphFormat(const tHTMLParaFormat*) {}
    virtual void mSetStyle(const tHTMLTextStyle*, uint16_t, const tString&) {}

    uint16_t fHeight = 0;
    uint16_t fWidth = 0;
};

class tTextLine : public tHTMLLine {
public:
    tTextLine(tDrawHTML* owner, uint16_t maxWidth);
    ~tTextLine() override;

    bool mIsTextLine() const override { return true; }
    bool mIsBreak() const override { return false; }
    void mSetListNumber(int16_t number) override { fListNumber = number; }
    void mDraw(tSurface* surface, tPoint16* position, const tRect16* clip, bool wholeLinesOnly) override;
    uint16_t mHitTest(tPoint16 point) const override;
    int mFindAnchor(const tString& name) const override;
    void mSetParagraphFormat(const tHTMLParaFormat* format) override { fFormat = *format; }
    // A change of style, link or anchor starts a new segment unless the last one is still
    // empty, which takes it.
    void mSetStyle(const tHTMLTextStyle* style, uint16_t linkId, const tString& anchorName) override;

    // The page width less both indents, never below 0.
    uint16_t mAvailableWidth() const;
    void mAppendSegment(tHTMLSegment* segment, const tHTMLTextStyle* style);
    void mUpdateMetrics(const tHTMLSegment* segment, const tHTMLTextStyle* style);
    void mRecalc();
    // A new empty line of the same owner, width and format, not yet in the page.
    tTextLine* mSplitOff() const;
    void mAddChar(char16_t c, const tHTMLTextStyle& style);

    // The offset of the content from the line's left: indent plus alignment.
    int32_t mContentLeft() const;

    tDrawHTML* fOwner;
    std::vector<std::unique_ptr<tHTMLSegment>> fSegments;
    uint16_t fAscent = 0;
    uint16_t fMaxWidth;
    tHTMLParaFormat fFormat;
    tHTMLTextStyle fFirstStyle;
    int16_t fListNumber = 0;
};

class tParagraphBreak : public tHTMLLine {
public:
    tParagraphBreak() { fHeight = kBreakHeight; }
    void mDraw(tSurface* surface, tPoint16* position, const tRect16* clip, bool wholeLinesOnly) override;
};

class tRulerBreak : public tHTMLLine {
public:
    explicit tRulerBreak(uint16_t width)
    {
        fHeight = kBreakHeight;
        fWidth = width;
    }
    void mDraw(tSurface* surface, tPoint16* position, const tRect16* clip, bool wholeLinesOnly) override;
};
