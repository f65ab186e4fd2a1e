/*
 * Pins down the small functions that decide what the path view shows and how: mask bits, colours,
 * relative modes, the visibility rule and the way out of an observer's frame. The table loops
 * print the row's input when a check fails. Flight paths are built only for the visibility rule,
 * the one that needs a segment, and nothing is drawn.
 */
#include "ai/paths/PathDrawing.h"

#include "ai/paths/FlightPath.h"

#include <gtest/gtest.h>

namespace nAI {
namespace {

TEST(PathDrawingTest, ManoeuvresAndVariantsHaveTheirMaskBits)
{
    // Each value is tried both as a manoeuvre and as a variant: 3 gives bit 4 as a manoeuvre but
    // 256 as a variant, and 6 lies past the last manoeuvre, so both are 0.
    const struct {
        uint32_t fValue;
        uint32_t fManoeuvreBit;
        uint32_t fVariantBit;
    } cases[] = {{0, 8, 128}, {1, 1, 0}, {2, 2, 64}, {3, 4, 256}, {4, 32, 0}, {5, 16, 0}, {6, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(ManoeuvreBit(c.fValue), c.fManoeuvreBit) << c.fValue;
        EXPECT_EQ(VariantBit(c.fValue), c.fVariantBit) << c.fValue;
    }
}

TEST(PathDrawingTest, OwnAndRelativePathsTakeTheirManoeuvresColours)
{
    const struct {
        uint32_t fManoeuvre;
        tPathColour fOwn;
        tPathColour fRelative;
    } cases[] = {
        {0, {1, 1, 1}, {0.5f, 0.5f, 0.5f}}, {1, {0, 0, 1}, {0, 0, 0.5f}},    {2, {0, 1, 0}, {0, 0.5f, 0}},
        {3, {1, 0, 0}, {0.5f, 0, 0}},       {4, {1, 1, 0}, {0.5f, 0.5f, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PathColour(c.fManoeuvre), c.fOwn) << c.fManoeuvre;
        EXPECT_EQ(RelativeColour(c.fManoeuvre), c.fRelative) << c.fManoeuvre;
    }
    EXPECT_EQ(PathColour(5), (tPathColour{0, 1, 1}));
}

TEST(PathDrawingTest, ARelativeModeShowsOneManoeuvreOrAll)
{
    // Rows: modes; columns: observer manoeuvres 0..4.
    const struct {
        // The mode is compared as a whole and is not a mask: 3 is 1 and 2 together, yet shows
        // neither.
        uint32_t fMode;
        bool fShows[5];
    } cases[] = {
        {0, {false, false, false, false, false}}, {1, {false, true, false, false, false}},
        {2, {false, false, true, false, false}},  {4, {false, false, false, true, false}},
        {8, {true, false, false, false, false}},  {16, {false, false, false, false, false}},
        {32, {false, false, false, false, true}}, {511, {true, true, true, true, true}},
        {3, {false, false, false, false, false}},
    };
    for (const auto& c : cases)
        for (uint32_t m = 0; m < 5; ++m)
            EXPECT_EQ(RelativeModeShows(c.fMode, m), c.fShows[m]) << c.fMode << " " << m;
    EXPECT_FALSE(RelativeModeShows(kRelativeModeAll, 5));
}

TEST(PathDrawingTest, APathShowsOnlyWithItsManoeuvreAndVariantForTheSelectedEntity)
{
    tShipFlightPath path(1030, kVariantFaster, kManoeuvreNegative, 1.0f);
    tPathDrawing drawing;
    drawing.fPathMask = kPathBitNegative | kPathBitFaster;
    // The mask already matches here, so the missing segment alone hides the path.
    EXPECT_FALSE(PathShows(path, drawing));  // no segment yet
    path.Build(tPathStart{{0, 0, 0}, 0, 20.0f, 0, 0});
    ASSERT_GT(path.GetSegmentCount(), 0);
    const struct {
        uint32_t fMask;
        int32_t fSelected;
        bool fShows;
    } cases[] = {
        {kPathBitNegative | kPathBitFaster, -1, true},
        {kPathBitNegative | kPathBitFaster, 1030, true},
        {kPathBitNegative | kPathBitFaster, 1031, false},
        {kPathBitNegative, -1, false},
        {kPathBitFaster, -1, false},
        {0x1FF & ~kPathBitNegative, -1, false},
    };
    for (const auto& c : cases) {
        drawing.fPathMask = c.fMask;
        drawing.fSelected = c.fSelected;
        EXPECT_EQ(PathShows(path, drawing), c.fShows) << c.fMask << " " << c.fSelected;
    }
    // Variant 1 is never drawn.
    tShipFlightPath other(1030, 1, kManoeuvreNegative, 1.0f);
    other.Build(tPathStart{{0, 0, 0}, 0, 20.0f, 0, 0});
    // With all nine bits set, only a variant that has no bit can still hide the path.
    drawing = tPathDrawing{0x1FF, 0, -1, false};
    EXPECT_FALSE(PathShows(other, drawing));
}

TEST(PathDrawingTest, AnObserversFramePointComesBackTurnedAndPlaced)
{
    // 2048 is a quarter turn, so (10, 0) becomes (0, 10) and the observer's place (5, 5) brings it
    // to (5, 15). The height is only added, hence the exact comparison.
    const tVector3 p = OutOfObserverFrame({10, 0, 3}, tObserverFrame{{5, 5, 0}, 2048});
    EXPECT_NEAR(p.fX, 5.0f, 1e-4f);
    EXPECT_NEAR(p.fY, 15.0f, 1e-4f);
    EXPECT_EQ(p.fZ, 3.0f);
}

}  // namespace
}  // namespace nAI
