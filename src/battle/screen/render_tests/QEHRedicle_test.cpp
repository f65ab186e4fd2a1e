// The QEH pair: the strips unroll over a quarter second with a joining line, the rows
// follow the interference level and the flip flag, the outlined pair stands whole in
// plain white, and the widths follow R.
#include "battle/screen/QEHRedicle.h"

#include "battle/screen/render_tests/RedicleTestKit.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nQEHRedicleTest {

using namespace tState_Namespace_Tactical;
using namespace nRedicleTest;

// Draws the QEH reticles into a recording view and compares the logged calls, some as whole texts
// in order and some by index. Each strip logs four vertices, the left strip first, so vertices 0
// to 3 are the left one and 4 to 7 the right one; the plain reticle adds two more for its joining
// line while it unrolls. DrawPlainAt sets the time since the lock and the interference level,
// while Publish sets the flip flag and must come before the draw that is to see it.
class QEHRedicles : public Redicles {
protected:
    void DrawPlainAt(double sinceLock, int32_t level) { DrawAt(QEHRedicle(), sinceLock, level); }
};

TEST_F(QEHRedicles, TheRaceOfTheQEHTakesItsPair)
{
    // Compared as base pointers, so the lookup must return these very objects, not merely ones of
    // the same type.
    EXPECT_EQ(&RedicleOfRace(6, false), static_cast<tTargetRedicle*>(&QEHRedicle()));
    EXPECT_EQ(&RedicleOfRace(6, true), static_cast<tTargetRedicle*>(&QEHOutlinedRedicle()));
}

TEST_F(QEHRedicles, AnEighthOfASecondAfterTheLockBothStripsAreHalfDrawn)
{
    // Half of the quarter second, so each strip has 40 of its 80 pixels. The left one grows down
    // from 260 and the right one up from 340, and both have reached 300, which makes the joining
    // line level. The sheet is shared out the same way: the left strip shows v from 127 / 128 to
    // 63.5 / 128 and the right one the rest down to 0.
    DrawPlainAt(0.125, 0);
    // R = 40 about (400, 300); the clean row 3: u 96..127 / 128, v 127 / 128 .. 0.
    const std::vector<std::string> expected = {"depth test 0",
                                               "bind 21",
                                               "color 1 1 1",
                                               "begin 7",
                                               "texcoord 0.75 0.992188",
                                               "vertex 360 260 0",
                                               "texcoord 0.992188 0.992188",
                                               "vertex 376 260 0",
                                               "texcoord 0.992188 0.496094",
                                               "vertex 376 300 0",
                                               "texcoord 0.75 0.496094",
                                               "vertex 360 300 0",
                                               "texcoord 0.75 0.496094",
                                               "vertex 440 300 0",
                                               "texcoord 0.992188 0.496094",
                                               "vertex 424 300 0",
                                               "texcoord 0.992188 0",
                                               "vertex 424 340 0",
                                               "texcoord 0.75 0",
                                               "vertex 440 340 0",
                                               "end",
                                               "bind 0",
                                               "begin 1",
                                               "vertex 376 300 0",
                                               "vertex 424 300 0",
                                               "end",
                                               "depth test 1"};
    // The first two calls and the last one lie outside the reticle's own depth test pair and are
    // not compared. The size check comes first because erasing past the end of a shorter log would
    // be undefined.
    std::vector<std::string> calls = fView.mCallTexts();
    ASSERT_GE(calls.size(), 3u);
    calls.erase(calls.begin(), calls.begin() + 2);
    calls.pop_back();
    EXPECT_EQ(calls, expected);
}

TEST_F(QEHRedicles, TheStripsGrowToFullHeightAndTheLineGoes)
{
    struct tCase {
        double fSinceLock;
        // 260 + 80 x t / 0.25, held at 340: t = 0.0625 gives 280.
        float fLeftEnd;  // the left strip's lower edge
        // The line is there from the lock itself, when both strips still have no height, and is
        // gone once 0.25 s is reached.
        bool fLine;
    };
    for (const tCase& c : {tCase{0.0, 260.0f, true}, tCase{0.0625, 280.0f, true}, tCase{0.25, 340.0f, false},
                           tCase{3.0, 340.0f, false}}) {
        SCOPED_TRACE(c.fSinceLock);
        DrawPlainAt(c.fSinceLock, 0);
        // The exact counts below rely on the log holding just this pass's draw.
        const std::vector<tViewCall> vertices = fView.mCallsNamed("vertex");
        ASSERT_GE(vertices.size(), 8u);
        EXPECT_FLOAT_EQ(vertices[2].fValues[1], c.fLeftEnd);
        // The strips mirror each other about y = 300, so the right one's upper edge is 600 less
        // the left one's lower edge: 320 when the left has reached 280.
        EXPECT_FLOAT_EQ(vertices[4].fValues[1], 600.0f - c.fLeftEnd);
        EXPECT_EQ(vertices.size(), c.fLine ? 10u : 8u);
    }
}

TEST_F(QEHRedicles, InterferenceAlternatesTheNoiseRowsOnTheSameSheet)
{
    struct tCase {
        int32_t fLevel;
        bool fFlip;
        // The u of the strips' outer edge, which tells the row: 0.75 for the clean one, 0 and 0.25
        // for the two noise rows.
        float fUA;
    };
    // The first case sets the flip flag at level 0 and still expects the clean row, so the flag
    // counts only under interference. The last case repeats the second to show that the row goes
    // back with the flag and does not step on with each draw.
    for (const tCase& c :
         {tCase{0, true, 0.75f}, tCase{2, false, 0.0f}, tCase{2, true, 0.25f}, tCase{2, false, 0.0f}}) {
        SCOPED_TRACE(std::to_string(c.fLevel) + (c.fFlip ? " flip" : ""));
        Publish(c.fFlip, 1.0f);
        // A full second after the lock the strips are whole and the line is gone, which leaves
        // eight texture coordinates.
        DrawPlainAt(1.0, c.fLevel);
        ASSERT_FALSE(fView.mCallsNamed("bind").empty());
        EXPECT_EQ(fView.mCallsNamed("bind")[0].mText(), "bind 21");
        const std::vector<tViewCall> uv = fView.mCallsNamed("texcoord");
        ASSERT_EQ(uv.size(), 8u);
        EXPECT_FLOAT_EQ(uv[0].fValues[0], c.fUA);
        const std::vector<tViewCall> colour = fView.mCallsNamed("color");
        ASSERT_EQ(colour.size(), 1u);
        // Only an upper limit and equal red and green are asked for, so the brightness under
        // interference is left open.
        EXPECT_LE(colour[0].fValues[0], 1.0f);
        EXPECT_EQ(colour[0].fValues[0], colour[0].fValues[1]);
    }
}

TEST_F(QEHRedicles, TheOutlinedPairStandsWholeInPlainWhiteWithItsOwnHandle)
{
    // Level 5 and the flip flag are set on purpose: the row at u = 64 / 128 to 95 / 128 and the
    // plain white below must come out in spite of them.
    SetHudInterferenceLevel(5);
    Publish(true, 7.0f);
    QEHOutlinedRedicle().Draw(&fBody, &fView, 5);
    EXPECT_EQ(fTextures.fLoads, std::vector<std::string>{"assets/textures/QEHRedicle.bmp 1 0 0"});
    EXPECT_EQ(QEHSheets(true).fHandles[0], kQEHSheet);
    // Both strips run the full height from 260 to 340 with the whole v range, and no line follows.
    // The right strip is mirrored: its outer edge at 440 takes u = 0.5, as the left one's does at
    // 360.
    const std::vector<std::string> expected = {"depth test 0",
                                               "bind 21",
                                               "color 1 1 1",
                                               "begin 7",
                                               "texcoord 0.5 0.992188",
                                               "vertex 360 260 0",
                                               "texcoord 0.742188 0.992188",
                                               "vertex 376 260 0",
                                               "texcoord 0.742188 0",
                                               "vertex 376 340 0",
                                               "texcoord 0.5 0",
                                               "vertex 360 340 0",
                                               "texcoord 0.5 0.992188",
                                               "vertex 440 260 0",
                                               "texcoord 0.742188 0.992188",
                                               "vertex 424 260 0",
                                               "texcoord 0.742188 0",
                                               "vertex 424 340 0",
                                               "texcoord 0.5 0",
                                               "vertex 440 340 0",
                                               "end",
                                               "depth test 1"};
    std::vector<std::string> calls = fView.mCallTexts();
    ASSERT_GE(calls.size(), 3u);
    calls.erase(calls.begin(), calls.begin() + 2);
    calls.pop_back();
    EXPECT_EQ(calls, expected);
    // Drawing the outlined pair records no target, so there is no lock time for it to unroll from.
    EXPECT_EQ(QEHOutlinedRedicle().fLastTargetID, -1);
}

TEST_F(QEHRedicles, TheWidthsFollowTheRadiusNotTheElementSize)
{
    for (const float radius : {20.0f, 100.0f}) {
        SCOPED_TRACE(radius);
        fBody.SetRadius(radius);
        for (bool outlined : {false, true}) {
            // Draw is called directly here, so the log is emptied by hand; otherwise the indices
            // below would read the first pass's vertices again.
            fView.mForgetCalls();
            RedicleOfRace(6, outlined).Draw(&fBody, &fView, 0);
            const std::vector<tViewCall> vertices = fView.mCallsNamed("vertex");
            // At least eight, not exactly: the plain pair may add its line's two vertices,
            // depending on the time since its lock, and the widths do not depend on that.
            ASSERT_GE(vertices.size(), 8u);
            // Radius 20 gives strips 8 wide with the left edge at 380, radius 100 strips 40 wide
            // from 300.
            EXPECT_FLOAT_EQ(vertices[1].fValues[0] - vertices[0].fValues[0], 0.4f * radius);
            // Taken the other way round, since the right strip's first vertex is on its outer
            // edge, which has the larger x.
            EXPECT_FLOAT_EQ(vertices[4].fValues[0] - vertices[5].fValues[0], 0.4f * radius);
            EXPECT_FLOAT_EQ(vertices[0].fValues[0], 400.0f - radius);
        }
    }
}

}  // namespace nQEHRedicleTest
