/*
 * Checks a scroll box from loading to drawing, driven by direct calls, scripts, a bound slider and
 * mouse events. Most tests use a 100 by 50 box over a 300 by 50 shape, which can scroll by 200
 * across and not at all down. Others start from an empty box and add controls that live on the
 * test's stack; these must be removed from the box before the test ends, because they are
 * destroyed while the box still exists. Expected offsets are negative, whereas ranges and script
 * properties give the same distance as a positive number.
 */
#include "Vantor/UI/Scroll/ScrollBox.h"

#include "Vantor/UI/Control/Control.h"
#include "Vantor/UI/Script/ScriptTestSupport.h"
#include "Vantor/UI/Scroll/ScrollTestSupport.h"
#include "Vantor/UI/Scroll/Slider.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using nScrollTest::tPaint;

// A control that counts the presses that reach it.
class tCountingControl : public tControl {
public:
    // Counts the press and still hands it to the base class, so the control behaves as usual.
    void mSetPressed(tPoint16 point) override
    {
        ++fPresses;
        tControl::mSetPressed(point);
    }
    int fPresses = 0;
};

class ScrollBoxTest : public nScrollTest::ScrollCastTest {
protected:
    void AddAssets() override
    {
        fWide = AddShape("wide", 300, 50);
        fNarrow = AddShape("narrow", 60, 40);
        // Shapes and sprites are added before the assets that refer to them, because their ids are
        // needed here.
        fBoxId = AddScrollBox("box", 100, 50, fWide, "");
        fNarrowBox = AddScrollBox("nbox", 100, 50, fNarrow, "");
        const uint32_t knob = AddSprite("knob", 4, 4);
        fSlider = AddSlider("hslider", 200, 4, knob, "box.horizontal");
        // The last four set up the special cases: a content name that nothing bears, a content
        // found by name instead of id, a slider asking for an unknown property, and a box with
        // neither name nor id.
        fLost = AddScrollBox("lost", 100, 50, 0, "nosuch");
        fNamed = AddScrollBox("named", 100, 50, 0, "narrow");
        fOdd = AddSlider("odd", 200, 4, knob, "box.sideways");
        fEmpty = AddScrollBox("empty", 100, 50, 0, "");
    }
    void TearDown() override
    {
        ClearGlobalObjectMap();
        ScrollCastTest::TearDown();
    }
    tScrollBox* Box() { return Make<tScrollBox>(fBoxId); }
    // Runs a script in the box's own machine; returns its integer variable i.
    static int32_t RunScript(tScrollBox& box, const std::string& body)
    {
        // The body becomes the handler of event 0, with i declared beforehand so that it can be
        // found by name afterwards. Bodies that store nothing in i are run for their effect, and
        // their callers ignore the result.
        box.mGetMachine().mLoadScript(nScriptTest::Assemble(".event 0 s\n.var i int\ns:\n" + body + "\nend\n"));
        box.mRunScriptEvent(0, 0);
        return FindScriptVariable(tString("i"), 1)->fInteger;
    }

    uint32_t fWide = 0, fNarrow = 0, fBoxId = 0, fNarrowBox = 0, fSlider = 0, fLost = 0, fNamed = 0, fOdd = 0,
             fEmpty = 0;
};

TEST_F(ScrollBoxTest, ALoadedBoxHoldsItsContentAtTheOriginAndRangesOverIt)
{
    tScrollBox* box = Box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->mGetBounds(), MakeRect16(0, 0, 100, 50));
    ASSERT_EQ(box->mGetChildCount(), 1u);
    EXPECT_EQ(box->mGetFirstChild()->mGetBounds(), MakeRect16(0, 0, 300, 50));
    EXPECT_EQ(box->mGetNotifierObject().mGetContentSize(), (tScrollSize{300, 50}));
    EXPECT_EQ(box->mGetNotifierObject().mGetViewSize(), (tScrollSize{100, 50}));
    // The maximum is 300 - 100 = 200 across. Down, content and view are both 50 high, which leaves
    // 0.
    EXPECT_EQ(box->mGetHRange().mGetMax(), 200);
    EXPECT_EQ(box->mGetHRange().mGetSubRange(), 100);
    EXPECT_EQ(box->mGetHRange().mGetValue(), 0);
    EXPECT_EQ(box->mGetVRange().mGetMax(), 0);
    EXPECT_EQ(box->mGetVRange().mGetSubRange(), 50);
}

TEST_F(ScrollBoxTest, ScrollingToPastTheEndStopsAtTheContentsRightEdge)
{
    tScrollBox* box = Box();
    ASSERT_NE(box, nullptr);
    // At an offset of -200 the content's right edge, -200 + 300, meets the box's right edge at
    // 100, so the request for 250 ends there.
    box->mScrollTo(250, 0);
    EXPECT_EQ(box->mGetOffset(), (tPoint16{-200, 0}));
    EXPECT_EQ(box->mGetFirstChild()->mGetBounds(), MakeRect16(-200, 0, 100, 50));
    EXPECT_EQ(box->mGetHRange().mGetValue(), 200);
    EXPECT_EQ(box->mGetHRange().mGetMax(), 200);
    EXPECT_EQ(box->mGetHRange().mGetSubRange(), 100);
    EXPECT_EQ(RunScript(*box, "var i\nstr \"my.scrollx\"\ntyped 7\nstore"), 200);
    EXPECT_EQ(RunScript(*box, "var i\nstr \"my.scrolly\"\ntyped 7\nstore"), 0);
}

TEST_F(ScrollBoxTest, ScriptsScrollByOpAndByProperty)
{
    tScrollBox* box = Box();
    ASSERT_NE(box, nullptr);
    RunScript(*box, "my\npush 30\npush 0\nscrollto");
    EXPECT_EQ(box->mGetOffset(), (tPoint16{-30, 0}));
    // The op adds to the present distance, 30 + 15 = 45, while the property set below replaces it
    // with 120.
    RunScript(*box, "my\npush 15\npush 0\nscrollby");
    EXPECT_EQ(box->mGetOffset(), (tPoint16{-45, 0}));
    RunScript(*box, "str \"my.scrollx\"\npush 120\ntyped 9");
    EXPECT_EQ(box->mGetOffset(), (tPoint16{-120, 0}));
    EXPECT_EQ(box->mGetPropertyType(tString("scrollx")), 1);
    EXPECT_EQ(box->mGetPropertyType(tString("other")), 0);
    EXPECT_FALSE(box->mSetIntProperty(tString("other"), 5));
    int32_t out = 7;
    EXPECT_FALSE(box->mQueryValue(tString("other"), out));
}

TEST_F(ScrollBoxTest, ContentNarrowerThanTheBoxNeverScrolls)
{
    auto* box = Make<tScrollBox>(fNarrowBox);
    ASSERT_NE(box, nullptr);
    // The content of 60 by 40 fits into 100 by 50 on both axes, so neither an absolute nor a
    // relative scroll has any room.
    box->mScrollTo(50, 30);
    box->mScrollBy(10, 10);
    EXPECT_EQ(box->mGetOffset(), (tPoint16{0, 0}));
    EXPECT_EQ(box->mGetHRange().mGetMax(), 0);
    EXPECT_EQ(box->mGetVRange().mGetMax(), 0);
    // A content found by name serves the same.
    auto* named = Make<tScrollBox>(fNamed);
    ASSERT_NE(named, nullptr);
    ASSERT_EQ(named->mGetChildCount(), 1u);
    EXPECT_EQ(named->mGetNotifierObject().mGetContentSize(), (tScrollSize{60, 40}));
}

TEST_F(ScrollBoxTest, ScrollByAndLinesMoveTheViewRightAndDown)
{
    tScrollBox* box = Box();
    ASSERT_NE(box, nullptr);
    box->mScrollBy(10, 0);
    EXPECT_EQ(box->mGetOffset(), (tPoint16{-10, 0}));
    // One line is 20 pixels, so the offset goes from -10 to -30.
    box->mScrollLines(1, 0);
    EXPECT_EQ(box->mGetOffset(), (tPoint16{-30, 0}));
    // Going back by 100 would give an offset of 70; it stops at 0, the content's start.
    box->mScrollBy(-100, 0);
    EXPECT_EQ(box->mGetOffset(), (tPoint16{0, 0}));
}

TEST_F(ScrollBoxTest, AnAddedChildGoesToTheContentOriginAndContentIsPulledBack)
{
    auto* box = Make<tScrollBox>(fEmpty);
    ASSERT_NE(box, nullptr);
    box->mMoveTo(20, 30);
    EXPECT_EQ(box->mGetChildCount(), 0u);
    tPaint paint(1);
    // These bounds are given up on adding: only the size of 10 by 10 is kept and the corner goes
    // to the box's.
    paint.mSetBounds(25, 37, 35, 47);  // (5, 7) relative to the box
    box->mAddChild(&paint);
    EXPECT_EQ(paint.mGetBounds(), MakeRect16(20, 30, 30, 40));
    EXPECT_EQ(box->mGetNotifierObject().mGetContentSize(), (tScrollSize{10, 10}));
    // Resized to start right of and below the box's corner: moved back to it.
    paint.mSetBounds(40, 60, 60, 80);
    EXPECT_EQ(paint.mGetBounds(), MakeRect16(20, 30, 40, 50));
    EXPECT_EQ(box->mGetNotifierObject().mGetContentSize(), (tScrollSize{20, 20}));
    box->mRemoveChild(&paint, false);
    EXPECT_EQ(box->mGetNotifierObject().mGetContentSize(), (tScrollSize{0, 0}));
}

TEST_F(ScrollBoxTest, AChildAddedToAScrolledBoxLandsAtTheScrolledOrigin)
{
    tScrollBox* box = Box();
    ASSERT_NE(box, nullptr);
    box->mScrollTo(30, 0);
    tPaint paint(1);
    paint.mSetBounds(5, 7, 15, 17);
    box->mAddChild(&paint);
    // The child lies wholly left of the window. The content still starts at -30, so adding the
    // child does not change the offset.
    EXPECT_EQ(paint.mGetBounds(), MakeRect16(-30, 0, -20, 10));
    EXPECT_EQ(box->mGetOffset(), (tPoint16{-30, 0}));
    box->mRemoveChild(&paint, false);
}

TEST_F(ScrollBoxTest, SettingTheRangeValueScrollsTheBox)
{
    tScrollBox* box = Box();
    ASSERT_NE(box, nullptr);
    box->mGetHRange().mSetValue(50);
    EXPECT_EQ(box->mGetOffset(), (tPoint16{-50, 0}));
    EXPECT_EQ(box->mGetFirstChild()->mGetBounds().fLeft, -50);
    EXPECT_EQ(box->mGetHRange().mGetValue(), 50);
    // The range now says 80 while the box stays at 50, which shows that only the ordinary set
    // reaches the box.
    box->mGetHRange().mSetValueQuiet(80);
    EXPECT_EQ(box->mGetOffset(), (tPoint16{-50, 0})) << "the quiet set does not scroll";
}

TEST_F(ScrollBoxTest, ABoundSliderFollowsTheBoxAndScrollsIt)
{
    tScrollBox* box = Box();
    auto* slider = Make<tSlider>(fSlider);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->mGetNotifier(), &box->mGetHRange());
    EXPECT_EQ(slider->mGetMax(), 200);
    box->mScrollTo(100, 0);
    EXPECT_EQ(slider->GetValue(), 100);
    tObjBase* thumb = slider->mGetFirstChild();
    // The slider is 200 long for a range of 200, so a value of 100 puts the thumb at 100 and each
    // pixel of a drag counts as one.
    EXPECT_EQ(thumb->mGetPosition().fX, 100);
    // Moved below the box, so that the drag meets the slider and not the box's content.
    slider->mMoveTo(0, 100);
    TakeMouse(*slider);
    Drag(101, 101, 151, 101);
    EXPECT_EQ(slider->GetValue(), 150);
    EXPECT_EQ(box->mGetOffset(), (tPoint16{-150, 0}));
    // The box going tells the slider: it is emptied and disabled.
    fScene.mRemoveChild(box, false);
    delete box;
    EXPECT_EQ(slider->mGetNotifier(), nullptr);
    EXPECT_TRUE(slider->mIsDisabled());
    EXPECT_EQ(slider->mGetMax(), 0);
}

TEST_F(ScrollBoxTest, MouseEventsOutsideTheBoxDoNotReachHiddenChildren)
{
    tScrollBox* box = Box();
    ASSERT_NE(box, nullptr);
    tCountingControl hidden;
    hidden.mSetBounds(0, 0, 40, 10);
    box->mAppendChild(&hidden);
    EXPECT_EQ(hidden.mGetBounds(), MakeRect16(0, 50, 40, 60)) << "below the content";
    // The appended control ends at 60 in a view of 50, which makes 10 pixels of vertical scroll.
    EXPECT_EQ(box->mGetVRange().mGetMax(), 10);
    TakeMouse(*box);
    // The point lies on the control but below the box's lower edge of 50. The event goes straight
    // to the box, so its answer and the restored words can be checked.
    tUIEvent down = tUIEvent::Mouse(nUIEvent::kLeftDown, 5, 55);
    EXPECT_FALSE(box->mHandleEvent(down));
    EXPECT_EQ(hidden.fPresses, 0);
    EXPECT_EQ(down.mWord(1), 5);
    EXPECT_EQ(down.mWord(2), 55);
    // Scrolled into view it takes the press.
    box->mScrollTo(0, 10);
    EXPECT_EQ(hidden.mGetBounds(), MakeRect16(0, 40, 40, 50));
    // Scrolled by 10 the control spans 40 to 50, inside the box, so a press at 45 reaches it.
    EXPECT_TRUE(Mouse(nUIEvent::kLeftDown, 5, 45));
    EXPECT_EQ(hidden.fPresses, 1);
    // The press is ended before the control leaves the box and is destroyed.
    Mouse(nUIEvent::kLeftUp, 5, 45);
    box->mRemoveChild(&hidden, false);
}

TEST_F(ScrollBoxTest, AScriptAppendsAnObjectBelowTheContent)
{
    tScrollBox* box = Box();
    ASSERT_NE(box, nullptr);
    RunScript(*box, "push " + std::to_string(fNarrow) + "\nmy\nappend");
    ASSERT_EQ(box->mGetChildCount(), 2u);
    const tObjBase* appended = box->mFindChildById(static_cast<int32_t>(fNarrow));
    ASSERT_NE(appended, nullptr);
    // The shape is 40 high and starts at the old lower edge of 50, so the content grows to 90; its
    // width stays that of the wider child, 300.
    EXPECT_EQ(appended->mGetBounds(), MakeRect16(0, 50, 60, 90));
    EXPECT_EQ(box->mGetNotifierObject().mGetContentSize(), (tScrollSize{300, 90}));
    EXPECT_EQ(box->mAppendChild(nullptr), nullptr);
    EXPECT_EQ(box->mAddChild(nullptr), nullptr);
    EXPECT_EQ(box->mGetChildCount(), 2u);
}

TEST_F(ScrollBoxTest, UnknownContentAndPropertyNamesAreReported)
{
    // Capturing starts before the boxes are made, since the messages appear while they load.
    tDebugPart::tCaptureText capture;
    auto* lost = Make<tScrollBox>(fLost);
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->mGetChildCount(), 0u);
    EXPECT_NE(capture.mText().find("scrollbox " + std::to_string(fLost) + " does not recognize 'nosuch'\n"),
              std::string::npos)
        << capture.mText();
    // The box must exist for this slider, so that its name is found and only the property is
    // unknown.
    ASSERT_NE(Box(), nullptr);
    auto* odd = Make<tSlider>(fOdd);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->mGetNotifier(), nullptr);
    EXPECT_NE(capture.mText().find("ScrollBox does not know 'sideways'\n"), std::string::npos) << capture.mText();
}

TEST_F(ScrollBoxTest, DrawingIsClippedToTheBoxAndFollowsTheScroll)
{
    auto* box = Make<tScrollBox>(fEmpty);
    ASSERT_NE(box, nullptr);
    box->mMoveTo(20, 30);
    constexpr uint16_t kGreen = 0x03E0;
    constexpr uint16_t kRed = 0x7C00;
    tPaint left(kGreen);
    tPaint right(kRed);
    left.mSetBounds(0, 0, 150, 50);
    right.mSetBounds(0, 0, 150, 50);
    box->mAddChild(&left);
    box->mAddChild(&right);
    // The second control starts at 20 + 150, right after the first. Together they span 20 to 320,
    // and as the first still begins at the box's corner nothing is pulled back.
    right.mSetBounds(170, 30, 320, 80);
    EXPECT_EQ(box->mGetNotifierObject().mGetContentSize(), (tScrollSize{300, 50}));
    fScene.mDrawDirty(true);
    // The box covers 20 to 119 across and 30 to 79 down, so these points are its first and last
    // pixels and the next ones are just outside.
    EXPECT_EQ(Pixel(20, 30), kGreen);
    EXPECT_EQ(Pixel(119, 79), kGreen);
    EXPECT_EQ(Pixel(120, 30), 0) << "right of the box";
    EXPECT_EQ(Pixel(20, 80), 0) << "below the box";
    EXPECT_EQ(Pixel(19, 30), 0);
    box->mScrollBy(100, 0);
    fScene.mDrawDirty(false);
    // After scrolling by 100, the pixel at x shows content x - 20 + 100, so the two controls meet
    // between 69 and 70.
    EXPECT_EQ(Pixel(69, 30), kGreen);  // content x 149
    EXPECT_EQ(Pixel(70, 30), kRed);    // content x 150
    EXPECT_EQ(Pixel(119, 79), kRed);
    EXPECT_EQ(Pixel(121, 30), 0);
    box->mRemoveChild(&left, false);
    box->mRemoveChild(&right, false);
}

TEST_F(ScrollBoxTest, VisibleAreaAndInvalidationStayInsideTheBox)
{
    tScrollBox* box = Box();
    ASSERT_NE(box, nullptr);
    std::vector<tRect16> areas;
    box->mAddVisibleArea(areas);
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0], MakeRect16(0, 0, 100, 50));
    // Drawing everything first leaves the dirty list empty, so whatever stands in it later comes
    // from the call below.
    fScene.mDrawDirty(true);
    // This part belongs to the 300 wide content but lies right of the box's edge at 100, so
    // nothing needs to be drawn again.
    box->mInvalidateRect(MakeRect16(150, 0, 200, 10));
    EXPECT_TRUE(fScene.mGetDirtyList().mIsEmpty()) << "nothing of it lies in the box";
}

}  // namespace
