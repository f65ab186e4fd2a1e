#include "Vantor/UI/Html/DrawHTML.h"

#include "Vantor/UI/Html/HtmlTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace nHtmlTest;

class PageLayout : public PageTest {};

TEST_F(PageLayout, ALineBreaksAtItsLastSpaceAndDropsThatSpace)
{
    // Eleven glyphs need 110 pixels, so the last one no longer fits. The break goes back to the
    // space after "def": seven glyphs keep 70 pixels, and the dropped space counts in neither
    // width.
    const tDrawHTML& page = Layout("abc def ghi", 100);
    ASSERT_EQ(page.mGetLines().size(), 2u);
    EXPECT_EQ(Text(Line(page, 0)), "abc def");
    EXPECT_EQ(Line(page, 0).fWidth, 70);
    EXPECT_EQ(Text(Line(page, 1)), "ghi");
    EXPECT_EQ(Line(page, 1).fWidth, 30);
}

TEST_F(PageLayout, AWordLongerThanTheLineFillsItAndGoesOnInTheNext)
{
    // There is no space to go back to, so ten glyphs fill the 100 pixels exactly and the other two
    // carry on below. A glyph that ends right on the edge still fits.
    const tDrawHTML& page = Layout("abcdefghijkl", 100);
    ASSERT_EQ(page.mGetLines().size(), 2u);
    EXPECT_EQ(Text(Line(page, 0)), "abcdefghij");
    EXPECT_EQ(Text(Line(page, 1)), "kl");
    EXPECT_EQ(Line(page, 1).fHeight, 10);
}

TEST_F(PageLayout, TwoParagraphBreaksGiveOneGapAndTwoForcedLinesAnEmptyLine)
{
    // The second p tag finds a gap already there and adds none, so the page is text, gap, text.
    const tDrawHTML& gaps = Layout("a<p><p>b");
    ASSERT_EQ(gaps.mGetLines().size(), 3u);
    EXPECT_TRUE(gaps.mGetLines()[1]->mIsBreak());
    EXPECT_EQ(gaps.mGetLines()[1]->fHeight, 12);
    EXPECT_EQ(gaps.mGetHeight(), 10 + 12 + 10);

    const tDrawHTML& lines = Layout("a<br><br>b");
    ASSERT_EQ(lines.mGetLines().size(), 3u);
    // The line between the two br tags holds no glyph, yet it must keep the height of the font or
    // the blank line would vanish.
    EXPECT_EQ(Text(Line(lines, 1)), "");
    EXPECT_EQ(Line(lines, 1).fHeight, 10);
}

TEST_F(PageLayout, OrderedListsAreNumberedLeftOfTheTextAndASecondListRestarts)
{
    const tDrawHTML& page = Layout("<ol><li>a<li>b<li>c</ol><ol><li>d</ol>");
    std::vector<int16_t> numbers;
    for (const auto& line : page.mGetLines())
        if (const auto* text = dynamic_cast<const tTextLine*>(line.get()); text != nullptr && text->fListNumber != 0)
            numbers.push_back(text->fListNumber);
    EXPECT_EQ(numbers, (std::vector<int16_t>{1, 2, 3, 1}));

    // "1." at 50 - 25, the item's text at the indent 50; each glyph inks its column 2.
    const auto surface = Draw(page);
    int top = 0;
    size_t index = 0;
    // Walks down to the item numbered 2 and adds up the heights above it, since a line does not
    // store its own y.
    for (; index < page.mGetLines().size(); ++index) {
        const auto* text = dynamic_cast<const tTextLine*>(page.mGetLines()[index].get());
        if (text != nullptr && text->fListNumber == 2)
            break;
        top += page.mGetLines()[index]->fHeight;
    }
    EXPECT_EQ(InkColumns(*surface, top + 1, kText), (std::vector<int>{27, 37, 52}));
}

TEST_F(PageLayout, UnorderedItemsGetASquareBulletTenPixelsLeftOfTheText)
{
    const tDrawHTML& page = Layout("<ul><li>a</ul>");
    // The empty first line takes no break; the item is the second line.
    ASSERT_GE(page.mGetLines().size(), 2u);
    // -1 is the marker value that tTextLine::mDraw turns into a square instead of a number.
    EXPECT_EQ(Line(page, 1).fListNumber, -1);
    const int top = page.mGetLines()[0]->fHeight;
    const auto surface = Draw(page);
    // Centre (40, baseline - 8 / 3) = (40, top + 6); the square runs from 38 to 41.
    EXPECT_EQ(InkColumns(*surface, top + 6, kText), (std::vector<int>{38, 39, 40, 41, 52}));
    // The square starts at row top + 4, so one row higher just the letter's ink is left.
    EXPECT_EQ(InkColumns(*surface, top + 3, kText), (std::vector<int>{52}));
}

TEST_F(PageLayout, ACentredLinkStartsHalfTheSpareWidthInAndIsFoundThere)
{
    const tDrawHTML& page = Layout("<center><a href=\"next.html\">abcdef</a></center>");
    const auto surface = Draw(page);
    // Content 60 wide in 200: it starts at 70; the underline runs under it at baseline + 1.
    EXPECT_EQ(InkColumns(*surface, 1, kLink), (std::vector<int>{72, 82, 92, 102, 112, 122}));
    // The underline includes both its end points, so a width of 60 covers the 61 columns 70 to
    // 130.
    EXPECT_EQ(InkColumns(*surface, 9, kLink).size(), 61u);
    EXPECT_EQ(InkColumns(*surface, 9, kLink).front(), 70);
    // The hit test must apply the same centring as the drawing: 75 lies within 70 to 130, while 65
    // is on the page but left of the text.
    const tHTMLLink* link = page.mFindLinkAt(tPoint16{75, 5});
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(Narrow(link->fHref), "next.html");
    EXPECT_EQ(page.mFindLinkAt(tPoint16{65, 5}), nullptr);
}

TEST_F(PageLayout, ALineBoundaryBelongsToTheUpperLineAndNothingLiesBelowTheLast)
{
    const tDrawHTML& page = Layout("<a href=\"one\">aaa</a><br><a href=\"two\">bbb</a>");
    ASSERT_EQ(page.mGetLines().size(), 2u);
    const auto href = [&](int16_t x, int16_t y) {
        const tHTMLLink* link = page.mFindLinkAt(tPoint16{x, y});
        return link != nullptr ? Narrow(link->fHref) : std::string("(none)");
    };
    // Both lines are 10 high, so y 10 is the bottom edge of the first and the top edge of the
    // second, and the first has to win. The page ends at 20, which puts 21 below it.
    EXPECT_EQ(href(5, 10), "one");
    EXPECT_EQ(href(5, 11), "two");
    EXPECT_EQ(href(5, 21), "(none)");
    EXPECT_EQ(href(35, 5), "(none)");  // right of the text
    EXPECT_EQ(href(-1, 5), "(none)");
}

TEST_F(PageLayout, AnAnchorOnTheThirdLineLiesBelowTheFirstTwo)
{
    // Size +2 goes from the default size 10, which is level 3, to level 5, which is 14. The
    // anchor's line therefore starts at 14 + 12 = 26.
    const tDrawHTML& page = Layout("<font size=+2>big</font><p><a name=\"here\">x</a> y");
    ASSERT_EQ(page.mGetLines().size(), 3u);
    EXPECT_EQ(page.mGetLines()[0]->fHeight, 14);
    EXPECT_EQ(page.mGetLines()[1]->fHeight, 12);
    EXPECT_EQ(page.mFindAnchorY(tString("here")), 26);
    EXPECT_EQ(page.mFindAnchorY(tString("nowhere")), -1);
    EXPECT_EQ(page.mFindLinkAt(tPoint16{2, 30}), nullptr);  // an anchor is no link
}

// One alignment word and the ascent it must give the image; fName becomes the suffix of the test's
// name.
struct tImageCase {
    const char* fName;
    const char* fAlign;
    uint16_t fAscent;
};

class ImageAlignment : public PageTest, public testing::WithParamInterface<tImageCase> {};

TEST_P(ImageAlignment, SetsTheAscent)
{
    // The align value has no quotes, so the parser reads it as a bare word. The source has a
    // folder part and a mixed-case extension, and the sprite must still be found.
    const tDrawHTML& page = Layout(std::string("x<img src=\"art/pic.Spr\" align=") + GetParam().fAlign + ">");
    const tTextLine& line = Line(page, 0);
    ASSERT_EQ(line.fSegments.size(), 2u);
    const auto* image = dynamic_cast<const tImageSegment*>(line.fSegments[1].get());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->fWidth, kSpriteWidth);
    EXPECT_EQ(image->fHeight, kSpriteHeight);
    EXPECT_EQ(image->fAscent, GetParam().fAscent);
    EXPECT_EQ(line.fWidth, 10 + kSpriteWidth);
}

// The ascent is the part of the image above the baseline: of a height of 30, bottom puts all 30
// there and middle puts half, 15.
INSTANTIATE_TEST_SUITE_P(Images, ImageAlignment,
                         testing::Values(tImageCase{"Middle", "middle", 15}, tImageCase{"Top", "top", 12},
                                         tImageCase{"Bottom", "bottom", 30}),
                         [](const testing::TestParamInfo<tImageCase>& info) { return std::string(info.param.fName); });

TEST_F(PageLayout, AnImageIsDrawnWithItsTopAtTheBaselineLessItsAscent)
{
    const tDrawHTML& page = Layout("x<img src=\"pic.spr\" align=bottom>");
    const auto surface = Draw(page);
    // Bottom alignment: ascent 30 is the line's ascent; the image spans rows 0 to 29.
    EXPECT_EQ(page.mGetLines()[0]->fHeight, 30);
    EXPECT_EQ(InkColumns(*surface, 0, kSpritePixel).front(), 10);
    EXPECT_EQ(InkColumns(*surface, 29, kSpritePixel).size(), 40u);
    EXPECT_EQ(InkColumns(*surface, 30, kSpritePixel).size(), 0u);
    // The image raises the line's ascent to 30 and so pushes the letter down: its glyph starts at
    // 30 - 8 = 22, and the row below that is read.
    EXPECT_EQ(InkColumns(*surface, 22 + 1, kText), (std::vector<int>{2}));  // 'x' on the baseline 30
}

TEST_F(PageLayout, ImagesThatAreNoSpriteTakeNoRoomAndRaiseNothing)
{
    const tDrawHTML& page =
        Layout("a<img src=\"words.spr\">b<img src=\"unknown.spr\">c<img src=\"photo.jpg\">d<img src=\"pic.gif\">e");
    const tTextLine& line = Line(page, 0);
    EXPECT_EQ(Text(line), "abcde");
    EXPECT_EQ(line.fWidth, 50);
    int images = 0;
    for (const auto& segment : line.fSegments)
        if (!segment->mIsText()) {
            ++images;
            EXPECT_EQ(segment->fWidth, 0);
        }
    EXPECT_EQ(images, 2);  // the unknown name and the JPEG; not the member of another kind
}

TEST_F(PageLayout, ASpriteThatDoesNotReadIsAnEmptyImageAndItsLockIsGivenBack)
{
    const tDrawHTML& page = Layout("a<img src=\"broken.spr\">b");
    const tTextLine& line = Line(page, 0);
    EXPECT_EQ(Text(line), "ab");
    EXPECT_EQ(line.fWidth, 20);
    // The failed sprite keeps its place as an empty segment between the two letters.
    ASSERT_EQ(line.fSegments.size(), 3u);
    EXPECT_EQ(line.fSegments[1]->fWidth, 0);
    // A count above 0 here would mean that the failed read had kept its lock on the cast item.
    EXPECT_EQ(gCastMgr.mGetCastItem(FindRegisteredObject(tString("broken")))->fLockCount, 0);
}

TEST_F(PageLayout, StylesStartNewSegmentsAndQuotesIndentTheirLines)
{
    const tDrawHTML& page = Layout("<blockquote>a<br><b>b</b></blockquote>c");
    std::vector<std::pair<std::string, int>> lines;
    // Lines without width are left out, so the check does not depend on empty lines around the
    // quote.
    for (size_t i = 0; i < page.mGetLines().size(); ++i)
        if (const auto* line = dynamic_cast<const tTextLine*>(page.mGetLines()[i].get()); line && line->fWidth != 0)
            lines.emplace_back(Text(*line), line->fFormat.fLeftIndent);
    EXPECT_EQ(lines, (std::vector<std::pair<std::string, int>>{{"a", 20}, {"b", 20}, {"c", 0}}));
}

TEST_F(PageLayout, DeepNestingKeepsTheAvailableWidthInsideThePage)
{
    std::string body;
    // Each level asks for 50 pixels of list indent and 20 of quote indent. 300 levels ask for
    // 21000, far more than the page width or an 8-bit indent can hold.
    for (int i = 0; i < 300; ++i)
        body += "<ul><blockquote><li>x";
    for (int i = 0; i < 300; ++i)
        body += "</blockquote></ul>";
    body += "end";
    const tDrawHTML& page = Layout(body);
    for (const auto& line : page.mGetLines()) {
        if (const auto* text = dynamic_cast<const tTextLine*>(line.get())) {
            // The available width is unsigned, so a difference that wrapped below 0 would show up
            // as a value far above 200.
            EXPECT_LE(text->mAvailableWidth(), 200);
        }
    }
    const tTextLine& last = Line(page, page.mGetLines().size() - 1);
    EXPECT_EQ(Text(last), "end");
    // Closing as many levels as were opened must lead back to 0, although the stored indent could
    // not hold the full sum on the way.
    EXPECT_EQ(last.fFormat.fLeftIndent, 0);
    (void)Draw(page);
}

TEST_F(PageLayout, ARuleIsDrawnAcrossThePageInBlack)
{
    const tDrawHTML& page = Layout("a<hr>b");
    // The rule is a line of its own below the first letter's 10 pixels, which is why its ink is
    // looked for in row 10.
    ASSERT_TRUE(page.mGetLines()[1]->mIsBreak());
    const auto surface = Draw(page);
    // From x 0 to x 200, both ends drawn.
    const std::vector<int> rule = InkColumns(*surface, 10, 0);
    ASSERT_EQ(rule.size(), 201u);
    EXPECT_EQ(rule.back(), 200);
}

}  // namespace
