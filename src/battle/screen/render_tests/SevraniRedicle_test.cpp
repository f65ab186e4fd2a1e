// The Sevrani pair: the bevelled frame closes in from 320 pixels out while the side
// pieces stay at the target, the bands shade from bright to dim, and the outlined pair
// draws two line outlines and loads its own sheets.
#include "battle/screen/SevraniRedicle.h"

#include "battle/screen/render_tests/RedicleTestKit.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nSevraniRedicleTest {

using namespace tState_Namespace_Tactical;
using namespace nRedicleTest;

// Draws both reticles into a recording view and compares the recorded vertices, colours, texture
// binds and sheet loads with numbers worked out from a target centre of (400, 300) and a size of
// 40. The shared kit does the drawing: Publish sets the frame values that pick a noise sheet,
// DrawAt draws at a given time and level, and Vertices and mCallsNamed read the calls back.
// Publish has to come before the draw it is meant to affect.
class SevraniRedicles : public Redicles {};

TEST_F(SevraniRedicles, TheFrameIsPushedOutByTheZoomOffsetAndTheSidePiecesAreNot)
{
    EXPECT_EQ(&RedicleOfRace(2, false), static_cast<tTargetRedicle*>(&SevraniRedicle()));
    EXPECT_EQ(&RedicleOfRace(2, true), static_cast<tTargetRedicle*>(&SevraniOutlinedRedicle()));
    DrawAt(SevraniRedicle(), 1.0, 0);
    const std::vector<tViewCall> still = Vertices();
    DrawAt(SevraniRedicle(), 0.125, 0);
    const std::vector<tViewCall> moving = Vertices();
    ASSERT_EQ(still.size(), 24u);
    ASSERT_EQ(moving.size(), 24u);
    // At 0.125 seconds the frame still stands 160 of its 320 starting pixels away. By 1 second it
    // has arrived, so the first draw gives the resting positions to measure from.
    const float d = 160.0f;
    for (size_t i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        // The push runs away from the centre on both axes, so the resting vertex's quadrant gives
        // the signs: one at rest at (356, 280) is expected at (196, 120).
        const float sx = still[i].fValues[0] < 400.0f ? -1.0f : 1.0f;
        const float sy = still[i].fValues[1] < 300.0f ? -1.0f : 1.0f;
        EXPECT_NEAR(moving[i].fValues[0], still[i].fValues[0] + sx * d, 1e-3f);
        EXPECT_NEAR(moving[i].fValues[1], still[i].fValues[1] + sy * d, 1e-3f);
    }
    for (size_t i = 16; i < 24; ++i)
        EXPECT_EQ(moving[i].mText(), still[i].mText()) << i;
    // The inner trapezoid: the upper edge at cy - 0.5 R from -1.1 R, the lower at +0.5 R from -0.9 R.
    EXPECT_NEAR(still[3].fValues[0], 400.0f - 44.0f, 1e-3f);
    EXPECT_NEAR(still[3].fValues[1], 300.0f - 20.0f, 1e-3f);
    EXPECT_NEAR(still[12].fValues[0], 400.0f - 36.0f, 1e-3f);
    EXPECT_NEAR(still[12].fValues[1], 300.0f + 20.0f, 1e-3f);
    // The left side piece: x from cx - R - 0.375 S to cx - R + 0.125 S.
    EXPECT_NEAR(still[16].fValues[0], 400.0f - 40.0f - 15.0f, 1e-3f);
    EXPECT_NEAR(still[17].fValues[0], 400.0f - 40.0f + 5.0f, 1e-3f);
}

TEST_F(SevraniRedicles, TheBandsShadeFromBrightToDimAndThePiecesUseTheSheetOfTheLevel)
{
    Publish(true, 1.0f);
    DrawAt(SevraniRedicle(), 1.0, 0);
    std::vector<std::string> colours;
    for (const tViewCall& call : fView.mCallsNamed("color"))
        colours.push_back(call.mText());
    // Four bands of two colours, then white for the textured side pieces. The dim colour is a
    // quarter of the bright one: 0.94 / 4 = 0.235, 0.44 / 4 = 0.11, 0.71 / 4 = 0.1775.
    const std::vector<std::string> expected = {
        "color 0.94 0.44 0.71",    "color 0.235 0.11 0.1775", "color 0.94 0.44 0.71",
        "color 0.235 0.11 0.1775", "color 0.94 0.44 0.71",    "color 0.235 0.11 0.1775",
        "color 0.94 0.44 0.71",    "color 0.235 0.11 0.1775", "color 1 1 1"};
    EXPECT_EQ(colours, expected);
    EXPECT_EQ(fView.mCallsNamed("bind")[0].mText(), "bind 0");
    EXPECT_EQ(fView.mCallsNamed("bind")[1].mText(), "bind " + std::to_string(kClean));
    // At level 2 the published flip flag chooses between two noise sheets, while the level 0 draw
    // above took the clean sheet with the flag set.
    for (const bool flip : {true, false}) {
        Publish(flip, flip ? 2.0f : 3.0f);
        DrawAt(SevraniRedicle(), 1.0, 2);
        EXPECT_EQ(fView.mCallsNamed("bind")[1].mText(), "bind " + std::to_string(flip ? kNoise1 : kNoise2));
    }
}

TEST_F(SevraniRedicles, TheOutlinedPairDrawsTwoOutlinesAndLoadsItsOwnSheets)
{
    Publish(true, 1.0f);
    SevraniOutlinedRedicle().Draw(&fBody, &fView, 4);
    EXPECT_EQ(SevraniOutlinedRedicle().fLastTargetID, -1);
    const std::vector<std::string> loads = {"assets/textures/TargetingRedicles.bmp 1 0 0",
                                            "assets/textures/TargetingRedicles-noices1.bmp 1 0 0",
                                            "assets/textures/TargetingRedicles-noices2.bmp 1 0 0"};
    EXPECT_EQ(fTextures.fLoads, loads);
    // Two outlines and one primitive for both side pieces: 4 + 4 + 8 makes the 16 vertices below.
    EXPECT_EQ(fView.mCallsNamed("begin").size(), 3u);
    EXPECT_EQ(fView.mCallsNamed("begin")[0].mText(), "begin 3");
    EXPECT_EQ(fView.mCallsNamed("bind")[1].mText(), "bind " + std::to_string(kNoices1));
    const std::vector<tViewCall> vertices = Vertices();
    ASSERT_EQ(vertices.size(), 16u);
    // The outer outline starts 3.2 pixels left of the inner one, whose corner lies 1.1 x 40 = 44
    // pixels from the centre.
    EXPECT_NEAR(vertices[0].fValues[0], 400.0f - 44.0f - 3.2f, 1e-3f);
    EXPECT_NEAR(vertices[4].fValues[0], 400.0f - 44.0f, 1e-3f);
}

}  // namespace nSevraniRedicleTest
