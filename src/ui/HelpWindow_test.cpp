/*
 * Drives one help window manager on the stage and file folder that the base fixture provides. The
 * tests show pages or a short text, then read the outcome from the frame's bounds, the stage's
 * child list, the browser's page source and the drawn pixels. The manager starts after the base
 * fixture and shuts down before it, so its frame never outlives the stage it was put on. The two
 * small pages written during set-up are the valid input the tests share.
 */
#include "ui/HelpWindow.h"

#include "ui/HelpTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace nHelpWindowTest {

using nHelpTest::HelpTest;

class HelpWindowTest : public HelpTest {
protected:
    void SetUp() override
    {
        HelpTest::SetUp();
        ASSERT_TRUE(fManager.mInit());
        WritePage("first.htm", "<HTML><HEAD></HEAD><BODY>First page of help</BODY></HTML>");
        WritePage("second.htm", "<HTML><HEAD></HEAD><BODY>Second page<BR>two lines</BODY></HTML>");
    }
    void TearDown() override
    {
        fManager.mShutdown();
        HelpTest::TearDown();
    }
    // Counts the stage's children that are the manager's current frame: 0 when closed, 1 when
    // open, and 2 if a show added the frame again without taking it off first. With a null frame
    // the result is 0, because the loop ends before a null child is compared.
    int32_t FramesOnStage() const
    {
        int32_t n = 0;
        for (tObjBase* child = fStage.mGetFirstChild(); child != nullptr; child = child->mGetNext())
            n += child == fManager.mGetFrame() ? 1 : 0;
        return n;
    }
    // Narrows the source one unit at a time, which keeps the text intact only for characters up to
    // 255; the pages used here are plain ASCII.
    static std::string Source(const tBrowser& browser)
    {
        std::string text;
        for (char16_t c : browser.mGetPageSource())
            text += static_cast<char>(c);
        return text;
    }

    tHelpWinMgr_VQX fManager;
};

TEST_F(HelpWindowTest, APageNearTheLeftEdgeIsMovedRightOntoTheStage)
{
    // Centred on x = 10 the page would span -140 to 160 and the frame -148 to 168, so everything
    // moves right by 148. The y value is the top of the page, not its centre: the frame starts 8
    // above it, at 42.
    ASSERT_TRUE(fManager.mShowPage("first.htm", 10, 50));
    EXPECT_TRUE(fManager.mIsOpen());
    const tRect16 frame = fManager.mGetFrame()->mGetBounds();
    EXPECT_EQ(frame.fLeft, 0);
    EXPECT_EQ(Rect16Width(frame), 316);
    EXPECT_EQ(frame.fTop, 42);
    const tRect16 page = fManager.mGetFrame()->mGetBrowser()->mGetBounds();
    EXPECT_EQ(page.fLeft, 8);
    EXPECT_EQ(page.fRight, 308);
    EXPECT_EQ(page.fTop, 50);
    EXPECT_EQ(page.fBottom, frame.fBottom - 8);
    EXPECT_GT(Rect16Height(page), 1) << "the page is as tall as its layout";
    EXPECT_EQ(FramesOnStage(), 1);
}

TEST_F(HelpWindowTest, APageNearTheRightAndBottomEdgesIsMovedBack)
{
    // Unmoved, the frame's right edge would be at 790 + 150 + 8 = 948. The frame is shifted and
    // not cut, hence the unchanged width of 316.
    ASSERT_TRUE(fManager.mShowPage("first.htm", 790, 598));
    const tRect16 frame = fManager.mGetFrame()->mGetBounds();
    EXPECT_EQ(frame.fRight, nHelpTest::kStageWidth);
    EXPECT_EQ(frame.fBottom, nHelpTest::kStageHeight);
    EXPECT_EQ(Rect16Width(frame), 316);
}

TEST_F(HelpWindowTest, ASecondPageClosesTheFirstAndReusesTheFrame)
{
    ASSERT_TRUE(fManager.mShowPage("first.htm", 400, 100));
    // Kept from the first show, so that the comparison below proves the second show made no new
    // frame.
    const tHelpWinMgr_VQX::tFrame* frame = fManager.mGetFrame();
    ASSERT_TRUE(fManager.mShowPage("second.htm", 300, 200));
    EXPECT_EQ(fManager.mGetFrame(), frame);
    EXPECT_EQ(FramesOnStage(), 1);
    EXPECT_TRUE(fManager.mIsOpen());
    EXPECT_NE(Source(*frame->mGetBrowser()).find("Second page"), std::string::npos);
    EXPECT_EQ(frame->mGetBrowser()->mGetBounds().fTop, 200);
}

TEST_F(HelpWindowTest, AMissingOrUnsafeOrTooLargePageReturnsFalseAndLeavesNoWindow)
{
    // One byte over the limit, the smallest size that must be refused.
    WritePage("big.htm", std::string(tHelpWinMgr_VQX::kMaxPageBytes + 1, 'x'));
    // This file really exists one level above the help folder, so a refusal of "../outside.htm"
    // can't be explained by a missing file.
    MakeFile("work/assets/outside.htm", "<HTML><BODY>outside</BODY></HTML>");
    for (const char* name : {"missing.htm", "../outside.htm", "sub/../../outside.htm", "/outside.htm", "\\outside.htm",
                             "C:outside.htm", "file:outside.htm", "", "big.htm"}) {
        // A good page is open before each attempt, so a failed show must also close what was there
        // and not merely decline to open.
        ASSERT_TRUE(fManager.mShowPage("first.htm", 400, 100));
        EXPECT_FALSE(fManager.mShowPage(name, 400, 100)) << name;
        EXPECT_FALSE(fManager.mIsOpen()) << name;
        EXPECT_EQ(FramesOnStage(), 0) << name;
    }
    EXPECT_FALSE(fManager.mShowPage(nullptr, 400, 100));
}

TEST_F(HelpWindowTest, WithoutAStageNothingIsShown)
{
    SetCurrentUIStage(nullptr);
    EXPECT_FALSE(fManager.mShowPage("first.htm", 400, 100));
    EXPECT_FALSE(fManager.mIsOpen());
    EXPECT_EQ(fManager.mGetFrame(), nullptr) << "the frame is deleted";
    // Puts the stage back so that teardown runs with the same current stage as in the other tests.
    SetCurrentUIStage(&fStage);
}

TEST_F(HelpWindowTest, AShortTextIsWrappedAsAPage)
{
    EXPECT_EQ(nCastTest::Narrow(tHelpWinMgr_VQX::WrapText("Hello")),
              "<HTML><HEAD></HEAD><BODY><BR>Hello<BR></BODY></HTML>");
    // The browser must hold exactly the wrapped string, which ties mShowText to WrapText.
    ASSERT_TRUE(fManager.mShowText("Hello", 400, 100));
    EXPECT_EQ(Source(*fManager.mGetFrame()->mGetBrowser()), "<HTML><HEAD></HEAD><BODY><BR>Hello<BR></BODY></HTML>");
    EXPECT_TRUE(fManager.mIsOpen());
}

TEST_F(HelpWindowTest, ClicksAndKeysCloseTheWindowAndOtherMouseEventsAreOnlyConsumed)
{
    const struct {
        int32_t fType;
        bool fCloses;
        bool fConsumed;
    } cases[] = {{1, true, true},  {2, true, true},  {3, true, true},  {8, true, true},   {4, false, true},
                 {5, false, true}, {6, false, true}, {7, false, true}, {9, false, false}, {21, false, false}};
    for (const auto& c : cases) {
        // Shown afresh in each round, because a closing event in the round before has taken the
        // frame off the stage.
        ASSERT_TRUE(fManager.mShowPage("first.htm", 400, 100));
        tUIEvent event = tUIEvent::Mouse(c.fType, 5, 5);
        EXPECT_EQ(fStage.mHandleEvent(event), c.fConsumed) << c.fType;
        EXPECT_EQ(fManager.mIsOpen(), !c.fCloses) << c.fType;
        EXPECT_EQ(FramesOnStage(), c.fCloses ? 0 : 1) << c.fType;
    }
}

TEST_F(HelpWindowTest, TheBevelsRingsRunFromLightGreyAndBlackToAWhiteInside)
{
    using M = tHelpWinMgr_VQX;
    ASSERT_TRUE(fManager.mShowPage("first.htm", 10, 50));
    tHelpWinMgr_VQX::tFrame& frame = *fManager.mGetFrame();
    DrawAll(frame);
    const tRect16 b = frame.mGetBounds();
    // Sampling along the middle lines keeps clear of the corners, where the top-left and
    // bottom-right colours meet.
    const int32_t midX = (b.fLeft + b.fRight) / 2;
    const int32_t midY = (b.fTop + b.fBottom) / 2;
    // Ring n from the outside: top and left, bottom and right.
    const uint16_t topLeft[] = {M::kLightGrey, M::kWhite,    M::kLightGrey, M::kLightGrey,
                                M::kLightGrey, M::kDarkGrey, M::kBlack,     M::kWhite};
    const uint16_t bottomRight[] = {M::kBlack,     M::kDarkGrey, M::kLightGrey, M::kLightGrey,
                                    M::kLightGrey, M::kWhite,    M::kBlack,     M::kWhite};
    // The right and bottom bounds are exclusive, so ring n lies at fRight - 1 - n. With a frame
    // from 0 to 316, ring 7 is at x = 7 and x = 308, just outside the page's 8 to 308.
    for (int32_t n = 0; n < 8; ++n) {
        EXPECT_EQ(Pixel(b.fLeft + n, midY), topLeft[n]) << "left " << n;
        EXPECT_EQ(Pixel(midX, b.fTop + n), topLeft[n]) << "top " << n;
        EXPECT_EQ(Pixel(b.fRight - 1 - n, midY), bottomRight[n]) << "right " << n;
        EXPECT_EQ(Pixel(midX, b.fBottom - 1 - n), bottomRight[n]) << "bottom " << n;
    }
    EXPECT_EQ(Pixel(b.fRight, midY), nHelpTest::kBackdrop) << "nothing past the frame";
}

}  // namespace nHelpWindowTest
