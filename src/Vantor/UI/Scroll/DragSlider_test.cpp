/*
 * Checks drag objects and sliders, from bare clamping up to whole mouse drags. The clamp tests
 * need only a parent and a sibling, while the stage tests send mouse events through a scene and
 * read back positions, capture and the recorded drag codes. The slider tests load their sliders
 * from cast assets set up by the fixture, then compare value, range and thumb position after
 * setters, drags and notifications. Most expected pixels follow from a track 200 pixels long.
 */
#include "Vantor/UI/Control/Shape.h"
#include "Vantor/UI/Scroll/DragObject.h"
#include "Vantor/UI/Scroll/ScrollTestSupport.h"
#include "Vantor/UI/Scroll/Slider.h"
#include "Vantor/UI/Values/ConnectManager.h"
#include "Vantor/UI/Values/Connector.h"
#include "values/MinMaxInt.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A drag object that records its drag codes.
class tRecordingDrag : public tDragObject {
public:
    // Each code is a single digit, so a grab, one move and a release read as 012.
    void mOnDrag(int32_t code) override { fCodes += std::to_string(code); }
    std::string fCodes;
};

struct tClampCase {
    const char* fName;
    tRect16 fArea;
    int32_t fX, fY;
    int32_t fWantX, fWantY;
};

class DragClampTest : public ::testing::TestWithParam<tClampCase> {};

TEST_P(DragClampTest, ClampsWithInclusiveEnds)
{
    const tClampCase& c = GetParam();
    tObjBase parent;
    tDragObject drag;
    tRectShape area;
    parent.mAddChild(&area);
    parent.mAddChild(&drag);  // in front: the area is its next sibling
    area.mSetBounds(c.fArea.fLeft, c.fArea.fTop, c.fArea.fRight, c.fArea.fBottom);
    int32_t x = c.fX;
    int32_t y = c.fY;
    drag.mClampToDragArea(x, y);
    EXPECT_EQ(x, c.fWantX);
    EXPECT_EQ(y, c.fWantY);
    // Both children are locals, so they are unlinked while the parent and they are all still
    // alive.
    parent.mRemoveChild(&drag, false);
    parent.mRemoveChild(&area, false);
}

// In the inverted case x goes from 30 down to the right edge 10 and then up to the left edge 50; y
// goes from 15 to 10 and then to 20. The left and top tests run last, which is why they win.
INSTANTIATE_TEST_SUITE_P(Areas, DragClampTest,
                         ::testing::Values(tClampCase{"PastTheRightStopsAtIt", {10, 10, 50, 20}, 60, 15, 50, 15},
                                           tClampCase{"BothEndsReachable", {10, 10, 50, 20}, 50, 20, 50, 20},
                                           tClampCase{"AboveAndLeftStopAtTopLeft", {10, 10, 50, 20}, 0, 0, 10, 10},
                                           tClampCase{"InvertedAreaTopAndLeftWin", {50, 20, 10, 10}, 30, 15, 50, 20}),
                         [](const auto& info) { return std::string(info.param.fName); });

TEST(DragObject, WithoutNextSiblingTakesTheParentsBoundsAndAloneCannotMove)
{
    tObjBase parent;
    parent.mSetBounds(0, 0, 30, 40);
    tDragObject drag;
    parent.mAddChild(&drag);
    // The parent's bounds are taken whole; a plain drag object does not subtract its own size.
    EXPECT_EQ(drag.mGetDragArea(), MakeRect16(0, 0, 30, 40));
    parent.mRemoveChild(&drag, false);
    drag.mMoveTo(7, 8);
    // With no parent the area is the single point 7,8, so 100 is cut down to 7 and -100 is raised
    // to 8.
    int32_t x = 100;
    int32_t y = -100;
    drag.mClampToDragArea(x, y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
}

class DragStageTest : public nScrollTest::ScrollCastTest {
protected:
    // The only asset of this fixture; SetUp shows it under id 1.
    void AddAssets() override { AddSprite("knob", 4, 4); }
    void SetUp() override
    {
        ScrollCastTest::SetUp();
        fGroup.mSetBounds(0, 0, 200, 100);
        fScene.mAddChild(&fGroup);
        fGroup.mAddChild(&fArea);
        // Added after fArea, the drag object comes before it in the child list, which makes fArea
        // the next sibling and so the drag area.
        fGroup.mAddChild(&fDrag);
        fArea.mSetBounds(10, 10, 50, 20);
        fDrag.mShowCastImage(1);
        fDrag.mMoveTo(20, 12);
        TakeMouse(fGroup);
    }
    void TearDown() override
    {
        // The group is a member of this fixture, so it leaves the scene before the base class
        // takes its part down.
        fScene.mRemoveChild(&fGroup, false);
        ScrollCastTest::TearDown();
    }
    tObjBase fGroup;
    tRectShape fArea;
    tRecordingDrag fDrag;
};

TEST_F(DragStageTest, FollowsThePointerWhileHeldAndStopsInItsArea)
{
    // The size comes from the 4 by 4 sprite: 20 + 4 and 12 + 4.
    EXPECT_EQ(fDrag.mGetBounds(), MakeRect16(20, 12, 24, 16));
    EXPECT_TRUE(Mouse(nUIEvent::kLeftDown, 21, 13));
    EXPECT_TRUE(fDrag.mHoldsCapture());
    EXPECT_TRUE(Mouse(nUIEvent::kMouseMove, 31, 15));
    EXPECT_EQ(fDrag.mGetPosition(), (tPoint16{30, 14}));
    // Far outside the area: still held, clamped to the inclusive right and bottom.
    EXPECT_TRUE(Mouse(nUIEvent::kMouseMove, 150, 90));
    // Without the clamp the object would be at 150 - 21 + 20 = 149 and 90 - 13 + 12 = 89.
    EXPECT_EQ(fDrag.mGetPosition(), (tPoint16{50, 20}));
    EXPECT_TRUE(Mouse(nUIEvent::kLeftUp, 150, 90));
    EXPECT_FALSE(fDrag.mHoldsCapture());
    // One grab, two moves and one release: the clamped move is reported like the free one, and the
    // release adds no move of its own.
    EXPECT_EQ(fDrag.fCodes, "0112");
    // Moves without the button held do not drag.
    Mouse(nUIEvent::kMouseMove, 12, 12);
    EXPECT_EQ(fDrag.mGetPosition(), (tPoint16{50, 20}));
}

TEST_F(DragStageTest, APressThatGetsNoCaptureRecordsTheStartButDoesNotMove)
{
    tObjBase other;
    fScene.mAddChild(&other);
    // Another object takes the capture first, so the press below cannot get it. The start is
    // stored in mSetPressed regardless; the capture test in mTrack is what keeps the object in
    // place.
    ASSERT_TRUE(fScene.mCaptureMouse(&other));
    tUIEvent down = tUIEvent::Mouse(nUIEvent::kLeftDown, 21, 13);
    EXPECT_TRUE(fDrag.mHandleEvent(down));
    EXPECT_FALSE(fDrag.mHoldsCapture());
    EXPECT_EQ(fDrag.mGetDragStartMouse(), (tPoint16{21, 13}));
    fDrag.mTrack(tPoint16{40, 15});
    EXPECT_EQ(fDrag.mGetPosition(), (tPoint16{20, 12}));
    // The capture is given back before its holder leaves the scene and goes out of scope.
    fScene.mReleaseMouse(&other);
    fScene.mRemoveChild(&other, false);
}

// Builds one asset for each slider variant: a long one, a square one, one bound to a named value,
// and two whose thumb id gives no image. Mouse input is set up by Plain alone, so tests that drag
// start from it.
class SliderTest : public nScrollTest::ScrollCastTest {
protected:
    void AddAssets() override
    {
        fKnob = AddSprite("knob", 4, 4);
        fPlain = AddSlider("plain", 200, 4, fKnob, "");
        fSquare = AddSlider("square", 20, 20, fKnob, "");
        fBound = AddSlider("bound", 200, 4, fKnob, "game.level");
        const uint32_t shape = AddShape("shape", 5, 5);
        // The thumb id names a real cast member, but a shape instead of a sprite.
        fBadThumb = AddSlider("badthumb", 200, 4, shape, "");
        fNoThumb = AddSlider("nothumb", 200, 4, 99, "");
    }
    tSlider* Plain()
    {
        // A failed load is returned as null for the caller's ASSERT_NE, so the mouse is taken only
        // for a real slider.
        tSlider* slider = Make<tSlider>(fPlain);
        if (slider != nullptr)
            TakeMouse(*slider);
        return slider;
    }
    static tObjBase* Thumb(tSlider& slider) { return slider.mGetFirstChild(); }
    // Grabs the thumb at its place and drags it to x.
    void DragThumbTo(tSlider& slider, int32_t x)
    {
        // The press lands one pixel inside the thumb and the release one pixel past x. The two
        // offsets cancel, so the thumb's left edge goes to x itself before clamping.
        const tPoint16 at = Thumb(slider)->mGetPosition();
        Drag(at.fX + 1, at.fY + 1, x + 1, at.fY + 1);
    }

    uint32_t fKnob = 0, fPlain = 0, fSquare = 0, fBound = 0, fBadThumb = 0, fNoThumb = 0;
};

TEST_F(SliderTest, LoadingBuildsThumbBeforeTrackAtTheTracksCorner)
{
    tSlider* slider = Plain();
    ASSERT_NE(slider, nullptr);
    ASSERT_EQ(slider->mGetChildCount(), 2u);
    EXPECT_NE(dynamic_cast<tSliderThumb*>(Thumb(*slider)), nullptr);
    const auto* track = dynamic_cast<tRectShape*>(Thumb(*slider)->mGetNext());
    ASSERT_NE(track, nullptr);
    // The track is a line without thickness, 200 long and 0 high; the 4 by 4 thumb then widens the
    // slider to the 204 by 4 checked below.
    EXPECT_EQ(track->mGetBounds(), MakeRect16(0, 0, 200, 0));
    EXPECT_TRUE(slider->mIsHorizontal());
    EXPECT_EQ(Thumb(*slider)->mGetPosition(), (tPoint16{0, 0}));
    // The slider's bounds grew by the thumb's extent.
    EXPECT_EQ(slider->mGetBounds(), MakeRect16(0, 0, 204, 4));
    EXPECT_NE(Thumb(*slider)->mGetSprite(), nullptr);
}

TEST_F(SliderTest, ValuePlacesTheThumbAndTheEndsAreReached)
{
    tSlider* slider = Plain();
    ASSERT_NE(slider, nullptr);
    slider->mSetMax(100);
    slider->mSetValue(25);
    // The thumb's place is the value's share of the track: 25 * 200 / 100 = 50.
    EXPECT_EQ(Thumb(*slider)->mGetPosition().fX, 50);
    slider->mSetValue(1000);
    EXPECT_EQ(slider->GetValue(), 100);
    EXPECT_EQ(Thumb(*slider)->mGetPosition().fX, 200);
    slider->mSetValue(-5);
    EXPECT_EQ(slider->GetValue(), 0);
    EXPECT_EQ(Thumb(*slider)->mGetPosition().fX, 0);
}

// The thumb's x is listed apart from the value because the two need not match after a drag: 51 and
// 50 both stand for the value 25.
struct tSnapCase {
    const char* fName;
    int32_t fStart;
    int32_t fDragTo;
    int32_t fWantValue;
    int32_t fWantX;
};

// SliderTest already brings in the test base class, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class SliderSnapTest : public SliderTest, public ::testing::WithParamInterface<tSnapCase> {};

TEST_P(SliderSnapTest, DraggingSetsTheTruncatedValueAndSnapsOnlyOnAChange)
{
    const tSnapCase& c = GetParam();
    tSlider* slider = Plain();
    ASSERT_NE(slider, nullptr);
    slider->mSetMax(100);
    slider->mSetValue(c.fStart);
    DragThumbTo(*slider, c.fDragTo);
    EXPECT_EQ(slider->GetValue(), c.fWantValue);
    EXPECT_EQ(Thumb(*slider)->mGetPosition().fX, c.fWantX);
}

// A thumb dropped at 51 stands for 51 * 100 / 200 = 25.5, truncated to 25. Coming from 24 the
// value changes and the thumb is placed anew at 50; coming from 25 nothing changes and it stays at
// 51. The targets 500 and -40 are first clamped to the track's ends, 200 and 0.
INSTANTIATE_TEST_SUITE_P(Drags, SliderSnapTest,
                         ::testing::Values(tSnapCase{"ChangedValueSnaps", 24, 51, 25, 50},
                                           tSnapCase{"UnchangedValueStaysWhereDropped", 25, 51, 25, 51},
                                           tSnapCase{"PastTheEndStopsAtTheMaximum", 10, 500, 100, 200},
                                           tSnapCase{"BeforeTheStartStopsAtTheMinimum", 60, -40, 0, 0}),
                         [](const auto& info) { return std::string(info.param.fName); });

TEST_F(SliderTest, AnEmptyRangeHoldsTheThumbStill)
{
    tSlider* slider = Plain();
    ASSERT_NE(slider, nullptr);
    // Minimum and maximum are both still 0 here, so no position could stand for another value.
    DragThumbTo(*slider, 120);
    EXPECT_EQ(Thumb(*slider)->mGetPosition(), (tPoint16{0, 0}));
    EXPECT_EQ(slider->GetValue(), 0);
    // The maximum goes first: a minimum of 10 set against a maximum of 0 would be cut back to 0.
    slider->mSetMax(10);
    slider->mSetMin(10);
    DragThumbTo(*slider, 120);
    EXPECT_EQ(slider->GetValue(), 10);
    EXPECT_EQ(Thumb(*slider)->mGetPosition().fX, 0);
}

TEST_F(SliderTest, SettersKeepTheMinimumAtMostTheMaximum)
{
    tSlider* slider = Plain();
    ASSERT_NE(slider, nullptr);
    slider->mSetMax(50);
    // The setter that is called gives way and the other end stays: the minimum 80 is cut to 50,
    // and further down the maximum 5 is raised to 20.
    slider->mSetMin(80);
    EXPECT_EQ(slider->mGetMin(), 50);
    slider->mSetMin(20);
    slider->mSetMax(5);
    EXPECT_EQ(slider->mGetMax(), 20);
    slider->mSetMax(40);
    slider->mSetValue(40);
    slider->mSetMax(30);
    EXPECT_EQ(slider->GetValue(), 30) << "a lower maximum pulls the value down";
    // With the maximum at 30 the minimum 35 is cut to 30, which leaves 30 as the one possible
    // value.
    slider->mSetMin(35);
    EXPECT_EQ(slider->mGetMin(), 30);
    EXPECT_EQ(slider->GetValue(), 30);
}

TEST_F(SliderTest, TheWidestRangeMapsWithoutOverflow)
{
    tSlider* slider = Plain();
    ASSERT_NE(slider, nullptr);
    slider->mSetMax(INT32_MAX);
    slider->mSetMin(INT32_MIN);
    slider->mSetValue(0);
    // The span is 4294967295 and 0 lies 2147483648 above the minimum, both too large for int32_t.
    // 2147483648 * 200 / 4294967295 truncates to 100.
    EXPECT_EQ(Thumb(*slider)->mGetPosition().fX, 100);
    DragThumbTo(*slider, 200);
    EXPECT_EQ(slider->GetValue(), INT32_MAX);
}

TEST_F(SliderTest, ASquareAssetGivesAVerticalTrack)
{
    auto* slider = Make<tSlider>(fSquare);
    ASSERT_NE(slider, nullptr);
    EXPECT_FALSE(slider->mIsHorizontal());
    // Width and height are equal, so the track runs down: no width, 20 high.
    EXPECT_EQ(Thumb(*slider)->mGetNext()->mGetBounds(), MakeRect16(0, 0, 0, 20));
    slider->mSetMax(4);
    slider->mSetValue(1);
    // One step of four on a track of 20 pixels: 1 * 20 / 4 = 5, now in y.
    EXPECT_EQ(Thumb(*slider)->mGetPosition(), (tPoint16{0, 5}));
}

TEST_F(SliderTest, ABoundValueIsFollowedAndSetAndItsMinimumArrivesOneChangeLate)
{
    tMinMaxInt level;
    level.mSetMax(20);
    level.mSetMin(10);
    level.mSetValue(15);
    tConnector game;
    // The names must be registered before the slider is made, since loading it looks up
    // game.level.
    game.SetNamedValue(&level, tString("level"));
    RegisterConnector(&game, tString("game"));
    tSlider* slider = Make<tSlider>(fBound);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->mGetNotifier(), &level);
    // Maximum and value are already taken over, but the minimum 10 is not. The next change
    // notification brings it, although the value itself has not changed.
    EXPECT_EQ(slider->mGetMin(), 0);
    EXPECT_EQ(slider->mGetMax(), 20);
    EXPECT_EQ(slider->GetValue(), 15);
    level.mNotify(tNotifier::kChanged);
    EXPECT_EQ(slider->mGetMin(), 10);
    // The slider's own changes reach the value.
    slider->SetCommand(12);
    EXPECT_EQ(level.mGetValue(), 12);
    level.mSetValue(18);
    EXPECT_EQ(slider->GetValue(), 18);
    // The minimum now counts: (18 - 10) * 200 / (20 - 10) = 160.
    EXPECT_EQ(Thumb(*slider)->mGetPosition().fX, 160);
    // Detached: the range collapses (value and maximum 0, held up by the minimum) and the
    // slider is disabled; attached again: enabled.
    level.mDetach(slider);
    EXPECT_EQ(slider->GetValue(), 10);
    EXPECT_EQ(slider->mGetMax(), 10);
    EXPECT_TRUE(slider->mIsDisabled());
    level.mAttach(slider);
    EXPECT_FALSE(slider->mIsDisabled());
    EXPECT_EQ(slider->GetValue(), 18);
    UnregisterConnector(tString("game"));
    // The value is a local of this test, so the slider is detached while it still exists.
    level.mDetach(slider);
}

TEST_F(SliderTest, AThumbMemberThatIsNoSpriteOrNoMemberLeavesAThumbWithoutImage)
{
    for (const uint32_t id : {fBadThumb, fNoThumb}) {
        tSlider* slider = nullptr;
        // The load must finish without raising, whether the id names the wrong kind of member or
        // none.
        EXPECT_EQ(nCastTest::ErrorOf([&] { slider = Make<tSlider>(id); }), "(none)");
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(Thumb(*slider)->mGetSprite(), nullptr) << id;
        EXPECT_EQ(Thumb(*slider)->mGetBounds(), tRect16{}) << id;
        slider->mSetMax(10);
        slider->mSetValue(5);
        // Placing needs only the thumb's position, not an image: 5 * 200 / 10 = 100.
        EXPECT_EQ(Thumb(*slider)->mGetPosition().fX, 100) << id;
    }
}

TEST_F(SliderTest, AnAssetOfAnotherKindLoadsOnlyTheControlPart)
{
    tSlider slider;
    // The knob is a sprite asset, so the asset id is stored but neither thumb nor track is built.
    slider.mLoadFromAsset(static_cast<int32_t>(fKnob));
    EXPECT_EQ(slider.mGetAssetId(), static_cast<int32_t>(fKnob));
    EXPECT_EQ(slider.mGetChildCount(), 0u);
    slider.mSetMax(10);
    slider.mSetValue(5);  // no thumb: nothing to place
    EXPECT_EQ(slider.GetValue(), 5);
    // Without a thumb there is no position to read, and the value stays as it was.
    slider.mValueFromThumb();
    EXPECT_EQ(slider.GetValue(), 5);
}

}  // namespace
