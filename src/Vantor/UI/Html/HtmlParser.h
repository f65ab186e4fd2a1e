#pragma once
// tHtmlParser: the one-pass parser of the page HTML subset. It scans a 0-terminated text
// once, keeps the current style, alignment and link state and drives a page layout
// (HtmlLayout.h) through its operations; it also settles the browser view the page is
// shown in (the caller's, or the one a "browser" tag in the head names).
//
// A page shows text only after a "/head" tag followed by a "body" tag. Markup errors
// degrade quietly: unknown tags and attributes are skipped, closing tags on empty stacks
// do nothing, an unquoted value where a quoted one is expected is lost together with the
// rest of the tag. No step reads past the terminating 0.
#include "Vantor/Base/FileSys/Handles.h"
#include "Vantor/Base/String/String.h"
#include "Vantor/UI/Html/HtmlLayout.h"
#include "Vantor/UI/Html/HtmlParserBase.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// fKind: 1 size (fOld the old level 1-7), 2 face (fOld the whole old key), 4 colour
// (fOld the old colour word).
struct tHTMLFontChange {
    uint8_t fKind = 0;
    uint32_t fOld = 0;
};

// Finds the browser a spec ("group" or "group.object") names, or null.
using tHTMLBrowserFinder = std::function<tHTMLBrowserTarget*(const tString& spec)>;

class tHtmlParser : public tHtmlParserBase {
public:
    tHtmlParser();
    void mPutChar(char16_t c) override;
    ~tHtmlParser() override = default;

    void mSetTarget(const tString& browserSpec, tHTMLBrowserTarget* browser, const tDir& folder);
    void mSetBrowserFinder(tHTMLBrowserFinder finder) { fFinder = std::move(finder); }
    // Scans the text into the given new layout and hands it back.
    std::unique_ptr<tHTMLLayoutSink> mParse(const char16_t* text, std::unique_ptr<tHTMLLayoutSink> layout);

    tHTMLBrowserTarget* mGetBrowser() const { return fBrowser; }
    const tString& mGetBrowserSpec() const { return fBrowserSpec; }

private:
    enum class tSizeMode { kAbsolute, kUp, kDown };

    char16_t mCur() const { return *fPos; }
    void mStep()
    {
        if (*fPos != 0)
            ++fPos;
    }
    void mSkipWhite();
    void mPutEntity();
    tString mReadName();
    bool mReadAttributeName(tString& name);
    bool mExpectEquals();
    tString mReadQuotedValue();
    tString mReadValue();
    void mSkipValue();
    uint32_t mReadColor();
    uint8_t mReadAlign();
    // Reads a block tag's attributes and pushes its align (the current one without it);
    // the next text starts a word.
    void mPushAlignAttribute();
    void mSkipToTagEnd();

    void mHandleTag();
    void mHandleHeadTag(const tString& name);
    void mHandleBody();
    void mHandleBodyTag(const tString& name);
    void mHandleHeading();
    void mHandleParagraph();
    void mHandleFont();
    void mHandleImage();
    void mHandleAnchor();
    void mHandleAnnotate();
    void mResolveBrowser();

    void mApply();
    void mSetLayoutAlign(uint8_t align);
    void mPushAlign(uint8_t align);
    void mPopAlign();
    void mStyleOn(uint16_t& depth, uint32_t bit);
    void mStyleOff(uint16_t& depth, uint32_t bit);
    void mUnderlineOn();
    void mUnderlineOff();
    void mPushFontSize(uint8_t n, tSizeMode mode);
    void mPushFontFace(const tString& name);
    void mPushFontColor(uint32_t colour);
    void mPopFont();

    uint8_t fInBody = 0;
    uint32_t fSection = 1;
    std::unique_ptr<tHTMLLayoutSink> fLayout;
    tString fBrowserSpec;
    tHTMLBrowserTarget* fBrowser = nullptr;
    tDir fFolder;
    tHTMLTextStyle fStyle;
    tHTMLParaFormat fFormat;
    char16_t fLastChar = 0;
    std::vector<tHTMLFontChange> fFontStack;
    std::vector<uint32_t> fAlignStack;
    std::vector<uint32_t> fLinkStack;
    uint16_t fBoldDepth = 0;
    uint16_t fItalicDepth = 0;
    uint16_t fUnderlineDepth = 0;
    tHTMLBrowserFinder fFinder;
};

// '#' is skipped; each further character adds a hex digit ('0'-'9', 'A'-'F', 'a'-'f';
// any other character counts as its code minus 55).
uint32_t ParseHTMLColor(const char* text);
// Levels 1-7 are 8, 9, 10, 12, 14, 20, 28 points; level 0 gives 8, levels above 7 give 28.
int32_t HTMLFontSizeOfLevel(int32_t level);
// The first level whose point size is at least the size, else 7.
int32_t HTMLFontLevelOfSize(int32_t size);
