/*
 * Exercises a tBrowser from page file to screen: pages are written to disk, opened by path,
 * clicked and drawn, and the outcome is read back from the browser's source, bounds and laid-out
 * content. The BrowserView fixture puts the browser in a scroll box on a stage backed by a pixel
 * array, so scrolling shows up as recorded calls and drawing as changed pixels. Messages are
 * checked through the text Trace() returns. Expected positions count 10 pixels for a text line and
 * 12 for a paragraph gap. The two tests that add further objects to the stage take them off again
 * before destroying them.
 */
#include "Vantor/UI/Html/Browser.h"

#include "Vantor/UI/Cast/GroupAssets.h"
#include "Vantor/UI/Group/FindDescendant.h"
#include "Vantor/UI/Html/HtmlTestSupport.h"
#include "Vantor/UI/Scene/MainStage.h"
#include "Vantor/UI/Scene/ObjectCreators.h"
#include "Vantor/UI/Script/Media.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace nHtmlTest;

// Records each absolute scroll, so a test can check the target and the number of scrolls in one
// comparison. Relative scrolls are dropped: a browser that moved by mScrollBy would leave fScrolls
// empty and fail the tests that expect an entry.
class tFakeScrollBox : public tObjBase, public tScriptScrollBox {
public:
    void mScrollTo(int16_t x, int16_t y) override { fScrolls.emplace_back(x, y); }
    void mScrollBy(int16_t, int16_t) override {}
    void mAppendContent(int32_t) override {}
    std::vector<std::pair<int, int>> fScrolls;
};

// Words 1 and 2 of the event carry the point, x first.
tUIEvent Mouse(int32_t type, int32_t x, int32_t y)
{
    tUIEvent event;
    event.mSetType(type);
    event.mSetWord(1, x);
    event.mSetWord(2, y);
    return event;
}

// Nests the objects as stage, scroll box, browser, and gives the browser 200 of the surface's 300
// columns, so that a point such as (250, 5) is on the stage but outside the browser.
class BrowserView : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        fPixels.assign(300 * 300, kPaper);
        // A row of 300 pixels of 16 bits takes 600 bytes.
        fStage.mInitSurface(fPixels.data(), 300, 300, 600, false);
        fStage.mAddChild(&fBox);
        fBox.mAddChild(&fView);
        fView.mSetBounds(0, 0, 200, 100);
        MakeFolder("work/manual");
    }
    void TearDown() override
    {
        // The children are members of the fixture, so they are detached here from the inside out,
        // while parent and child both still exist.
        fBox.mRemoveChild(&fView, false);
        fStage.mRemoveChild(&fBox, false);
        PageTest::TearDown();
    }
    // Paths are relative to "work", the folder from which the tests open "manual/index.html".
    void Write(const std::string& relative, const std::string& body) { MakeFile("work/" + relative, Page(body)); }
    std::string Source(const tBrowser& browser) const
    {
        // Each 16-bit unit is cut to a char, which is exact for the ASCII pages used here.
        const std::u16string& source = browser.mGetPageSource();
        return std::string(source.begin(), source.end());
    }
    // Left button down and up at the point; the answers of both.
    std::pair<bool, bool> Click(tBrowser& browser, int32_t x, int32_t y)
    {
        tUIEvent down = Mouse(nUIEvent::kLeftDown, x, y);
        const bool first = browser.mHandleEvent(down);
        tUIEvent up = Mouse(nUIEvent::kLeftUp, x, y);
        return {first, browser.mHandleEvent(up)};
    }

    // Declared before the stage so that the pixels outlive it: members are destroyed in reverse
    // order.
    std::vector<uint16_t> fPixels;
    tMainStage fStage;
    tFakeScrollBox fBox;
    tBrowser fView;
};

TEST_F(BrowserView, AClickOnALinkOpensThePageBesideTheOldOneAndScrollsToItsAnchor)
{
    Write("manual/index.html", "<a href=\"next.html#part2\">next</a>");
    Write("manual/next.html", "one<p>two<p><a name=\"part2\">here</a>");
    // A decoy: resolving the link against the starting folder instead of the folder of the page
    // shown would open this page, which has no "part2" to scroll to.
    Write("next.html", "the wrong folder");
    ASSERT_EQ(GoToPage(tString("manual/index.html"), tString(), &fView), &fView);
    // The layout pointer serves as the page's identity; a changed pointer would mean that another
    // page had been laid out.
    const tDrawHTML* index = fView.mGetContent();

    tUIEvent down = Mouse(nUIEvent::kLeftDown, 5, 5);
    EXPECT_TRUE(fView.mHandleEvent(down));
    EXPECT_EQ(fView.mGetContent(), index);  // nothing opens on the way down
    tUIEvent up = Mouse(nUIEvent::kLeftUp, 5, 5);
    EXPECT_TRUE(fView.mHandleEvent(up));
    EXPECT_NE(Source(fView).find("part2"), std::string::npos);
    // Lines of 10, 12, 10, 12 come before the anchor's line.
    EXPECT_EQ(fBox.fScrolls, (std::vector<std::pair<int, int>>{{0, 44}}));
    // The four lines before the anchor give 44, and the anchor's own 10 make the page 54 high,
    // replacing the 100 set by the fixture.
    EXPECT_EQ(fView.mGetBounds(), MakeRect16(0, 0, 200, 54));
}

TEST_F(BrowserView, AnAnchorAloneOnlyScrolls)
{
    Write("manual/index.html", "<a href=\"#top\">up</a><p>x<p><a name=\"top\">t</a>");
    GoToPage(tString("manual/index.html"), tString(), &fView);
    const tDrawHTML* page = fView.mGetContent();
    // Both halves of the click are answered with true although no page is loaded. The target is
    // again 10 + 12 + 10 + 12 = 44.
    EXPECT_EQ(Click(fView, 5, 5), std::make_pair(true, true));
    EXPECT_EQ(fView.mGetContent(), page);
    EXPECT_EQ(fBox.fScrolls, (std::vector<std::pair<int, int>>{{0, 44}}));
}

TEST_F(BrowserView, AClickOutsideLinksIsTakenAndOneOutsideTheBrowserIsNot)
{
    // No next.html is written, so a link followed by mistake would leave a message in Trace().
    Write("manual/index.html", "<a href=\"next.html\">next</a> plain");
    GoToPage(tString("manual/index.html"), tString(), &fView);
    const tDrawHTML* page = fView.mGetContent();
    // Past the link's text but within the 200 pixels of the browser's width, so the click is still
    // taken.
    EXPECT_EQ(Click(fView, 70, 5), std::make_pair(true, true));
    EXPECT_EQ(Click(fView, 250, 5), std::make_pair(false, false));
    tUIEvent key;
    key.mSetType(nUIEvent::kKey);
    EXPECT_FALSE(fView.mHandleEvent(key));
    EXPECT_EQ(fView.mGetContent(), page);
    EXPECT_EQ(Trace(), "");
}

TEST_F(BrowserView, ASpecNamingNoGroupShowsThePageInTheClickedBrowser)
{
    Write("manual/index.html", "<a href=\"next.html\" browser=\"nosuch\">next</a>");
    Write("manual/next.html", "second");
    GoToPage(tString("manual/index.html"), tString(), &fView);
    Click(fView, 5, 5);
    // The failed lookup is reported and the page still opens, so both effects are checked.
    EXPECT_NE(Trace().find("don't recognize group 'nosuch'\n"), std::string::npos);
    EXPECT_NE(Source(fView).find("second"), std::string::npos);
}

// The spec has the form "group.object". If the object is missing from a group that exists, the
// page goes to the first browser found in that group, in child order and including nested
// children.
TEST_F(BrowserView, ASpecNamesTheBrowserOfAGroupOrItsFirstBrowser)
{
    tObjBase group;
    group.mSetAssetId(static_cast<int32_t>(FindRegisteredObject(tString("help"))));
    tObjBase holder;
    tBrowser first;
    tBrowser text;
    text.mSetAssetId(static_cast<int32_t>(FindRegisteredObject(tString("text"))));
    // Children without depth go to the front: holder (with first) comes before text.
    group.mAddChild(&text);
    group.mAddChild(&holder);
    holder.mAddChild(&first);
    fStage.mAddChild(&group);
    Write("manual/index.html",
          "<a href=\"next.html\" browser=\"help.text\">a</a><br><a href=\"next.html\" browser=\"help.words\">b</a>");
    Write("manual/next.html", "second");
    GoToPage(tString("manual/index.html"), tString(), &fView);

    Click(fView, 5, 5);
    EXPECT_NE(Source(text).find("second"), std::string::npos);
    // Still empty, which shows that the named browser was used and not the first one; the second
    // click then relies on this.
    EXPECT_EQ(Source(first), "");
    EXPECT_EQ(Source(fView).find("second"), std::string::npos);
    EXPECT_EQ(text.mGetFolder().mIsValid(), true);

    // The first click left the index page in fView, so its second link is still there: that line
    // covers y 10 to 20, and 15 lies in its middle.
    Click(fView, 5, 15);
    EXPECT_NE(Trace().find("found group 'help' but not object 'words'\n"), std::string::npos);
    EXPECT_NE(Source(first).find("second"), std::string::npos);

    // These objects are locals, so the tree is taken apart before they go out of scope.
    fStage.mRemoveChild(&group, false);
    group.mRemoveChild(&text, false);
    group.mRemoveChild(&holder, false);
    holder.mRemoveChild(&first, false);
}

TEST_F(BrowserView, ASpecWhoseGroupIsNotOnTheStageLoadsTheGroupFromTheCast)
{
    // Cast ids: 1 the group "help" holding 2, the browser "text".
    tCastWriter writer;
    auto group = std::make_unique<tVisGroupAsset>(3, 0);
    group->fName = "help";
    // The cell's 2 refers to the browser's cast id, so the order of the two mAdd calls matters.
    group->fCells = {tGroupCell{2, 0, 0, 0}};
    writer.mAdd(std::move(group));
    auto browser = std::make_unique<tBrowserAsset>(12, 0);
    browser->fName = "text";
    browser->fWidth = 200;
    browser->fHeight = 50;
    writer.mAdd(std::move(browser));
    Put("loaded.x5", writer.mCastBytes());
    ASSERT_TRUE(gCastMgr.mOpen("loaded.x5"));
    Write("manual/index.html", "<a href=\"next.html\" browser=\"help.text\">a</a>");
    Write("manual/next.html", "second");
    GoToPage(tString("manual/index.html"), tString(), &fView);
    // Without this check, finding the group after the click would not prove that the click loaded
    // it.
    ASSERT_EQ(fStage.mFindObject(1), nullptr);

    Click(fView, 5, 5);
    tObjBase* loaded = fStage.mFindObject(1);
    ASSERT_NE(loaded, nullptr);
    auto* text = dynamic_cast<tBrowser*>(FindDescendantById(loaded, 2));
    ASSERT_NE(text, nullptr);
    EXPECT_NE(Source(*text).find("second"), std::string::npos);
    EXPECT_EQ(Source(fView).find("second"), std::string::npos);
    // The loaded group does not belong to the fixture, so the test detaches it, deletes its
    // children and then the group itself.
    fStage.mRemoveChild(loaded, false);
    DeleteChildren(loaded);
    delete loaded;
}

TEST_F(BrowserView, ABrowserIsAsTallAsItsPage)
{
    tBrowser browser;
    browser.mSetBounds(10, 20, 210, 120);
    std::string body = "x";
    // One line to start with and 34 breaks make 35 lines, 350 pixels in all; with the top at 20
    // the bottom comes to 370.
    for (int i = 0; i < 34; ++i)
        body += "<br>x";
    ParseHTMLIntoBrowser(Page(body).c_str(), tString(), &browser, tDir());
    EXPECT_EQ(browser.mGetContentHeight(), 350);
    EXPECT_EQ(browser.mGetBounds(), MakeRect16(10, 20, 210, 370));
    // The rectangle is relative to the browser, not to its parent: y 15 is in the second line, 10
    // to 20, whatever the browser's own offset of (10, 20).
    EXPECT_EQ(browser.mGetLineRectAt(15), MakeRect16(0, 10, 200, 20));
    // Below the last line there is no line to report, and the rectangle comes back empty.
    EXPECT_EQ(browser.mGetLineRectAt(351), tRect16{});
    browser.mSetContent(nullptr);
    // Without content the bounds shrink to no height, while the content height is reported as 1.
    EXPECT_EQ(browser.mGetBounds(), MakeRect16(10, 20, 210, 20));
    EXPECT_EQ(browser.mGetContentHeight(), 1);
}

TEST_F(BrowserView, APageWithoutTheEndOfItsHeadShowsNothingInAnEmptyLayout)
{
    // A page is shown first, so that the empty layout checked below must have replaced it.
    fView.mShowText(tString(Page("a").c_str()));
    EXPECT_EQ(ParseHTMLIntoBrowser("<html><head><body>text", tString(), &fView, tDir()), &fView);
    ASSERT_NE(fView.mGetContent(), nullptr);
    EXPECT_TRUE(fView.mGetContent()->mGetLines().empty());
    EXPECT_EQ(fView.mGetBounds(), MakeRect16(0, 0, 200, 0));
}

TEST_F(BrowserView, APageBeyondTheStringLimitIsKeptAndItsHeightStaysInRange)
{
    fView.mShowText(tString(Page("short").c_str()));
    std::string body;
    // Each round adds 5 characters, so it takes 12000 rounds to reach 60000; 12000 breaks give
    // 12001 lines. At 10 pixels a line that is far beyond 32767, the largest 16-bit coordinate,
    // where the height is expected to stop.
    while (body.size() < 60000)
        body += "x<br>";
    ParseHTMLIntoBrowser(Page(body).c_str(), tString(), &fView, tDir());
    EXPECT_GT(fView.mGetPageSource().size(), 60000u);
    fView.mSetBounds(0, 0, 150, 100);  // lays the stored source out again
    EXPECT_EQ(fView.mGetContent()->mGetLines().size(), 12001u);
    EXPECT_EQ(fView.mGetContentHeight(), 32767);
    EXPECT_EQ(fView.mGetBounds(), MakeRect16(0, 0, 150, 32767));
    const tRect16 clip = MakeRect16(0, 0, 300, 300);
    fView.mDraw(&clip);
    // The pixel at column 2 of row 1 belongs to the first "x", so the top of the page is still
    // drawn.
    EXPECT_EQ(fPixels[1 * 300 + 2], kText);
}

TEST_F(BrowserView, NewBoundsLayTheStoredSourceOutAgain)
{
    fView.mShowText(tString(Page("abc def ghi").c_str()));
    EXPECT_EQ(fView.mGetContentHeight(), 10);
    // At a width of 200 the text fits on one line; at 100 it wraps to two. The height of 300 asked
    // for here gives way to the page's 20.
    fView.mSetBounds(0, 0, 100, 300);
    EXPECT_EQ(fView.mGetContentHeight(), 20);
    EXPECT_EQ(fView.mGetBounds(), MakeRect16(0, 0, 100, 20));
}

TEST_F(BrowserView, ItDrawsItsPageAtItsPosition)
{
    fView.mShowText(tString(Page("a").c_str()));
    fView.mOffset(30, 40);
    const tRect16 clip = MakeRect16(0, 0, 300, 300);
    fView.mDraw(&clip);
    // The glyph's pixel at (2, 1) moves with the offset (30, 40) to (32, 41), and its old column
    // stays paper.
    EXPECT_EQ(fPixels[41 * 300 + 32], kText);
    EXPECT_EQ(fPixels[41 * 300 + 2], kPaper);
}

TEST_F(BrowserView, AMissingPageChangesNothing)
{
    fView.mShowText(tString(Page("<a href=\"gone.html#x\">gone</a>").c_str()));
    const tDrawHTML* page = fView.mGetContent();
    // The anchor is cut off before the file is looked up, so the message names gone.html without
    // "#x".
    EXPECT_EQ(GoToPage(tString("gone.html#x"), tString(), &fView), nullptr);
    EXPECT_THAT(Trace(), testing::EndsWith("> Unable to find or open HTML file gone.html\n"));
    EXPECT_EQ(fView.mGetContent(), page);
    EXPECT_TRUE(fBox.fScrolls.empty());
}

TEST_F(BrowserView, LinksMayNameSubfoldersWithEitherSeparatorInAnyCase)
{
    MakeFolder("work/manual/Sub");
    Write("manual/Sub/Deep.html", "deep");
    Write("manual/index.html", "<a href=\"sub\\deep.HTML\">in</a>");
    GoToPage(tString("manual/index.html"), tString(), &fView);
    Click(fView, 5, 5);
    EXPECT_NE(Source(fView).find("deep"), std::string::npos);
    // The folder carries its name as spelled on disk, not the "sub" written in the link.
    EXPECT_EQ(*fView.mGetFolder().mGetName(), tString("Sub"));
}

TEST_F(BrowserView, ABrowserAssetGivesSizeFlagsAndStartPage)
{
    Write("manual/index.html", "start page");
    tObjBase* object = CreateObjectForKind(12, 6);
    auto* browser = dynamic_cast<tBrowser*>(object);
    ASSERT_NE(browser, nullptr);
    browser->mLoadFromAsset(6);
    EXPECT_EQ(browser->mGetFlags(), tBrowser::kWholeLines);
    EXPECT_NE(Source(*browser).find("start page"), std::string::npos);
    // The width is 200, but the height is that of the start page's single line.
    EXPECT_EQ(browser->mGetBounds(), MakeRect16(0, 0, 200, 10));
    delete object;
}

TEST_F(BrowserView, APageAddressNamesTheVolumeAndTheFoldersFromTheRoot)
{
    twVolume record(tString("data"), nFileSysTest::T(fRoot));
    record.mSetSession(tFile::mGetSession()->mGetSession());
    const tVolume volume = Manager().mAddVolume(record);
    const tDir manual = volume.mGetRootDir().mGetNamedDir(tString("manual"));
    tString address;
    // The test writes no page.htm: the address is built from the path alone.
    BuildFileAddress(address, manual.mGetNamedPath(tString("page.htm")));
    EXPECT_EQ(Narrow(address), "file://data/manual/page.htm");
}

// Keeps what the browser is told when a page is opened for it: the owner and the page's address.
class tOpenedBrowser : public tBrowser {
public:
    void mOnOpenedBy(tObjBase* owner) override { fOwner = owner; }
    void mOnPageAddress(const tString& address) override { fAddress = Narrow(address); }
    tObjBase* fOwner = nullptr;
    std::string fAddress;
};

TEST_F(BrowserView, ScriptsOpenPagesInABrowserAndTellItTheOwner)
{
    Write("manual/index.html", "scripted");
    tOpenedBrowser browser;
    browser.mSetBounds(0, 0, 200, 100);
    // The result is null even though the page opens in the given browser, so success has to be
    // read from its source.
    EXPECT_EQ(OpenFileByExtension(nullptr, tString("manual/index.html"), &browser, {}, {}), nullptr);
    EXPECT_NE(Source(browser).find("scripted"), std::string::npos);

    tObjBase owner;
    // Clearing the text keeps the folder of the last page, which the next call depends on.
    browser.mSetText(tString());
    // Now relative to the folder of the page shown.
    EXPECT_EQ(OpenHTMLPage(&owner, "index.html", &browser), &browser);
    EXPECT_EQ(browser.fOwner, &owner);
    EXPECT_THAT(browser.fAddress, testing::EndsWith("/work/manual/index.html"));
    EXPECT_EQ(browser.fAddress.rfind("file://", 0), 0u);
}

struct tUnsafeCase {
    const char* fName;
    const char* fHref;
};

// Runs the same check for each href below.
class UnsafeLink : public BrowserView, public testing::WithParamInterface<tUnsafeCase> {};

TEST_P(UnsafeLink, IsRefusedAndOpensNothing)
{
    // One copy lies beside "work" and one inside it, so "../secret.html" and
    // "manual/../secret.html" both lead to existing files, and the message cannot be put down to a
    // missing file.
    MakeFile("secret.html", Page("secret"));
    MakeFile("work/secret.html", Page("secret"));
    fView.mShowText(tString(Page(std::string("<a href=\"") + GetParam().fHref + "\">go</a>").c_str()));
    const tDrawHTML* page = fView.mGetContent();
    Click(fView, 5, 5);
    EXPECT_THAT(Trace(),
                testing::EndsWith(std::string("> Unable to find or open HTML file ") + GetParam().fHref + "\n"));
    EXPECT_EQ(fView.mGetContent(), page);
    // The link page's own source contains "secret" in its href, so the search includes the end of
    // a tag to match just the body text of the other page.
    EXPECT_EQ(Source(fView).find("\">secret"), std::string::npos);
}

// The last argument turns fName into the test name's suffix, which googletest requires to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Links, UnsafeLink,
                         testing::Values(tUnsafeCase{"Parent", "../secret.html"},
                                         tUnsafeCase{"ParentInside", "manual/../secret.html"},
                                         tUnsafeCase{"Slash", "/secret.html"},
                                         tUnsafeCase{"Backslash", "\\secret.html"},
                                         tUnsafeCase{"Drive", "C:secret.html"}),
                         [](const testing::TestParamInfo<tUnsafeCase>& info) { return std::string(info.param.fName); });

}  // namespace
