/*
 * Drives the help manager with made-up pointer events and a hand-moved clock, and checks when a
 * quick tip appears, where it sits, what it says and what takes it away. Each fixture test calls
 * Init, moves onto a control of the test cast and lets Wait advance fNow and tick once. ShownText
 * and TipBounds then read the box from the process-wide tip manager. Two plain tests check the
 * help key and the box geometry without a stage, and the last test runs the same path through the
 * game's own stage.
 */
#include "ui/QuickTips.h"

#include "Vantor/UI/Cast/CastWriter.h"
#include "ui/HelpMgr.h"
#include "ui/HelpTestSupport.h"
#include "ui/HelpWindow.h"
#include "ui/UIStage.h"
#include "ui/WidgetServices.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nQuickTipsTest {

using nCastTest::Narrow;

// Controls of the test cast, 100 x 20 pixels each, by cast id (from 1).
struct tControl {
    const char* fName;
    int32_t fX, fY;
};
// The order matters: a control's place here, counted from 1, is its cast id and the number MoveTo
// takes.
const tControl kControls[] = {
    {"VV_Launch", 100, 100},  // 1: the key "Launch"
    {"Other", 300, 100},      // 2
    {"Missing", 500, 100},    // 3: no entry
    {"Debug", 100, 200},      // 4: '?'
    {"Star", 300, 200},       // 5: '*'
    {"~Own text", 500, 200},  // 6
    {"Edge", 700, 100},       // 7: near the right edge
    {"Low", 100, 500},        // 8: in the lower half
};

class QuickTipsTest : public nHelpTest::HelpTest {
protected:
    void SetUp() override
    {
        HelpTest::SetUp();
        // "Missing" and "~Own text" have no line here on purpose: one tests a key without an
        // entry, the other a name that carries its own text.
        WriteTips(u"|Launch|Launch a ship\r\n|Other|Other tip\r\n|Debug|?\r\n|Star|*\r\n|Edge|Edge tip text\r\n"
                  u"|Low|Low tip\r\n");
        tCastWriter writer;
        for (const tControl& control : kControls) {
            // The controls need only a name from the cast; their bounds are set on the stage
            // objects below.
            auto asset = std::make_unique<tBoundAsset>(13, 1);
            asset->fName = control.fName;
            writer.mAdd(std::move(asset));
        }
        Put("tips.x5", writer.mCastBytes());
        ASSERT_TRUE(gCastMgr.mOpen("tips.x5"));
        for (size_t i = 0; i < std::size(kControls); ++i) {
            auto object = std::make_unique<tVisObject>();
            // Cast ids start at 1, so the object at index 0 takes asset 1, "VV_Launch".
            object->mSetAssetId(static_cast<int32_t>(i + 1));
            object->mSetBounds(kControls[i].fX, kControls[i].fY, kControls[i].fX + 100, kControls[i].fY + 20);
            fStage.mAddChild(object.get());
            // fControls owns the object while the stage holds only a plain pointer to it; a test
            // that moves a control to another stage must bring it back.
            fControls.push_back(std::move(object));
        }
        // Time stands still unless a test changes fNow, which makes limits exact to the
        // millisecond.
        fManager.mSetTickSource([this] { return fNow; });
    }
    void TearDown() override
    {
        // Shut down while the controls still exist, since the manager may be showing a tip for one
        // of them.
        fManager.mShutdown();
        fControls.clear();
        gCastMgr.mClose();
        ResetWidgetServices();
        HelpTest::TearDown();
    }
    void Init(int32_t debug = 0)
    {
        // The debug level is captured by value, so a test that wants another level calls Init
        // again.
        WidgetServices().fUIDebug = [debug] { return debug; };
        ASSERT_TRUE(fManager.mInit());
    }
    bool Send(int32_t type, int32_t x, int32_t y)
    {
        tUIEvent event = tUIEvent::Mouse(type, x, y);
        return fManager.mHandleEvent(event);
    }
    // Moves onto control n (from 1), 10 pixels into it.
    void MoveTo(size_t n) { Send(nUIEvent::kMouseMove, kControls[n - 1].fX + 10, kControls[n - 1].fY + 10); }
    void Wait(uint32_t millis)
    {
        fNow += millis;
        // One tick for the whole wait, however long: Wait(800) tests the state at 800 ms, not the
        // steps on the way.
        fManager.mTick();
    }
    std::string ShownText() const
    {
        const auto* tips = static_cast<tQuickTipMgr_VQX*>(QuickTipMgr());
        // Both sides must agree: the manager names a shown object and the box is really on this
        // stage. A box that was hidden but kept for reuse counts as none.
        if (fManager.mGetShownObject() == nullptr || tips->mGetTip() == nullptr ||
            tips->mGetTip()->mGetParent() != &fStage)
            return "(none)";
        return Narrow(tips->mGetTip()->mGetTipText());
    }
    // Needs a tip that has been shown before, as the box pointer is used unchecked.
    tRect16 TipBounds() const { return static_cast<tQuickTipMgr_VQX*>(QuickTipMgr())->mGetTip()->mGetBounds(); }

    uint32_t fNow = 5000;
    tHelpMgr_VQX fManager;
    std::vector<std::unique_ptr<tVisObject>> fControls;
};

// The prefixes VV_, V# and TT_ are dropped only when a name follows them, so "VV_" alone stays
// whole. Similar ones such as XX_, X# and VS_ are part of the key, and an empty name has no key at
// all.
TEST(HelpKey, RaceCopiesShareThePlainNamesKey)
{
    const struct {
        const char* fName;
        std::optional<std::string> fKey;
    } cases[] = {{"VV_Launch", "Launch"},
                 {"V#Launch", "Launch"},
                 {"TT_Launch", "Launch"},
                 {"XX_Launch", "XX_Launch"},
                 {"X#Launch", "X#Launch"},
                 {"VS_Launch", "VS_Launch"},
                 {"Ab", "Ab"},
                 {"V#", "V#"},
                 {"VV_", "VV_"},
                 {"", std::nullopt}};
    for (const auto& c : cases) {
        const std::optional<tString> key = tHelpMgr_VQX::HelpKey(c.fName);
        ASSERT_EQ(key.has_value(), c.fKey.has_value()) << c.fName;
        if (key)
            EXPECT_EQ(Narrow(*key), *c.fKey) << c.fName;
    }
}

// A text of 50 x 10 makes a box of 58 x 14. At x 780 it would end at 838, so it moves left by 38
// to 742; at y 595 it goes above and ends at 591, already inside.
TEST(QuickTipBox, ATipSitsBelowOrAboveThePointerAndInsideTheStage)
{
    const tRect16 stage = MakeRect16(0, 0, 800, 600);
    const struct {
        int32_t fX, fY;
        tRect16 fBox;
    } cases[] = {
        {100, 100, MakeRect16(100, 120, 158, 134)},  // 20 below, 4 and 8 of margins
        {100, 300, MakeRect16(100, 320, 158, 334)},  // half the height is still the upper half
        {100, 301, MakeRect16(100, 283, 158, 297)},  // 8 above in the lower half
        {780, 100, MakeRect16(742, 120, 800, 134)},  // moved left at the right edge
        {-5, 100, MakeRect16(0, 120, 58, 134)},     {100, 595, MakeRect16(100, 577, 158, 591)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tQuickTipMgr_VQX::TipBox(50, 10, c.fX, c.fY, stage), c.fBox) << c.fX << "," << c.fY;
}

TEST_F(QuickTipsTest, ATipShows800MillisecondsAfterThePointerRestsTwentyPixelsBelowIt)
{
    Init();
    MoveTo(1);
    Wait(799);
    EXPECT_EQ(ShownText(), "(none)");
    Wait(1);
    EXPECT_EQ(ShownText(), "Launch a ship");
    const tRect16 box = TipBounds();
    // The pointer is at (110, 110): the box starts at its x and 20 pixels below its y.
    EXPECT_EQ(box.fLeft, 110);
    EXPECT_EQ(box.fTop, 130);
    // Ten pixels a character, ten rows, and the margins.
    EXPECT_EQ(Rect16Width(box), 13 * 10 + 8);
    EXPECT_EQ(Rect16Height(box), 10 + 4);
    EXPECT_EQ(fManager.mGetShownObject(), fControls[0].get());
}

TEST_F(QuickTipsTest, TheTipIsDrawnWhiteWithABlackOutlineAndText)
{
    Init();
    MoveTo(1);
    Wait(800);
    const tRect16 box = TipBounds();
    DrawAll(*static_cast<tQuickTipMgr_VQX*>(QuickTipMgr())->mGetTip());
    EXPECT_EQ(Pixel(box.fLeft, box.fTop + 5), 0) << "outline";
    EXPECT_EQ(Pixel(box.fRight - 1, box.fTop + 5), 0);
    EXPECT_EQ(Pixel(box.fLeft + 50, box.fTop), 0);
    EXPECT_EQ(Pixel(box.fLeft + 50, box.fBottom - 1), 0);
    // One pixel in from the corner the outline is over and the fill begins.
    EXPECT_EQ(Pixel(box.fLeft + 1, box.fTop + 1), tQuickTipMgr_VQX::kFill);
    // The first glyph inks column 2 of its cell from the text's top (left + 4, top + 2).
    EXPECT_EQ(Pixel(box.fLeft + 4 + nHtmlTest::kInkColumn, box.fTop + 3), 0) << "text";
    // The right edge is exclusive, so this column is the first outside the box and must keep the
    // backdrop.
    EXPECT_EQ(Pixel(box.fRight, box.fTop + 5), nHelpTest::kBackdrop);
}

TEST_F(QuickTipsTest, TipsInTheLowerHalfGoAboveAndAtTheRightEdgeAreMovedLeft)
{
    Init();
    MoveTo(8);
    Wait(800);
    EXPECT_EQ(ShownText(), "Low tip");
    // The pointer's y is 510: the text ends 8 above it, and the two margins of 2 bring the box's
    // bottom to 506.
    EXPECT_EQ(TipBounds().fBottom, 510 - 8 + 4);
    fManager.mHideTip();
    MoveTo(7);
    Wait(800);
    EXPECT_EQ(ShownText(), "Edge tip text");
    // From x 710 the 13 characters and margins, 138 pixels, would end at 848, past the stage's
    // edge.
    EXPECT_EQ(TipBounds().fRight, nHelpTest::kStageWidth);
}

TEST_F(QuickTipsTest, MovingToAnotherControlHidesTheTipAndTheNextShowsAfter100Milliseconds)
{
    Init();
    MoveTo(1);
    Wait(800);
    ASSERT_EQ(ShownText(), "Launch a ship");
    // Still inside control 1, which spans 100 to 200 by 100 to 120.
    Send(nUIEvent::kMouseMove, 115, 112);
    EXPECT_EQ(ShownText(), "Launch a ship") << "moving on the same control keeps the tip";
    MoveTo(2);
    EXPECT_EQ(ShownText(), "(none)");
    // With a tip just taken down by the move, the wait is 100 ms instead of 800.
    Wait(99);
    EXPECT_EQ(ShownText(), "(none)");
    Wait(1);
    EXPECT_EQ(ShownText(), "Other tip");
}

TEST_F(QuickTipsTest, ATipIsHiddenAfterSixSecondsOnTheSameControl)
{
    Init();
    MoveTo(1);
    Wait(800);
    // Six seconds count from the showing, and the limit itself still shows the tip; one
    // millisecond more hides it.
    Wait(6000);
    EXPECT_EQ(ShownText(), "Launch a ship");
    Wait(1);
    EXPECT_EQ(ShownText(), "(none)");
    EXPECT_FALSE(fManager.mIsTipShown());
}

TEST_F(QuickTipsTest, WhatEachKindOfEntryShows)
{
    // No entry and '*' show nothing at either debug level, '?' names the control only in debug,
    // and a leading '~' makes the rest of the name the tip.
    const struct {
        size_t fControl;
        int32_t fDebug;
        const char* fShown;
    } cases[] = {{3, 0, "(none)"}, {3, 1, "(none)"}, {4, 0, "(none)"},   {4, 1, "QuickTip for Debug"},
                 {5, 0, "(none)"}, {5, 1, "(none)"}, {6, 0, "Own text"}, {6, 1, "Own text"}};
    for (const auto& c : cases) {
        // Each case starts from a fresh manager, so neither a shown tip nor the shorter second
        // delay carries over from the case before.
        fManager.mShutdown();
        fManager.mReset();
        Init(c.fDebug);
        MoveTo(c.fControl);
        Wait(800);
        EXPECT_EQ(ShownText(), c.fShown) << kControls[c.fControl - 1].fName << " debug " << c.fDebug;
    }
}

TEST_F(QuickTipsTest, APressHidesTheTipAndARightPressOnAControlIsConsumed)
{
    Init();
    MoveTo(1);
    Wait(800);
    // The left press hides the tip but is not consumed, so the control can still be clicked.
    EXPECT_FALSE(Send(nUIEvent::kLeftDown, 110, 110));
    EXPECT_EQ(ShownText(), "(none)");
    EXPECT_TRUE(Send(nUIEvent::kRightDown, 110, 110));
    EXPECT_FALSE(Send(nUIEvent::kRightDown, 50, 50)) << "nothing under the pointer";
    EXPECT_FALSE(Send(nUIEvent::kKey, 110, 110));
}

TEST_F(QuickTipsTest, DisablingHidesTheTipAndStopsNewOnes)
{
    Init();
    MoveTo(1);
    Wait(800);
    fManager.mSetEnabled(0);
    EXPECT_FALSE(fManager.mIsEnabled());
    EXPECT_EQ(ShownText(), "(none)");
    MoveTo(2);
    Wait(800);
    EXPECT_EQ(ShownText(), "(none)");
    fManager.mSetEnabled(1);
    MoveTo(1);
    Wait(800);
    EXPECT_EQ(ShownText(), "Launch a ship");
}

TEST_F(QuickTipsTest, NothingChangesWhileTheHelpWindowIsOpen)
{
    Init();
    WritePage("page.htm", "<HTML><HEAD></HEAD><BODY>Help</BODY></HTML>");
    MoveTo(1);
    Wait(800);
    ASSERT_TRUE(fManager.mShowHelpText("Help text", 400, 300));
    EXPECT_EQ(ShownText(), "(none)") << "showing help hides the tip";
    EXPECT_TRUE(fManager.mIsHelpWindowOpen());
    MoveTo(2);
    // The point lies on control 2, where a right press would be consumed if the window were
    // closed.
    EXPECT_FALSE(Send(nUIEvent::kRightDown, 310, 110));
    Wait(800);
    EXPECT_EQ(ShownText(), "(none)");
    fManager.mCloseHelpWindow();
    EXPECT_FALSE(fManager.mIsHelpWindowOpen());
}

TEST_F(QuickTipsTest, TheTicksWrapNeitherFreezesNorFiresATip)
{
    Init();
    // 256 ms before the 32-bit tick wraps. The 800 ms end at tick 544 after it, so a plain
    // comparison with that wrapped deadline would fire on the first tick.
    fNow = 0xFFFFFF00u;
    MoveTo(1);
    Wait(0x80);
    EXPECT_EQ(ShownText(), "(none)") << "256 ms before the wrap plus 128";
    Wait(0x80);
    EXPECT_EQ(ShownText(), "(none)") << "at the wrap";
    Wait(544);
    EXPECT_EQ(ShownText(), "Launch a ship") << "800 ms in all";
    // The hiding limit is counted from a start after the wrap and must hold as usual.
    Wait(6001);
    EXPECT_EQ(ShownText(), "(none)");
}

TEST_F(QuickTipsTest, AnOverrideKeyServesObjectsWithoutAName)
{
    Init();
    // It has no asset id and so no cast name; the override key is its only source of a tip.
    tVisObject unnamed;
    unnamed.mSetBounds(600, 400, 700, 450);
    fStage.mAddChild(&unnamed);
    fManager.mSetOverrideKey("Other");
    Send(nUIEvent::kMouseMove, 610, 410);
    Wait(800);
    EXPECT_EQ(ShownText(), "Other tip");
    fManager.mSetOverrideKey("Launch");
    EXPECT_EQ(ShownText(), "(none)") << "a new key hides the tip";
    // The object lives on this function's stack, so it must leave the stage before the function
    // returns.
    fStage.mRemoveChild(&unnamed, false);
}

TEST_F(QuickTipsTest, TheGameStageTicksTheHelpManagerAndHandsItEventsFirst)
{
    // The game's stage talks to the process-wide manager, not to the fixture's fManager, so this
    // one needs its own clock and mInit.
    auto* manager = static_cast<tHelpMgr_VQX*>(HelpMgr());
    manager->mSetTickSource([this] { return fNow; });
    Init();
    ASSERT_TRUE(manager->mInit());
    tUIStage stage;
    stage.mInitSurface(fPixels.data(), nHelpTest::kStageWidth, nHelpTest::kStageHeight, nHelpTest::kStageWidth * 2,
                       false);
    // Tips go onto the current stage, so the local one has to take that place before the pointer
    // moves.
    SetCurrentUIStage(&stage);
    tVisObject* control = fControls[1].get();
    // Control 2 changes stages without changing owner.
    fStage.mRemoveChild(control, false);
    stage.mAddChild(control);
    tUIEvent move = tUIEvent::Mouse(nUIEvent::kMouseMove, 310, 110);
    stage.mHandleEvent(move);
    fNow += 800;
    stage.mTick();
    EXPECT_TRUE(manager->mIsTipShown());
    EXPECT_EQ(Narrow(manager->mGetTipText()), "Other tip");
    tUIEvent right = tUIEvent::Mouse(nUIEvent::kRightDown, 310, 110);
    EXPECT_TRUE(stage.mHandleEvent(right)) << "the help manager consumes it";
    EXPECT_FALSE(manager->mIsTipShown());
    // Undone before the local stage goes out of scope: the control returns to the fixture's stage,
    // the managers are reset, and the current stage no longer points at a dead object.
    stage.mRemoveChild(control, false);
    fStage.mAddChild(control);
    ResetHelpManagers();
    SetCurrentUIStage(&fStage);
}

}  // namespace nQuickTipsTest
