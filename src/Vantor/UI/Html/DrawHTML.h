#pragma once
// tDrawHTML: a laid-out HTML page, a list of lines top to bottom, each a list of text and
// image segments, and the page's link table (links numbered from 1 in the order begun).
// The parser builds it one character or tag at a time and lines break as they fill;
// there is no separate layout pass. Page coordinates start at the page's top-left; the
// page is as tall as the sum of its line heights.
//
// Until the first line exists (a forced mNewLine, the parser's "body" tag) only the page
// rectangle, the colours, the getters, drawing, hit testing, anchors and the height may
// be used; from then on the last line is always a text line with at least one segment.
//
// Indents are kept as 8-bit values but follow an unclamped nesting sum, so deep nesting
// of lists and quotes neither wraps them nor drives a line's available width below 0.
#include "Vantor/Base/String/String.h"
#include "Vantor/UI/Html/HtmlLayout.h"

#include <cstdint>
#include <memory>
#include <vector>

class tHTMLLine;
class tTextLine;
class tSurface;

struct tHTMLLink {
    tString fHref;
    tString fBrowserSpec;
    uint8_t fIsAnnotation = 0;
};

class tDrawHTML : public tHTMLLayoutSink {
public:
    static constexpr int32_t kQuoteIndent = 20;
    static constexpr int32_t kListIndent = 50;

    tDrawHTML();
    tDrawHTML(const tDrawHTML&) = delete;
    tDrawHTML& operator=(const tDrawHTML&) = delete;
    ~tDrawHTML() override;

    // What the parser drives.
    void mAddChar(char16_t c) override;
    void mNewLine(bool forced) override;
    void mParagraphBreak() override;
    void mAddRuler() override;
    void mBeginBlockQuote() override;
    void mEndBlockQuote() override;
    void mBeginOrderedList() override;
    void mEndOrderedList() override;
    void mBeginUnorderedList() override;
    void mEndUnorderedList() override;
    void mListItem() override;
    void mAddImage(const tString& source, uint16_t align, const tDir& folder) override;
    void mBeginLink(const tString& href, const tString& browserSpec, bool annotation) override;
    void mEndLink() override;
    void mSetAnchorName(const tString& name) override;
    void mSetStyle(const tHTMLTextStyle* style) override;
    void mSetParagraphFormat(const tHTMLParaFormat* format, bool forced) override;
    const tHTMLParaFormat& mGetFormat() const override { return fFormat; }
    void mSetPageRect(const tRect16& rect) override;
    void mSetBackgroundColor(uint32_t colour) override;
    void mSetLinkColor(uint32_t colour) override;
    void mSetTextColor(uint32_t colour) override;
    uint32_t mGetLinkColor() const override { return fLinkColor; }
    uint32_t mGetTextColor() const override { return fTextColor; }

    // What the browser asks.
    void mDraw(tSurface* surface, tPoint16 origin, const tRect16* clip, bool wholeLinesOnly);
    const tHTMLLink* mFindLinkAt(tPoint16 point) const;
    int mFindAnchorY(const tString& name) const;
    int16_t mGetHeight() const;

    bool mNeedsBreak() const;
    const tHTMLTextStyle& mGetStyle() const { return fStyle; }
    uint16_t mGetLinkId() const { return fLinkId; }
    uint32_t mGetBackgroundColor() const { return fBackgroundColor; }
    const tRect16& mGetPageRect() const { return fPageRect; }
    const std::vector<std::unique_ptr<tHTMLLine>>& mGetLines() const { return fLines; }
    const std::vector<tHTMLLink>& mGetLinks() const { return fLinks; }

private:
    tTextLine* mLastLine() const;
    void mAddTextLine();
    // A paragraph break, then the left indent moves by delta and the list state is set.
    void mBeginBlock(int32_t delta);
    void mEndBlock();

    std::vector<std::unique_ptr<tHTMLLine>> fLines;
    tRect16 fPageRect;
    std::vector<tHTMLLink> fLinks;
    uint16_t fLinkId = 0;
    tHTMLParaFormat fFormat;
    tHTMLTextStyle fStyle;
    int16_t fListKind = 0;
    int16_t fNextNumber = 0;
    uint32_t fLinkColor;
    uint32_t fTextColor;
    uint32_t fBackgroundColor = 0;
    // The left indent the nesting asks for, before it is limited to 0-255.
    int32_t fIndentSum = 0;
};
