/*
 * Checks how a navigator's rectangle mirrors a scroll state and how moving that rectangle scrolls
 * in return. The first tests attach a navigator by hand to a bare notifier, so the arithmetic
 * stands alone. The later ones load a scroll box and navigators from test assets, draw them and
 * drag with the mouse. Both directions use one scale: a 100 wide navigator over a 400 wide content
 * shows 4 content pixels in each of its own.
 */
#include "Vantor/UI/Scroll/NavigatorBox.h"
#include "Vantor/UI/Scroll/ScrollBox.h"
#include "Vantor/UI/Scroll/ScrollTestSupport.h"
#include "Vantor/UI/Sprite/UISprite.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// One placing case. The wanted edges are relative to the navigator's left edge; the test adds the
// 10 at which the navigator starts.
struct tPlaceCase {
    const char* fName;
    int16_t fContentWidth;
    int16_t fViewWidth;
    int16_t fOffsetX;
    int16_t fWantLeft;
    int16_t fWantRight;
};

class NavigatorPlaceTest : public ::testing::TestWithParam<tPlaceCase> {};

TEST_P(NavigatorPlaceTest, TheViewRectangleStandsForTheVisiblePart)
{
    const tPlaceCase& c = GetParam();
    tScrollNotifier watched;
    watched.mSetView(c.fViewWidth, 50);
    tNavigatorBox navigator;
    navigator.mSetBounds(10, 20, 110, 40);
    watched.mAttach(&navigator);
    // The content is set after attaching, so the rectangle is placed by the notifier's change and
    // not by the attaching alone.
    watched.mSetContent(c.fOffsetX, 0, c.fContentWidth, 50);
    ASSERT_NE(navigator.mGetNavRect(), nullptr);
    EXPECT_EQ(navigator.mGetNavRect()->mGetBounds(), MakeRect16(10 + c.fWantLeft, 20, 10 + c.fWantRight, 40));
}

// Each edge is the content position times 100 divided by the content width. Scrolled by 200 of 400
// with a view of 100, the edges are 200 * 100 / 400 = 50 and 300 * 100 / 400 = 75. With a content
// of 300 and a scroll of 50, the left edge is 16.67, rounded to 17. A content of 60 lies wholly in
// the view, so the rectangle ends at the full 100.
INSTANTIATE_TEST_SUITE_P(Places, NavigatorPlaceTest,
                         ::testing::Values(tPlaceCase{"ScrolledHalfWay", 400, 100, -200, 50, 75},
                                           tPlaceCase{"AtTheStart", 400, 100, 0, 0, 25},
                                           tPlaceCase{"RoundedToTheNearestPixel", 300, 100, -50, 17, 50},
                                           tPlaceCase{"NarrowContentCoversTheWholeWidth", 60, 100, 0, 0, 100}),
                         [](const auto& info) { return std::string(info.param.fName); });

TEST(NavigatorBox, ZeroExtentsNeitherPlaceNorScroll)
{
    tScrollNotifier watched;
    tNavigatorBox navigator;
    navigator.mSetBounds(0, 0, 100, 20);
    tNavRect* rect = navigator.mGetNavRect();
    ASSERT_NE(rect, nullptr);
    // Odd bounds that no placing would give, so any placing during the attach would show.
    rect->mSetBounds(3, 4, 5, 6);
    watched.mAttach(&navigator);  // content and view both 0
    EXPECT_EQ(rect->mGetBounds(), MakeRect16(3, 4, 5, 6));
    // A navigator of no width does not scroll.
    watched.mSetView(100, 50);
    watched.mSetContent(0, 0, 400, 50);
    navigator.mSetBounds(0, 0, 0, 20);
    // At a normal width this left edge of 30 would ask for a scroll, so the unchanged offset shows
    // that the zero width stopped it.
    rect->mSetBounds(30, 0, 40, 20);
    navigator.mScrollFromNavRect();
    EXPECT_EQ(watched.mGetOffset(), (tPoint16{0, 0}));
    watched.mDetach(&navigator);
    EXPECT_FALSE(rect->mIsShown()) << "detached: the rectangle is hidden";
}

class NavigatorTest : public nScrollTest::ScrollCastTest {
protected:
    void AddAssets() override
    {
        // The shape serves as the box's content and, for the bad navigator, as an image that is
        // not a sprite.
        const uint32_t wide = AddShape("wide", 400, 50);
        fBoxId = AddScrollBox("box", 100, 50, wide, "");
        fNav = AddNavigator("nav", 100, 20, "box", 0, 0);
        const uint32_t background = AddSprite("back", 100, 10);
        const uint32_t frame = AddSprite("frame", 20, 10, 3, 2);
        fImageNav = AddNavigator("imagenav", 100, 20, "box", background, frame);
        fBadNav = AddNavigator("badnav", 100, 20, "box", wide, wide);
    }
    // The box, and the navigator over it moved below it.
    tNavigatorBox* Setup(uint32_t navigatorId)
    {
        // The box comes first, as the navigator's asset binds to it by the name "box".
        fBox = Make<tScrollBox>(fBoxId);
        auto* navigator = Make<tNavigatorBox>(navigatorId);
        if (navigator != nullptr) {
            // The box is 50 high, so at 100 the navigator lies clear of it and the mouse points of
            // the tests hit only the navigator.
            navigator->mMoveTo(0, 100);
            TakeMouse(*navigator);
        }
        return navigator;
    }
    uint32_t fBoxId = 0, fNav = 0, fImageNav = 0, fBadNav = 0;
    tScrollBox* fBox = nullptr;
};

TEST_F(NavigatorTest, ALoadedNavigatorBindsToTheBoxAndPlacesItsRectangle)
{
    tNavigatorBox* navigator = Setup(fNav);
    ASSERT_NE(navigator, nullptr);
    ASSERT_NE(fBox, nullptr);
    EXPECT_EQ(navigator->mGetNotifier(), &fBox->mGetNotifierObject());
    EXPECT_EQ(navigator->mGetBounds(), MakeRect16(0, 100, 100, 120));
    EXPECT_EQ(navigator->mGetNavRect()->mGetBounds(), MakeRect16(0, 100, 25, 120));
    // Scrolled by 200 of 400, the rectangle starts at 50 and keeps its width of 25.
    fBox->mScrollTo(200, 0);
    EXPECT_EQ(navigator->mGetNavRect()->mGetBounds(), MakeRect16(50, 100, 75, 120));
}

TEST_F(NavigatorTest, DraggingTheRectangleScrollsTheBoxWithoutMovingTheRectangleBack)
{
    tNavigatorBox* navigator = Setup(fNav);
    ASSERT_NE(navigator, nullptr);
    tNavRect* rect = navigator->mGetNavRect();
    // A width of its own, which placing would replace by 25.
    rect->mSetBounds(0, 100, 10, 120);
    // A drag of 25 pixels scrolls by 25 * 400 / 100 = 100. The rectangle is still 10 wide
    // afterwards, so the scroll it caused did not place it again.
    Drag(1, 101, 26, 101);
    EXPECT_EQ(fBox->mGetOffset(), (tPoint16{-100, 0}));
    EXPECT_EQ(rect->mGetBounds(), MakeRect16(25, 100, 35, 120));
    EXPECT_FALSE(navigator->mIsBusy());
    // Dragged far right it stays inside the navigator.
    Drag(26, 101, 300, 101);
    EXPECT_EQ(rect->mGetBounds(), MakeRect16(90, 100, 100, 120));
    EXPECT_EQ(fBox->mGetOffset(), (tPoint16{-300, 0}));
    // Any other scroll places it again.
    fBox->mScrollTo(0, 0);
    EXPECT_EQ(rect->mGetBounds(), MakeRect16(0, 100, 25, 120));
}

TEST_F(NavigatorTest, WithoutImageTheRectangleIsARedFrame)
{
    tNavigatorBox* navigator = Setup(fNav);
    ASSERT_NE(navigator, nullptr);
    fScene.mDrawDirty(true);
    constexpr uint16_t kRed = tNavRect::kFrameColour;
    // The rectangle covers 0 to 24 across and 100 to 119 down, so these are its four corners and a
    // point on the top, left and right edges.
    for (const auto& [x, y] : {std::pair{0, 100}, {24, 100}, {0, 119}, {24, 119}, {12, 100}, {0, 110}, {24, 110}})
        EXPECT_EQ(Pixel(x, y), kRed) << x << "," << y;
    EXPECT_EQ(Pixel(12, 110), 0) << "inside";
    EXPECT_EQ(Pixel(25, 110), 0) << "right of the frame";
}

TEST_F(NavigatorTest, ImagesSizeTheNavigatorAndPutTheRectanglesCornerAtItsPosition)
{
    fBox = Make<tScrollBox>(fBoxId);
    ASSERT_NE(fBox, nullptr);
    // Loaded by hand: the stage would move it back to where it asks for.
    tNavigatorBox navigator;
    navigator.mLoadFromAsset(static_cast<int32_t>(fImageNav));
    ASSERT_NE(navigator.mGetSprite(), nullptr);
    // The 10-high background moved the 20-high navigator down by 10.
    EXPECT_EQ(navigator.mGetBounds(), MakeRect16(0, 10, 100, 20));
    EXPECT_EQ(navigator.mGetNotifier(), &fBox->mGetNotifierObject());
    tNavRect* rect = navigator.mGetNavRect();
    ASSERT_NE(rect->mGetSprite(), nullptr);
    // The frame sprite was added with the values 3 and 2; the loaded rectangle's sprite has its
    // hot spot at 0, 0, so position and top-left corner agree.
    const tUISpriteHeader header = tUISpriteHeader::Read(static_cast<const uint8_t*>(rect->mGetSprite()));
    EXPECT_EQ(header.fHotX, 0);
    EXPECT_EQ(header.fHotY, 0);
    EXPECT_EQ(rect->mGetBounds(), MakeRect16(0, 10, 20, 20));
    EXPECT_EQ(rect->mGetPosition(), (tPoint16{0, 10}));
    // An image keeps its size when placed.
    fBox->mScrollTo(200, 0);
    // The left edge is 50 as for the red frame, but the width stays the image's 20 instead of 25.
    EXPECT_EQ(rect->mGetBounds(), MakeRect16(50, 10, 70, 20));
}

TEST_F(NavigatorTest, ImageMembersThatAreNoSpritesShowNothing)
{
    tNavigatorBox* navigator = nullptr;
    // Loading raises no error, and without images the rectangle gets the computed width of 25.
    EXPECT_EQ(nCastTest::ErrorOf([&] { navigator = Setup(fBadNav); }), "(none)");
    ASSERT_NE(navigator, nullptr);
    EXPECT_EQ(navigator->mGetSprite(), nullptr);
    EXPECT_EQ(navigator->mGetNavRect()->mGetSprite(), nullptr);
    EXPECT_EQ(navigator->mGetNavRect()->mGetBounds(), MakeRect16(0, 100, 25, 120));
}

TEST_F(NavigatorTest, TheBoxGoingHidesTheRectangle)
{
    tNavigatorBox* navigator = Setup(fNav);
    ASSERT_NE(navigator, nullptr);
    EXPECT_TRUE(navigator->mGetNavRect()->mIsShown());
    // Taken out of the scene before it is deleted, so the scene keeps no pointer to it.
    fScene.mRemoveChild(fBox, false);
    delete fBox;
    EXPECT_EQ(navigator->mGetNotifier(), nullptr);
    EXPECT_FALSE(navigator->mGetNavRect()->mIsShown());
}

}  // namespace
