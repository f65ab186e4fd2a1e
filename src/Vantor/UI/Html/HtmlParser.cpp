/*
 * Reads page source from front to back in one pass and turns it into calls on a page layout, one
 * for each character or formatting step. mParse sends tags to mHandleTag, entities to mPutEntity
 * and other characters to mPutChar. fSection decides which tags count: head tags up to the closing
 * head tag, then just the body tag, then body tags. Nested formatting is kept in depth counters
 * and stacks, so that a closing tag can bring back what was in force before. Tag handlers may stop
 * anywhere inside their tag, because mHandleTag then skips to its end.
 */
#include "Vantor/UI/Html/HtmlParser.h"

#include "Vantor/Base/Debug/Say.h"
#include "Vantor/UI/Core/UITrace.h"
#include "Vantor/UI/Html/HtmlEntities.h"
#include "Vantor/UI/Text/UniFont.h"

#include <algorithm>
#include <array>

namespace {

constexpr char16_t kQuote = u'"';
constexpr char16_t kSpace = u' ';
constexpr uint32_t kPlain = 0x10000u;
constexpr uint32_t kItalic = 0x20000u;
constexpr uint32_t kBold = 0x40000u;
constexpr uint32_t kStyleBits = 0xFF0000u;
// Entity names longer than this are no entity.
constexpr int kMaxEntityName = 18;

// Pixel sizes indexed by font level. Levels 1 to 7 are the usable ones; entry 0 repeats the
// smallest size so that index 0 is valid.
constexpr std::array<int32_t, 8> kLevelSizes{8, 8, 9, 10, 12, 14, 20, 28};

bool IsWhite(char16_t c)
{
    // 0 is left out because it ends the text; counting it as white space would carry mSkipWhite
    // past the end.
    return c >= 1 && c <= 32;
}
bool IsLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

}  // namespace

// Reads hexadecimal digits with or without a leading '#', so "#FF8000" gives 0xFF8000. Null or
// empty text gives 0, and with more than eight digits just the low 32 bits remain.
uint32_t ParseHTMLColor(const char* text)
{
    if (text == nullptr)
        return 0;
    if (*text == '#')
        ++text;
    uint32_t value = 0;
    for (; *text != 0; ++text) {
        const auto c = static_cast<unsigned char>(*text);
        uint32_t digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else {
            // For capitals this gives the digit value, as 'A' is 65 and 65 - 55 = 10. No character
            // is rejected here.
            digit = static_cast<uint32_t>(c) - 55u;
        }
        value = value * 16u + digit;
    }
    return value;
}

int32_t HTMLFontSizeOfLevel(int32_t level)
{
    return kLevelSizes[static_cast<std::size_t>(std::clamp(level, 0, 7))];
}

// Finds the smallest level whose size is at least the given one: 10 gives level 3, 11 gives level
// 4 (size 12), and sizes above 28 give level 7.
int32_t HTMLFontLevelOfSize(int32_t size)
{
    for (int32_t level = 1; level <= 7; ++level) {
        if (kLevelSizes[static_cast<std::size_t>(level)] >= size)
            return level;
    }
    return 7;
}

tHtmlParser::tHtmlParser()
{
    // Size 10, face 1, plain style.
    fStyle.fFontKey = 0x1010A;
}

// Has to be called before mParse to take effect: the spec and the browser are used at the end of
// the head, and the folder goes along with each image.
void tHtmlParser::mSetTarget(const tString& browserSpec, tHTMLBrowserTarget* browser, const tDir& folder)
{
    fBrowserSpec = browserSpec;
    fBrowser = browser;
    fFolder = folder;
}

// The parser holds the layout while it runs and hands it back at the end. Null text is parsed as
// an empty page.
std::unique_ptr<tHTMLLayoutSink> tHtmlParser::mParse(const char16_t* text, std::unique_ptr<tHTMLLayoutSink> layout)
{
    static constexpr char16_t kEmpty[] = u"";
    mSetText(text != nullptr ? text : kEmpty);
    fInBody = 0;
    // Bit 0 means the head is being read and bit 1 that the body has begun. Until a body tag sets
    // fInBody, plain text is dropped.
    fSection = 1;
    fLayout = std::move(layout);
    while (mCur() != 0) {
        if (mCur() == u'<') {
            mHandleTag();
        } else if (mCur() == u'&') {
            mPutEntity();
        } else {
            mPutChar(mCur());
            ++fPos;
        }
    }
    return std::move(fLayout);
}

void tHtmlParser::mPutChar(char16_t c)
{
    if (fInBody == 0)
        return;
    // Line ends turn into spaces before the control codes are dropped, so they still part words.
    // With the repeat check below, "a", CR, LF, space, "b" comes out as "a b".
    if (c == 13 || c == 10)
        c = kSpace;
    if (c < 32)
        return;
    if (c == kSpace && fLastChar == kSpace)
        return;
    fLayout->mAddChar(c);
    // Block tags set fLastChar to a space themselves, which makes the check above swallow white
    // space at the start of a new block.
    fLastChar = c;
}

void tHtmlParser::mSkipWhite()
{
    while (IsWhite(mCur()))
        ++fPos;
}

// Reads a name up to its semicolon. If the text ends, a tag begins or the name grows too long
// first, or if the name is unknown, the ampersand is printed and the characters after it are read
// again as ordinary text.
void tHtmlParser::mPutEntity()
{
    const char16_t* name = fPos + 1;
    int length = 0;
    for (;; ++length) {
        const char16_t c = name[length];
        // Tested before the length limit, so a name of exactly 18 characters is still accepted.
        if (c == u';')
            break;
        if (c == 0 || c == u'<' || length == kMaxEntityName) {
            mPutChar(u'&');
            ++fPos;
            return;
        }
    }
    char16_t code = 0;
    if (name[0] == u'#') {
        // The digits start after the '#', hence length - 1: "&#233;" has a name of length 4 and
        // gives 233. The result still passes through mPutChar, so a code of 10 becomes a space.
        code = static_cast<char16_t>(tString(name + 1, length - 1).mToInt() & 0xFFFF);
    } else {
        code = HTMLEntityChar(tString(name, length));
        if (code == 0) {
            mPutChar(u'&');
            ++fPos;
            return;
        }
    }
    mPutChar(code);
    fPos = name + length + 1;
}

// Returns a lower-case name with an optional leading slash and stops at the first character that
// is no letter. "h1" therefore gives "h" and leaves the digit for mHandleHeading.
tString tHtmlParser::mReadName()
{
    tString name;
    if (mCur() == u'/') {
        name += u'/';
        ++fPos;
    }
    while (IsLetter(mCur())) {
        char16_t c = mCur();
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        name += c;
        ++fPos;
    }
    return name;
}

// Returns false at the tag's end, at the end of the text or at a character that cannot start a
// name. A true result has moved fPos forward, so the attribute loops cannot stand still.
bool tHtmlParser::mReadAttributeName(tString& name)
{
    mSkipWhite();
    if (mCur() == 0 || mCur() == u'>')
        return false;
    name = mReadName();
    return name.mLength() != 0;
}

bool tHtmlParser::mExpectEquals()
{
    const char16_t* start = fPos;
    mSkipWhite();
    if (mCur() != u'=') {
        // An attribute without a value leaves the position where it was, so the next attribute can
        // still be read.
        fPos = start;
        return false;
    }
    ++fPos;
    mSkipWhite();
    return true;
}

// Skips ahead to the opening quote and returns what follows up to the closing one. A '>' ends both
// searches, so a missing quote cannot swallow the page behind the tag; without an opening quote
// the result is empty.
tString tHtmlParser::mReadQuotedValue()
{
    while (mCur() != 0 && mCur() != kQuote && mCur() != u'>')
        ++fPos;
    if (mCur() != kQuote)
        return tString();
    ++fPos;
    const char16_t* start = fPos;
    while (mCur() != 0 && mCur() != kQuote && mCur() != u'>')
        ++fPos;
    tString value(start, static_cast<int32_t>(fPos - start));
    if (mCur() == kQuote)
        ++fPos;
    return value;
}

tString tHtmlParser::mReadValue()
{
    if (mCur() == kQuote)
        return mReadQuotedValue();
    return mReadName();
}

void tHtmlParser::mSkipValue()
{
    mSkipWhite();
    if (mCur() != u'=')
        return;
    ++fPos;
    mSkipWhite();
    if (mCur() == kQuote) {
        ++fPos;
        // Inside the quotes a '>' is part of the skipped value and does not end the tag.
        while (mCur() != 0 && mCur() != kQuote)
            ++fPos;
        mStep();
        mSkipWhite();
        return;
    }
    while (mCur() > 32 && mCur() != u'>')
        ++fPos;
}

uint32_t tHtmlParser::mReadColor()
{
    if (!mExpectEquals())
        return 0;
    const tString value = mReadQuotedValue();
    return ParseHTMLColor(value.mGetChars());
}

uint8_t tHtmlParser::mReadAlign()
{
    if (!mExpectEquals())
        return 0;
    // A bare word comes back in lower case from mReadName, while a quoted value is compared as
    // written. Anything but "center" or "right" means left.
    const tString value = mReadValue();
    if (value == "center")
        return 1;
    if (value == "right")
        return 2;
    return 0;
}

void tHtmlParser::mSkipToTagEnd()
{
    while (mCur() != 0) {
        const char16_t c = mCur();
        ++fPos;
        if (c == u'>')
            return;
        // Quoted text is passed over as a whole, so a '>' inside an attribute value is not taken
        // for the end of the tag.
        if (c == kQuote) {
            while (mCur() != 0 && mCur() != kQuote)
                ++fPos;
            mStep();
        }
    }
}

void tHtmlParser::mHandleTag()
{
    ++fPos;
    const tString name = mReadName();
    if ((fSection & 1) != 0) {
        // Bit 0 is cleared at the closing head tag, so a body tag before that point is not acted
        // on.
        mHandleHeadTag(name);
    } else if ((fSection & 2) == 0) {
        if (name == "body")
            mHandleBody();
    } else {
        mHandleBodyTag(name);
    }
    mSkipToTagEnd();
}

void tHtmlParser::mHandleHeadTag(const tString& name)
{
    if (name == "html") {
        fBoldDepth = 0;
        fItalicDepth = 0;
        fUnderlineDepth = 0;
        fLastChar = 0;
    } else if (name == "browser") {
        if (mExpectEquals()) {
            const tString spec = mReadQuotedValue();
            // A spec given through mSetTarget wins over the one named in the page.
            if (fBrowserSpec.mLength() == 0)
                fBrowserSpec = spec;
        }
    } else if (name == "/head") {
        mResolveBrowser();
    }
}

// Picks the browser view at the end of the head, because the body can be laid out only once the
// page rectangle is known. A view found by the spec replaces the one from mSetTarget; if none is
// found, the given one stays. Without either, the page is laid out in 200 by 300.
void tHtmlParser::mResolveBrowser()
{
    if (fBrowserSpec.mLength() != 0 && fFinder) {
        tHTMLBrowserTarget* found = fFinder(fBrowserSpec);
        if (found != nullptr && found != fBrowser)
            fBrowser = found;
    }
    if (fBrowser != nullptr) {
        fBrowser->mSetText(fTextStart);
        fLayout->mSetPageRect(fBrowser->mGetBounds());
    } else {
        UITrace().mPrintf("Cannot display text - no browser found!\n");
        fLayout->mSetPageRect(MakeRect16(0, 0, 200, 300));
    }
    fSection &= ~1u;
}

void tHtmlParser::mHandleBody()
{
    tString attribute;
    // The colour attributes are read first because the starting style below takes its colour back
    // from the layout.
    while (mReadAttributeName(attribute)) {
        if (attribute == "bgcolor") {
            fLayout->mSetBackgroundColor(mReadColor());
        } else if (attribute == "link") {
            fLayout->mSetLinkColor(mReadColor());
        } else if (attribute == "text") {
            fLayout->mSetTextColor(mReadColor());
        } else {
            mSkipValue();
        }
    }
    fLayout->mNewLine(true);
    fInBody = 1;
    fStyle.fFontKey = 0x0101010A;
    fStyle.fColor = fLayout->mGetTextColor();
    mApply();
    fLastChar = kSpace;
    fSection |= 2;
}

void tHtmlParser::mHandleBodyTag(const tString& name)
{
    if (name == "h") {
        mHandleHeading();
    } else if (name == "/h") {
        // The digit of the closing tag is not compared with the opening one. The two pops undo the
        // font size and the alignment that mHandleHeading pushed.
        fLayout->mParagraphBreak();
        mPopFont();
        mPopAlign();
        fLastChar = kSpace;
    } else if (name == "p") {
        mHandleParagraph();
    } else if (name == "/p") {
        fLayout->mParagraphBreak();
        mPopAlign();
        fLastChar = kSpace;
    } else if (name == "center") {
        // The line is ended before the alignment changes, so text already on it keeps its own
        // alignment.
        fLayout->mNewLine(false);
        mPushAlign(1);
        mApply();
        const tHTMLParaFormat format = fLayout->mGetFormat();
        fLayout->mSetParagraphFormat(&format, true);
    } else if (name == "/center") {
        fLayout->mNewLine(false);
        mPopAlign();
        mApply();
        fLastChar = kSpace;
    } else if (name == "b") {
        mStyleOn(fBoldDepth, kBold);
    } else if (name == "/b") {
        mStyleOff(fBoldDepth, kBold);
    } else if (name == "i" || name == "cite") {
        mStyleOn(fItalicDepth, kItalic);
    } else if (name == "/i" || name == "/cite") {
        mStyleOff(fItalicDepth, kItalic);
    } else if (name == "u") {
        mUnderlineOn();
        mApply();
    } else if (name == "/u") {
        mUnderlineOff();
        mApply();
    } else if (name == "br") {
        fLayout->mNewLine(true);
        mApply();
        const tHTMLParaFormat format = fLayout->mGetFormat();
        fLayout->mSetParagraphFormat(&format, true);
        fLastChar = kSpace;
    } else if (name == "hr") {
        fLayout->mAddRuler();
        fLastChar = kSpace;
    } else if (name == "img") {
        mHandleImage();
    } else if (name == "li") {
        fLayout->mListItem();
    } else if (name == "ul") {
        fLayout->mBeginUnorderedList();
    } else if (name == "/ul") {
        fLayout->mEndUnorderedList();
    } else if (name == "ol") {
        fLayout->mBeginOrderedList();
    } else if (name == "/ol") {
        fLayout->mEndOrderedList();
    } else if (name == "blockquote") {
        fLayout->mBeginBlockQuote();
        fLastChar = kSpace;
    } else if (name == "/blockquote") {
        fLayout->mEndBlockQuote();
        fLastChar = kSpace;
    } else if (name == "font") {
        mHandleFont();
    } else if (name == "/font") {
        mPopFont();
    } else if (name == "a") {
        mHandleAnchor();
    } else if (name == "/a") {
        if (fLinkStack.empty())
            return;
        // 0 stands for a link and 1 for a named anchor. An anchor changed no style and began no
        // link, so closing it just removes its entry.
        if (fLinkStack.back() == 0) {
            mUnderlineOff();
            fStyle.fColor = fLayout->mGetTextColor();
            mApply();
            fLayout->mEndLink();
        }
        fLinkStack.pop_back();
    } else if (name == "annotate") {
        mHandleAnnotate();
    } else if (name == "/annotate") {
        fLayout->mEndLink();
    } else if (name == "bgcolor") {
        fStyle.fBackground = mReadColor();
        mApply();
    } else if (name == "/bgcolor") {
        fStyle.fBackground = 0;
        mApply();
    }
}

void tHtmlParser::mHandleHeading()
{
    const char16_t digit = mCur();
    if (digit < u'1' || digit > u'6')
        return;
    ++fPos;
    fLayout->mParagraphBreak();
    // Heading 1 becomes level 6, size 20, and heading 6 becomes level 1, size 8.
    mPushFontSize(static_cast<uint8_t>(7 - (digit - u'0')), tSizeMode::kAbsolute);
    mPushAlignAttribute();
}

void tHtmlParser::mPushAlignAttribute()
{
    // Without an align attribute the current alignment is pushed again, so that the closing tag
    // has an entry of its own to pop.
    uint8_t align = fFormat.fAlign;
    tString attribute;
    while (mReadAttributeName(attribute)) {
        if (attribute == "align") {
            align = mReadAlign();
        } else {
            mSkipValue();
        }
    }
    mPushAlign(align);
    fLastChar = kSpace;
}

void tHtmlParser::mHandleParagraph()
{
    fLayout->mParagraphBreak();
    mPushAlignAttribute();
}

// Acts on the first attribute of the tag and ignores the rest, so one font tag makes at most one
// entry on the font stack for its closing tag to undo.
void tHtmlParser::mHandleFont()
{
    tString attribute;
    if (!mReadAttributeName(attribute))
        return;
    if (attribute == "size") {
        if (!mExpectEquals())
            return;
        tSizeMode mode = tSizeMode::kAbsolute;
        if (mCur() == u'+') {
            mode = tSizeMode::kUp;
            ++fPos;
        } else if (mCur() == u'-') {
            mode = tSizeMode::kDown;
            ++fPos;
        }
        // The next character is the digit, whatever it is (a quote gives 242); the end of
        // the text is not stepped over.
        const auto n = static_cast<uint8_t>(mCur() - u'0');
        mStep();
        mPushFontSize(n, mode);
    } else if (attribute == "face") {
        if (!mExpectEquals())
            return;
        mPushFontFace(mReadQuotedValue());
    } else if (attribute == "color") {
        mPushFontColor(mReadColor());
    } else {
        mSkipValue();
    }
}

void tHtmlParser::mHandleImage()
{
    tString source;
    // The layout's codes are 0 for middle, 1 for top and 2 for bottom, which is also what an
    // unknown word gives.
    uint16_t align = 2;
    tString attribute;
    while (mReadAttributeName(attribute)) {
        if (attribute == "src") {
            if (!mExpectEquals())
                return;
            source = mReadQuotedValue();
        } else if (attribute == "align") {
            tString value;
            if (mExpectEquals())
                value = mReadValue();
            align = value == "top" ? 1 : value == "middle" ? 0 : 2;
        } else {
            mSkipValue();
        }
    }
    if (source.mLength() != 0)
        fLayout->mAddImage(source, align, fFolder);
}

void tHtmlParser::mHandleAnchor()
{
    tString href;
    tString browser;
    tString anchor;
    tString attribute;
    while (mReadAttributeName(attribute)) {
        tString* target = attribute == "href"      ? &href
                          : attribute == "browser" ? &browser
                          : attribute == "name"    ? &anchor
                                                   : nullptr;
        if (target == nullptr) {
            mSkipValue();
        } else if (mExpectEquals()) {
            *target = mReadQuotedValue();
        }
    }
    // A name takes precedence: the tag then marks a place in the page, and an href beside it is
    // not used.
    if (anchor.mLength() != 0) {
        fLayout->mSetAnchorName(anchor);
        fLinkStack.push_back(1);
        return;
    }
    mUnderlineOn();
    fStyle.fColor = fLayout->mGetLinkColor();
    mApply();
    fLayout->mBeginLink(href, browser, false);
    fLinkStack.push_back(0);
}

// An annotation begins a link but leaves colour and underline alone and makes no entry on the link
// stack, so its closing tag just ends the link.
void tHtmlParser::mHandleAnnotate()
{
    tString href;
    tString browser;
    tString attribute;
    while (mReadAttributeName(attribute)) {
        tString* target = attribute == "href" ? &href : attribute == "browser" ? &browser : nullptr;
        if (target == nullptr) {
            mSkipValue();
        } else if (mExpectEquals()) {
            *target = mReadQuotedValue();
        }
    }
    fLayout->mBeginLink(href, browser, true);
}

void tHtmlParser::mApply()
{
    fLayout->mSetStyle(&fStyle);
}

void tHtmlParser::mSetLayoutAlign(uint8_t align)
{
    // Starts from the layout's own format so that the indents set by lists and quotes survive; the
    // parser's fFormat tracks just the alignment.
    tHTMLParaFormat format = fLayout->mGetFormat();
    format.fAlign = align;
    fLayout->mSetParagraphFormat(&format, true);
}

void tHtmlParser::mPushAlign(uint8_t align)
{
    fAlignStack.push_back(fFormat.fAlign);
    fFormat.fAlign = align;
    mSetLayoutAlign(align);
}

// A closing tag without an opening one finds the stack empty and changes nothing.
void tHtmlParser::mPopAlign()
{
    if (fAlignStack.empty())
        return;
    fFormat.fAlign = static_cast<uint8_t>(fAlignStack.back());
    fAlignStack.pop_back();
    mSetLayoutAlign(fFormat.fAlign);
}

void tHtmlParser::mStyleOn(uint16_t& depth, uint32_t bit)
{
    // The outermost tag sets the bit and nested ones just count, so an inner closing tag does not
    // switch the style off too early.
    if (depth == 0) {
        fStyle.fFontKey |= bit;
        fStyle.fFontKey &= ~kPlain;
    }
    ++depth;
    mApply();
}

void tHtmlParser::mStyleOff(uint16_t& depth, uint32_t bit)
{
    if (depth == 1) {
        fStyle.fFontKey &= ~bit;
        // Plain returns when neither bold nor italic is left. With italic inside bold, the key
        // goes from 0x40000 to 0x60000, back to 0x40000 and then to 0x10000.
        if ((fStyle.fFontKey & kStyleBits) == 0)
            fStyle.fFontKey |= kPlain;
    }
    if (depth > 0)
        --depth;
    mApply();
}

// Unlike mStyleOn, this leaves mApply to the caller, so a link can change underline and colour and
// apply both in one step.
void tHtmlParser::mUnderlineOn()
{
    fStyle.fFontKey |= tHTMLTextStyle::kUnderline;
    ++fUnderlineDepth;
}

void tHtmlParser::mUnderlineOff()
{
    if (fUnderlineDepth == 1)
        fStyle.fFontKey &= ~tHTMLTextStyle::kUnderline;
    if (fUnderlineDepth > 0)
        --fUnderlineDepth;
}

// A relative step counts in levels, not pixels: +2 from size 10 goes from level 3 to level 5,
// which is size 14. Each mode keeps the level within 1 to 7.
void tHtmlParser::mPushFontSize(uint8_t n, tSizeMode mode)
{
    const int32_t current = HTMLFontLevelOfSize(static_cast<int32_t>(fStyle.fFontKey & 0xFFu));
    int32_t level;
    switch (mode) {
    case tSizeMode::kUp:
        level = std::min(current + n, 7);
        break;
    case tSizeMode::kDown:
        level = std::max(current - n, 1);
        break;
    default:
        level = std::clamp<int32_t>(n, 1, 7);
        break;
    }
    // The old level is stored instead of the old size. mPopFont can turn it back without loss,
    // because the sizes put into the key come from the level table or are the starting 10, which
    // is in it too.
    fFontStack.push_back({1, static_cast<uint32_t>(current)});
    fStyle.fFontKey = (fStyle.fFontKey & ~0xFFu) | static_cast<uint32_t>(HTMLFontSizeOfLevel(level));
    mApply();
}

void tHtmlParser::mPushFontFace(const tString& name)
{
    const int32_t face = tUniFont(tUniFont::kFaceSans, 1, 10).mFaceFromName(name);
    // The whole key is stored, but mPopFont takes back just its face bits, so bold or a size
    // changed in between is kept.
    fFontStack.push_back({2, fStyle.fFontKey});
    fStyle.fFontKey = (fStyle.fFontKey & ~0xFF00u) | ((static_cast<uint32_t>(face) & 0xFFu) << 8);
    mApply();
}

void tHtmlParser::mPushFontColor(uint32_t colour)
{
    fFontStack.push_back({4, fStyle.fColor});
    // The shifts bring each byte of 0xRRGGBB to the bottom and the callee masks off the rest:
    // 0x1F0A05 gives the parts 31, 10 and 5 and the colour word 0x80007D45.
    fStyle.fColor = UIColorFromRGB(colour >> 16, colour >> 8, colour);
    mApply();
}

// Undoes the latest size, face or colour change. The kind tells which part of the style the saved
// value belongs to: 1 is a level, 2 a font key, 4 a colour word.
void tHtmlParser::mPopFont()
{
    if (fFontStack.empty())
        return;
    const tHTMLFontChange change = fFontStack.back();
    fFontStack.pop_back();
    if ((change.fKind & 1) != 0) {
        fStyle.fFontKey =
            (fStyle.fFontKey & ~0xFFu) | static_cast<uint32_t>(HTMLFontSizeOfLevel(static_cast<int32_t>(change.fOld)));
    }
    if ((change.fKind & 2) != 0)
        fStyle.fFontKey = (fStyle.fFontKey & ~0xFF00u) | (change.fOld & 0xFF00u);
    if ((change.fKind & 4) != 0)
        fStyle.fColor = change.fOld;
    mApply();
}
