// A help page in a real window under the virtual display: the browser inside a box that
// scrolls it, drawn through the glue into the GL view's 2D overlay and read back from
// the X server before and after a click on its link. The box here is a stand-in that
// moves its content as a scroll box does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CORE/vxr3d/d3d/D3DViewMgr.h"
#include "Vantor/Base/Debug/DebugPart.h"
#include "Vantor/UI/Glue/GlueTestSupport.h"
#include "Vantor/UI/Glue/X5Glue.h"
#include "Vantor/UI/Html/Browser.h"
#include "Vantor/UI/Html/HtmlTestSupport.h"
#include "Vantor/UI/Stage/FillObj.h"
#include "Vantor/UI/Stage/Stage.h"
#include "platform/GLDevice.h"
#include "platform/Window.h"
#include "platform/testing/ScreenshotTestSupport.h"

namespace {

using namespace nHtmlTest;

constexpr uint16_t kGreen555 = 0x03E0;
// The same through the 5-6-5 overlay on the screen.
constexpr uint32_t kTextOnScreen = 0x0000FF;
constexpr uint32_t kLinkOnScreen = 0xFF0000;
constexpr uint32_t kGreenOnScreen = 0x00FB00;
constexpr int kBoxX = 20, kBoxY = 30, kBoxWidth = 200, kBoxHeight = 100;

// Content position (x, y) comes to the box's top-left; children are drawn inside the box.
class tStandInScrollBox : public tObjBase, public tScriptScrollBox {
public:
    void mScrollTo(int16_t x, int16_t y) override
    {
        if (tObjBase* content = mGetFirstChild())
            content->mOffset(fBounds.fLeft - x - content->mGetBounds().fLeft,
                             fBounds.fTop - y - content->mGetBounds().fTop);
    }
    void mScrollBy(int16_t, int16_t) override {}
    void mAppendContent(int32_t) override {}
    void mDraw(const tRect16* clip) override
    {
        const tRect16 inside = IntersectRect16(*clip, fBounds);
        if (!Rect16Empty(inside))
            tObjBase::mDraw(&inside);
    }
};

void BlitHook(tGLSurface* overlay, void* glue) { static_cast<tVantorX5Glue*>(glue)->mBlit(overlay); }

class HtmlWindowTest : public nGlueTest::GlueScreenTest {
protected:
    void SetUp() override
    {
        GlueScreenTest::SetUp();
        fApp.fWidth = 320;
        fApp.fHeight = 240;
        WriteFonts(At("fonts"));
        SetCurrentUIStage(&fStage);
        // The run makes the program folder the current folder.
        MakeFolder("prog/help");
        MakeFile("prog/help/index.html",
                 Page("<h3 align=center>Help</h3><ul><li>one<li>two</ul><a href=\"next.html#part2\">next page</a>"));
        std::string next = "one<p>two<p><a name=\"part2\">Part two</a>";
        for (int i = 0; i < 20; ++i)
            next += "<br>more";
        MakeFile("prog/help/next.html", Page(next));
    }
    void TearDown() override
    {
        SetCurrentUIStage(nullptr);
        GetFontStore().mClear();
        GlueScreenTest::TearDown();
    }
    void Frame()
    {
        ASSERT_TRUE(fView->mSetClearColorRGB(0));
        ASSERT_TRUE(fView->mClear(true, true));
        ASSERT_TRUE(fView->mBeginFrame());
        ASSERT_TRUE(fView->mEndFrame());
        ASSERT_TRUE(fView->mPresent());
        nTesting::SettleWindows();
    }
    nTesting::tScreenshot Shot(const char* name)
    {
        nTesting::tScreenshot shot;
        EXPECT_TRUE(nTesting::TakeScreenshot(tApplication::GetMainWindow()->Id(), shot));
        nTesting::SaveScreenshot(shot, name);
        return shot;
    }
    // The top of the first line of the page that answers, or -1.
    template <class tTest>
    static int LineTop(const tDrawHTML& page, tTest test, const tTextLine** found)
    {
        int top = 0;
        for (const auto& line : page.mGetLines()) {
            if (const auto* text = dynamic_cast<const tTextLine*>(line.get()); text != nullptr && test(*text)) {
                *found = text;
                return top;
            }
            top += line->fHeight;
        }
        return -1;
    }

    twDebugPart fDebug;  // the trace channel prints through it
    tStageBase fStage;
    tVantorX5Glue fGlue;
    tD3DViewMgr* fView = nullptr;
    tFillObj fBackground{kGreen555};
    tStandInScrollBox fBox;
    tBrowser fBrowser;
};

TEST_F(HtmlWindowTest, AHelpPageShowsItsHeadingBulletsAndLinkAndItsLinkOpensTheNextPageAtTheAnchor)
{
    nTesting::tScreenshot before, after;
    const tTextLine* heading = nullptr;
    const tTextLine* bullet = nullptr;
    const tTextLine* link = nullptr;
    int headingTop = -1, bulletTop = -1, linkTop = -1;
    int bulletAscent = 0, linkAscent = 0;  // kept: the click replaces the page
    RunSteps({[&] {
        ASSERT_TRUE(fGlue.mInit(&fApp, tApplication::GetMainWindow(), 0, 1));
        fView = static_cast<tD3DViewMgr*>(CreateDirect3DView());
        ASSERT_NE(fView, nullptr) << "no OpenGL 2.1";
        fView->mSetDevice(0);
        ASSERT_TRUE(fView->mOpenWindowed(tApplication::GetMainWindow(), nullptr, nullptr, true))
            << nPlatform::GLDeviceErrorText();
        fView->mSetEndFrameHook(&BlitHook, &fGlue);

        fBackground.mSetBounds(0, 0, fApp.fWidth, fApp.fHeight);
        fBackground.mSetDepth(1000);
        fStage.mAddChild(&fBackground);
        fBox.mSetBounds(kBoxX, kBoxY, kBoxX + kBoxWidth, kBoxY + kBoxHeight);
        fBox.mSetDepth(10);
        fStage.mAddChild(&fBox);
        fBox.mAddChild(&fBrowser);
        fBrowser.mSetBounds(kBoxX, kBoxY, kBoxX + kBoxWidth, kBoxY + kBoxHeight);
        ASSERT_EQ(GoToPage(tString("help/index.html"), tString(), &fBrowser), &fBrowser);
        const tDrawHTML& page = *fBrowser.mGetContent();
        headingTop = LineTop(page, [](const tTextLine& l) { return l.fFormat.fAlign == 1 && l.fWidth == 40; }, &heading);
        bulletTop = LineTop(page, [](const tTextLine& l) { return l.fListNumber == -1; }, &bullet);
        linkTop = LineTop(page, [](const tTextLine& l) { return l.fWidth == 90; }, &link);
        ASSERT_GE(headingTop, 0);
        ASSERT_GE(bulletTop, 0);
        ASSERT_GE(linkTop, 0);
        bulletAscent = bullet->fAscent;
        linkAscent = link->fAscent;
        Frame();
        before = Shot("html_help_page");

        tUIEvent down;
        down.mSetType(nUIEvent::kLeftDown);
        down.mSetWord(1, kBoxX + 5);
        down.mSetWord(2, kBoxY + linkTop + 5);
        EXPECT_TRUE(fBrowser.mHandleEvent(down));
        tUIEvent up = down;
        up.mSetType(nUIEvent::kLeftUp);
        EXPECT_TRUE(fBrowser.mHandleEvent(up));
        Frame();
        after = Shot("html_help_next_page");

        fView->mSetEndFrameHook(nullptr, nullptr);
        fView->mRelease();
        fBox.mRemoveChild(&fBrowser, false);
        fStage.mRemoveChild(&fBox, false);
        fStage.mRemoveChild(&fBackground, false);
        fGlue.mShutdown();
    }});
    ASSERT_NE(heading, nullptr);

    // "Help" centred: 40 wide in 200 starts at 80; each glyph inks its column 2.
    EXPECT_EQ(before.At(kBoxX + 80 + kInkColumn, kBoxY + headingTop + 1), kTextOnScreen);
    EXPECT_EQ(before.At(kBoxX + 80 + kInkColumn - 1, kBoxY + headingTop + 1), kGreenOnScreen);
    // The bullet's square centre, 10 left of the indented text.
    const int bulletY = kBoxY + bulletTop + bulletAscent - bulletAscent / 3;
    EXPECT_EQ(before.At(kBoxX + 50 - 10, bulletY), kTextOnScreen);
    EXPECT_EQ(before.At(kBoxX + 50 - 13, bulletY), kGreenOnScreen);
    // The link's underline one row below its baseline, under all of its 90 pixels.
    const int underline = kBoxY + linkTop + linkAscent + 1;
    EXPECT_EQ(before.At(kBoxX, underline), kLinkOnScreen);
    EXPECT_EQ(before.At(kBoxX + 89, underline), kLinkOnScreen);
    EXPECT_EQ(before.At(kBoxX + kInkColumn, kBoxY + linkTop + 1), kLinkOnScreen);

    // After the click the anchor's line "Part two" is at the box's top, nothing above it.
    EXPECT_EQ(after.At(kBoxX + kInkColumn, kBoxY + 1), kTextOnScreen);
    EXPECT_EQ(after.At(kBoxX + kInkColumn, kBoxY - 2), kGreenOnScreen);
    EXPECT_EQ(fBrowser.mGetBounds().fTop, kBoxY - 44);
}

}  // namespace
