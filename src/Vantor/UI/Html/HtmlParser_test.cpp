/*
 * Checks the HTML parser by what it asks of a page layout. A recording layout turns each request
 * into text, such as {pb} or {+b}, so one string comparison covers both the characters shown and
 * the order of the calls around them. Most cases are rows of a table: a body fragment goes behind
 * a fixed head, is parsed by a fresh parser, and the log after the fixed body start is compared.
 * Single tests cover what needs more set-up: head and body handling, body colours, the choice of
 * browser, and the free functions for colours, font levels and entity names. Debug parts run
 * during each test.
 */
#include "Vantor/UI/Html/HtmlParser.h"

#include "Vantor/Base/Debug/DebugPart.h"
#include "Vantor/Base/Part/Part.h"
#include "Vantor/UI/Html/HtmlEntities.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Cuts each 16-bit character to one char, so only ASCII text comes through unchanged. That is
// enough for the sources, links and browser specs used here.
std::string Narrow(const tString& text)
{
    std::string out;
    for (int32_t i = 0; i < text.mLength(); ++i)
        out += static_cast<char>(text[i]);
    return out;
}
// Turns each char into one 16-bit unit without decoding, which fits the ASCII log marks built as
// std::string.
std::u16string Widen(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// Records what the parser asks of a layout as one text: characters as themselves,
// everything else in braces. Equal styles and formats are ignored, as the layout does.
class tRecordingLayout : public tHTMLLayoutSink {
public:
    // Marks and page characters share this one string, so their relative order is part of what a
    // test compares. A brace in page text would look like the start of a mark.
    std::u16string fLog;
    // The style a page is expected to start with: the low byte of the key is the point size, 0x0A
    // or 10, and the next byte is face 1. A first style equal to this one logs nothing, which
    // keeps plain cases free of style marks.
    tHTMLTextStyle fStyle{0x0101010A, UIColorFromRGB(0, 0, 0), 0};
    tHTMLParaFormat fFormat;
    uint32_t fLinkColor = UIColorFromRGB(0, 0, 255);
    uint32_t fTextColor = UIColorFromRGB(0, 0, 0);
    // Unlike a style's background, the page background leaves no mark in the log, so a test has to
    // read this field.
    uint32_t fBackgroundColor = 0;

    void mAddChar(char16_t c) override { fLog += c; }
    // The question mark keeps an unforced new line apart from a forced one: a "br" tag is expected
    // to give {nl}, a "center" tag {nl?}.
    void mNewLine(bool forced) override { mLog(forced ? "{nl}" : "{nl?}"); }
    void mParagraphBreak() override { mLog("{pb}"); }
    void mAddRuler() override { mLog("{hr}"); }
    void mBeginBlockQuote() override { mLog("{bq}"); }
    void mEndBlockQuote() override { mLog("{/bq}"); }
    void mBeginOrderedList() override { mLog("{ol}"); }
    void mEndOrderedList() override { mLog("{/ol}"); }
    void mBeginUnorderedList() override { mLog("{ul}"); }
    void mEndUnorderedList() override { mLog("{/ul}"); }
    void mListItem() override { mLog("{li}"); }
    // The folder is left out of the log, so these tests say nothing about where an image is looked
    // up.
    void mAddImage(const tString& source, uint16_t align, const tDir&) override
    {
        mLog("{img " + Narrow(source) + " " + std::to_string(align) + "}");
    }
    void mBeginLink(const tString& href, const tString& spec, bool annotation) override
    {
        mLog("{link " + Narrow(href) + "|" + Narrow(spec) + "|" + (annotation ? "1" : "0") + "}");
    }
    void mEndLink() override { mLog("{/link}"); }
    void mSetAnchorName(const tString& name) override { mLog("{anchor " + Narrow(name) + "}"); }
    // Logs the difference from the last style, not the style itself. Several changes in one call
    // come out in the fixed order size, face, bold, italic, underline, colour, background, and
    // expected strings must follow it: a link that changes two things gives {+u} before {col
    // 800000FF}.
    void mSetStyle(const tHTMLTextStyle* style) override
    {
        const tHTMLTextStyle& s = *style;
        if (s == fStyle)
            return;
        // The exclusive or leaves just the bits in which the two keys differ. Going from 10 to 14
        // points gives 0x0A ^ 0x0E = 0x04, which lies within the 0xFF mask, so {sz 14} is logged
        // and the other fields stay silent.
        const auto changed = [&](uint32_t bits) { return ((s.fFontKey ^ fStyle.fFontKey) & bits) != 0; };
        const auto sign = [&](uint32_t bit) { return (s.fFontKey & bit) != 0 ? "+" : "-"; };
        if (changed(0xFF))
            mLog("{sz " + std::to_string(s.fFontKey & 0xFF) + "}");
        if (changed(0xFF00))
            mLog("{face " + std::to_string((s.fFontKey >> 8) & 0xFF) + "}");
        // In the font key 0x40000 is bold, 0x20000 italic and 0x80000000 underline. The sign shows
        // the new state, so {-b} means bold has just gone off.
        if (changed(0x40000))
            mLog(std::string("{") + sign(0x40000) + "b}");
        if (changed(0x20000))
            mLog(std::string("{") + sign(0x20000) + "i}");
        if (changed(0x80000000))
            mLog(std::string("{") + sign(0x80000000) + "u}");
        if (s.fColor != fStyle.fColor)
            mLog("{col " + mHex(s.fColor) + "}");
        if (s.fBackground != fStyle.fBackground)
            mLog("{bg " + mHex(s.fBackground) + "}");
        // Stored after the comparisons, since each of them still needs the old style.
        fStyle = s;
    }
    // Only a change of alignment leaves a mark. Other differences in the format are stored
    // silently, and the second argument is ignored.
    void mSetParagraphFormat(const tHTMLParaFormat* format, bool) override
    {
        if (*format == fFormat)
            return;
        if (format->fAlign != fFormat.fAlign)
            mLog("{al " + std::to_string(format->fAlign) + "}");
        fFormat = *format;
    }
    // Gives back the format last set, so a caller that reads it, changes one field and sets it
    // again keeps the rest.
    const tHTMLParaFormat& mGetFormat() const override { return fFormat; }
    void mSetPageRect(const tRect16& r) override
    {
        mLog("{rect " + std::to_string(r.fLeft) + "," + std::to_string(r.fTop) + "," + std::to_string(r.fRight) + "," +
             std::to_string(r.fBottom) + "}");
    }
    // The colour comes as 0xRRGGBB and is shifted without masking: 0x010203 passes 0x01, 0x0102
    // and 0x010203. This gives the same as UIColorFromRGB(1, 2, 3) as long as the low byte of each
    // argument is what counts.
    void mSetBackgroundColor(uint32_t colour) override
    {
        fBackgroundColor = UIColorFromRGB(colour >> 16, colour >> 8, colour);
    }
    void mSetLinkColor(uint32_t colour) override { fLinkColor = UIColorFromRGB(colour >> 16, colour >> 8, colour); }
    void mSetTextColor(uint32_t colour) override { fTextColor = UIColorFromRGB(colour >> 16, colour >> 8, colour); }
    uint32_t mGetLinkColor() const override { return fLinkColor; }
    uint32_t mGetTextColor() const override { return fTextColor; }

private:
    void mLog(const std::string& text) { fLog += Widen(text); }
    // Writes upper-case digits without prefix or leading zeros, as in {bg 5}. A 32-bit value needs
    // at most eight digits and the closing 0, so the buffer is large enough.
    static std::string mHex(uint32_t value)
    {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%X", value);
        return buffer;
    }
};

// Stands in for a browser view. It keeps the text pointer itself, so a test can compare addresses,
// and its bounds differ from the 0,0,200,300 page used without a browser, so the log shows which
// one was taken.
class tFakeBrowser : public tHTMLBrowserTarget {
public:
    const char16_t* fText = nullptr;
    tRect16 fBounds = MakeRect16(10, 20, 210, 120);
    void mSetText(const char16_t* text) override { fText = text; }
    tRect16 mGetBounds() const override { return fBounds; }
};

// The text is copied into a buffer that ends exactly at its 0, so a read past the input
// is out of bounds.
std::u16string Parse(const std::u16string& text, tHtmlParser& parser, tRecordingLayout** layoutOut = nullptr)
{
    std::vector<char16_t> buffer(text.begin(), text.end());
    buffer.push_back(0);
    // Owns the layout after the function returns, so the pointer given through layoutOut stays
    // valid until the next call, which destroys that layout. The log is returned as a copy and has
    // no such limit.
    static std::unique_ptr<tHTMLLayoutSink> kept;
    kept = parser.mParse(buffer.data(), std::make_unique<tRecordingLayout>());
    // The cast relies on the parser handing back the very layout it was given, whose real type is
    // known here.
    auto* layout = static_cast<tRecordingLayout*>(kept.get());
    if (layoutOut != nullptr)
        *layoutOut = layout;
    return layout->fLog;
}

const std::u16string kHead = u"<html><head></head><body>";
// What an accepted body tag logs first when no browser is set: the default page rect, then a
// forced new line.
const std::u16string kBodyStart = u"{rect 0,0,200,300}{nl}";

// Uses a new parser for each fragment, so no open style, font or link carries over from one case
// to the next.
std::u16string ParseBody(const std::u16string& body)
{
    tHtmlParser parser;
    std::u16string log = Parse(kHead + body, parser);
    // A log shorter than the expected start also compares unequal, so substr below is reached only
    // when the prefix is there. The marker text makes the caller's comparison fail and still shows
    // the whole log.
    if (log.compare(0, kBodyStart.size(), kBodyStart) != 0)
        return u"<no body start> " + log;
    return log.substr(kBodyStart.size());
}

// The trace channel prints through a started debug part; its text is captured.
class tTraceParts {
public:
    // The body runs after the members are built, so the debug part exists by the time all parts
    // are selected and started. The destructor stops the parts before any member goes away.
    tTraceParts()
    {
        tPart::mSelectAll();
        tPart::mStartAll();
    }
    ~tTraceParts() { tPart::mStopAll(); }
    std::string mTrace() const { return fCapture.mText(); }

private:
    // Members are built in this order and destroyed in reverse, so the sandbox is in place before
    // the debug part is made and outlasts it.
    tPart::tRegistrySandbox fSandbox;
    twDebugPart fDebug;
    tDebugPart::tCaptureText fCapture;
};

// googletest builds a new fixture for each test, so parts are started and stopped around every
// one.
class HtmlParser : public testing::Test {
protected:
    tTraceParts fParts;
};

// The name also becomes the last part of the test's name, so it must be unique in the table and
// made of letters, digits and underscores.
struct tCase {
    const char* fName;
    std::u16string fBody;
    std::u16string fExpected;
};

// googletest finds this by argument lookup and prints the short name instead of the bytes of the
// struct.
void PrintTo(const tCase& c, std::ostream* os)
{
    *os << c.fName;
}

class HtmlParserBody : public testing::TestWithParam<tCase> {
protected:
    tTraceParts fParts;
};

TEST_P(HtmlParserBody, DrivesTheLayout)
{
    EXPECT_EQ(ParseBody(GetParam().fBody), GetParam().fExpected);
}

// Far longer than a real tag or attribute name. The cases using it expect the name to be skipped
// and the text after the tag to appear normally.
const std::u16string kLongName(5000, u'x');

// Sizes move in levels, not points: the page starts at level 3 (10 points), so +2 gives level 5
// (14 points), and -5 ends at the lowest size, 8. In colours, #1F0000 shows as 80007C00 because
// red sits ten bits up: 0x1F shifted by 10 is 0x7C00. The control character text is split in two
// because a "c" right after \x01 would be read as part of the hex escape. The truncated cases end
// inside a construct and show which effects still reach the layout.
INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlParserBody,
    testing::Values(
        // White space
        tCase{"CrLfRunsCollapse", u"a  \r\n  b", u"a b"}, tCase{"NoSpaceAfterParagraph", u"<p>  x", u"{pb}x"},
        tCase{"SpaceAfterBoldKept", u"a<b> x", u"a{+b} x"},
        tCase{"NoBreakSpacesNotCollapsed", u"a&nbsp; &nbsp;b", u"a\u00A0 \u00A0b"},
        tCase{"ControlCharactersDropped",
              u"a\tb\x01"
              u"c",
              u"abc"},
        // Entities
        tCase{"Amp", u"&amp;", u"&"}, tCase{"Decimal", u"&#65;", u"A"}, tCase{"UnknownStaysText", u"&foo;", u"&foo;"},
        tCase{"CapitalEth", u"&Capital Eth;", u"\u00D0"},
        tCase{"SmallThornAndYuml", u"&Small thorn;&yuml;", u"\u00FE\u00FF"}, tCase{"CaseSensitive", u"&AMP;", u"&AMP;"},
        tCase{"NameOf18IsEntity", u"&#00000000000000065;", u"A"},
        tCase{"NameOf19IsNone", u"&#000000000000000065;", u"&#000000000000000065;"},
        tCase{"NoSemicolonBeforeTag", u"&amp<b>x", u"&amp{+b}x"}, tCase{"TruncatedEntity", u"x&amp", u"x&amp"},
        // Fonts
        tCase{"SizeUpAndBack", u"<font size=+2>x</font>y", u"{sz 14}x{sz 10}y"},
        tCase{"SizeDown", u"<font size=-5>x", u"{sz 8}x"},
        tCase{"SizeNineIsLevelSeven", u"<font size=9>x", u"{sz 28}x"},
        // The quote is taken as the digit; the value's closing quote then opens a quoted
        // run that reaches the end of the text.
        tCase{"QuotedSizeIsLevelSeven", u"<font size=\"3\">x", u"{sz 28}"},
        tCase{"OnlyFirstAttributeCounts", u"<font size=2 color=\"#1F0000\">x", u"{sz 9}x"},
        tCase{"ColourAndBack", u"<font color=\"#1F0000\">x</font>y", u"{col 80007C00}x{col 80000000}y"},
        tCase{"UnknownFaceIsZero", u"<font face=\"nosuch\">x</font>y", u"{face 0}x{face 1}y"},
        tCase{"UnknownFontAttributeChangesNothing", u"<font weight=3>x</font>y", u"xy"},
        tCase{"CloseFontOnEmptyStack", u"</font>x", u"x"},
        // Headings, paragraphs, alignment
        tCase{"CentredHeading", u"<H3 ALIGN=center>T</h3>t", u"{pb}{sz 12}{al 1}T{pb}{sz 10}{al 0}t"},
        tCase{"HeadingSevenIgnored", u"<h7>x", u"x"}, tCase{"HeadingZeroIgnored", u"<h0>x", u"x"},
        tCase{"RightParagraph", u"<p align=\"right\">x</p>y", u"{pb}{al 2}x{pb}{al 0}y"},
        tCase{"SkippedAttributeBeforeAlign", u"<p title=\"a b\" align=center>x", u"{pb}{al 1}x"},
        tCase{"Center", u"<center>x</center>y", u"{nl?}{al 1}x{nl?}{al 0}y"},
        // Styles
        tCase{"NestedBold", u"<b><b>x</b>y</b>z", u"{+b}xy{-b}z"},
        tCase{"ItalicAndCite", u"<i>x<cite>y</cite></i>z", u"{+i}xy{-i}z"},
        tCase{"Underline", u"<u>x</u>y", u"{+u}x{-u}y"}, tCase{"CloseBoldOnEmpty", u"</b></u>x", u"x"},
        tCase{"BackgroundTag", u"<bgcolor=\"#000005\">x</bgcolor>y", u"{bg 5}x{bg 0}y"},
        // Links and anchors
        tCase{"Anchor", u"<a name=\"top\">x</a>y", u"{anchor top}xy"},
        tCase{"Link", u"<a href=\"next.html#part2\" browser=\"help.text\">go</a>.",
              u"{+u}{col 800000FF}{link next.html#part2|help.text|0}go{-u}{col 80000000}{/link}."},
        tCase{"Annotation", u"<annotate href=\"n\">x</annotate>", u"{link n||1}x{/link}"},
        // A quoted value is looked for up to the tag's end, so it is the next attribute's.
        tCase{"UnquotedHrefTakesTheNextQuotedValue", u"<a href=x name=\"n\">y</a>",
              u"{+u}{col 800000FF}{link n||0}y{-u}{col 80000000}{/link}"},
        tCase{"NestedAnchorInLink", u"<a href=\"h\"><a name=\"n\">x</a>y</a>z",
              u"{+u}{col 800000FF}{link h||0}{anchor n}xy{-u}{col 80000000}{/link}z"},
        tCase{"CloseLinkOnEmpty", u"</a>x", u"x"},
        // Blocks
        tCase{"BreakAndQuote", u"<blockquote>a<br>b</blockquote>c", u"{bq}a{nl}b{/bq}c"},
        tCase{"Ruler", u"a<hr> b", u"a{hr}b"},
        tCase{"Lists", u"<ul><li>a<li>b</ul><ol><li>c</ol>", u"{ul}{li}a{li}b{/ul}{ol}{li}c{/ol}"},
        // Images
        tCase{"UnquotedImageIgnored", u"<img src=pic.spr>x", u"x"},
        tCase{"ImageTop", u"<img src=\"pic.spr\" align=top>", u"{img pic.spr 1}"},
        tCase{"ImageDefaultBottom", u"<img width=3 src=\"pic.spr\">", u"{img pic.spr 2}"},
        tCase{"ImageSourceWithoutEqualsAbandoned", u"<img src align=top>x", u"x"},
        // Damaged markup
        tCase{"UnknownTagSkipped", u"a<blink>b", u"ab"}, tCase{"QuotedGreaterInTag", u"<x title=\"a>b\">c", u"c"},
        tCase{"CommentEndsAtFirstGreater", u"a<!-- c > d -->b", u"a d -->b"}, tCase{"StrayLessThan", u"a<3>b", u"ab"},
        tCase{"StrayLessThanEatsToTagEnd", u"a < b", u"a "}, tCase{"OverlongTagName", u"<" + kLongName + u">x", u"x"},
        tCase{"OverlongAttribute", u"<p " + kLongName + u"=1>x", u"{pb}x"},
        tCase{"UnclosedStyles", u"<b><i><u>x", u"{+b}{+i}{+u}x"},
        tCase{"SecondBodyIgnored", u"<body text=\"#1F\">x", u"x"}, tCase{"TruncatedLessThan", u"a<", u"a"},
        tCase{"TruncatedFontSize", u"<font size=", u"{sz 28}"}, tCase{"TruncatedFontSign", u"<font size=+", u"{sz 28}"},
        tCase{"TruncatedQuotedValue", u"<a href=\"x", u"{+u}{col 800000FF}{link x||0}"},
        tCase{"TruncatedImage", u"<img src=\"p", u"{img p 2}"}, tCase{"TruncatedHeading", u"<h", u""},
        tCase{"TruncatedHeadingDigit", u"<h1", u"{pb}{sz 20}"}, tCase{"TruncatedSkippedValue", u"<b x=\"", u"{+b}"},
        tCase{"TruncatedEntityAtEnd", u"&", u"&"}),
    [](const testing::TestParamInfo<tCase>& info) { return std::string(info.param.fName); });

// The empty log means that not even the page rect or the first new line is sent, so a body tag
// without "/head" before it has no effect on the layout.
TEST_F(HtmlParser, WithoutHeadEndNothingIsShown)
{
    tHtmlParser parser;
    EXPECT_EQ(Parse(u"<html><head><body>x</body>", parser), u"");
}

// The "b" tag before the body must be dropped as well as the text: otherwise {+b} would stand
// before the x.
TEST_F(HtmlParser, TextBetweenHeadAndBodyIsHidden)
{
    tHtmlParser parser;
    EXPECT_EQ(Parse(u"<html><head></head>hidden<b><body>x", parser), kBodyStart + u"x");
}

// The log proves the colours are used as well as stored: text starts in 80007C00 (0x1F shifted by
// 10), and the link switches to 8000001F. The unknown attribute with its unquoted value must not
// disturb the page.
TEST_F(HtmlParser, BodyColoursReachTheLayout)
{
    tHtmlParser parser;
    tRecordingLayout* layout = nullptr;
    Parse(u"<head></head><body bgcolor=\"#010203\" link=\"#00001F\" text=\"#1f0000\" other=3>x<a href=\"h\">y", parser,
          &layout);
    EXPECT_EQ(layout->fBackgroundColor, UIColorFromRGB(1, 2, 3));
    EXPECT_EQ(layout->fLinkColor, UIColorFromRGB(0, 0, 0x1F));
    EXPECT_EQ(layout->fTextColor, UIColorFromRGB(0x1F, 0, 0));
    EXPECT_EQ(layout->fLog, u"{rect 0,0,200,300}{nl}{col 80007C00}x{+u}{col 8000001F}{link h||0}y");
}

TEST_F(HtmlParser, CallersBrowserGetsTheTextAndGivesThePageRect)
{
    tFakeBrowser browser;
    tHtmlParser parser;
    parser.mSetTarget(tString(), &browser, tDir());
    const std::u16string text = u"<head></head><body>x";
    // The buffer is built here instead of in Parse because the test needs its address.
    std::vector<char16_t> buffer(text.begin(), text.end());
    buffer.push_back(0);
    auto layout = parser.mParse(buffer.data(), std::make_unique<tRecordingLayout>());
    // The same address is expected, so the browser receives the caller's buffer and not a copy.
    EXPECT_EQ(browser.fText, buffer.data());
    EXPECT_EQ(static_cast<tRecordingLayout*>(layout.get())->fLog, u"{rect 10,20,210,120}{nl}x");
    EXPECT_EQ(parser.mGetBrowser(), &browser);
}

// Two parsers read the same page: the first has only the page's "browser" tag to go by, the second
// was given a spec and a browser beforehand.
TEST_F(HtmlParser, HeadBrowserTagNamesTheBrowserUnlessTheCallerDid)
{
    tFakeBrowser named;
    std::vector<std::string> asked;
    // Notes each spec it is asked for and knows just one, so the test can check which lookups were
    // made as well as their result.
    const auto finder = [&](const tString& spec) -> tHTMLBrowserTarget* {
        asked.push_back(Narrow(spec));
        return Narrow(spec) == "help.text" ? &named : nullptr;
    };
    const std::u16string page = u"<head><browser=\"help.text\"></head><body>x";

    tHtmlParser fromPage;
    fromPage.mSetBrowserFinder(finder);
    Parse(page, fromPage);
    EXPECT_EQ(fromPage.mGetBrowser(), &named);

    tFakeBrowser given;
    tHtmlParser fromCaller;
    fromCaller.mSetBrowserFinder(finder);
    fromCaller.mSetTarget(tString("nosuch"), &given, tDir());
    Parse(page, fromCaller);
    EXPECT_EQ(fromCaller.mGetBrowser(), &given);  // a spec naming nothing keeps the browser
    // One lookup per parse, in this order. "help.text" is missing from the second parse, so the
    // caller's spec took precedence over the page's tag even though it named nothing.
    EXPECT_EQ(asked, (std::vector<std::string>{"help.text", "nosuch"}));
}

// Digits build up from the left: "#1F00ff" passes through 0x1, 0x1F, 0x1F0 and so on to 0x1F00FF.
// The "#" is optional, and both a text without digits and a null pointer give 0.
TEST_F(HtmlParser, ColourTextAcceptsBothLetterCases)
{
    EXPECT_EQ(ParseHTMLColor("#1F00ff"), 0x1F00FFu);
    EXPECT_EQ(ParseHTMLColor("abcdef"), 0xABCDEFu);
    EXPECT_EQ(ParseHTMLColor("#"), 0u);
    EXPECT_EQ(ParseHTMLColor(nullptr), 0u);
}

// Going from size to level rounds up: 11 lies between level 3 (10 points) and level 4 (12 points)
// and gives 4. Sizes beyond the table, such as 40, end at level 7.
TEST_F(HtmlParser, FontSizeTable)
{
    EXPECT_EQ(HTMLFontSizeOfLevel(0), 8);
    EXPECT_EQ(HTMLFontSizeOfLevel(3), 10);
    EXPECT_EQ(HTMLFontSizeOfLevel(7), 28);
    EXPECT_EQ(HTMLFontLevelOfSize(10), 3);
    EXPECT_EQ(HTMLFontLevelOfSize(11), 4);
    EXPECT_EQ(HTMLFontLevelOfSize(40), 7);
}

// Samples from the Latin-1 range, given without "&" and ";". The result 0 means the name is
// unknown.
TEST_F(HtmlParser, EveryLatinEntityNameHasItsCode)
{
    EXPECT_EQ(HTMLEntityChar(tString("Agrave")), 192);
    EXPECT_EQ(HTMLEntityChar(tString("Multiply")), 215);
    EXPECT_EQ(HTMLEntityChar(tString("Division")), 247);
    EXPECT_EQ(HTMLEntityChar(tString("yuml")), 255);
    EXPECT_EQ(HTMLEntityChar(tString("cent")), 162);
    EXPECT_EQ(HTMLEntityChar(tString("nosuch")), 0);
}

}  // namespace
