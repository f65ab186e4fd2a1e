// The Draketh pair: three bars at steps of pi x 0.66 with their wandering markers kept to
// their parts of the bar, a pointer that slides in with the bars, and the outlined pair
// without markers.
#include "battle/screen/DrakethRedicle.h"

#include "battle/screen/render_tests/RedicleTestKit.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nDrakethRedicleTest {

using namespace tState_Namespace_Tactical;
using namespace nRedicleTest;

// Deriving without adding anything gives these tests their own suite name, while the clocks, the
// recording view, the target body and the texture log they use come from the shared fixture.
class DrakethRedicles : public Redicles {};

TEST_F(DrakethRedicles, TheMarkersStayInTheirPartsOfTheBar)
{
    // The casts bring both sides to the base pointer type, so this compares object identity: the
    // lookup for race 1 must return the very objects the accessors return, not equal copies.
    EXPECT_EQ(&RedicleOfRace(1, false), static_cast<tTargetRedicle*>(&DrakethRedicle()));
    EXPECT_EQ(&RedicleOfRace(1, true), static_cast<tTargetRedicle*>(&DrakethOutlinedRedicle()));
    const float bounds[3][2] = {{0.0f, 0.18f}, {0.3f, 0.45f}, {0.58f, 0.9f}};
    for (size_t m = 0; m < 3; ++m) {
        EXPECT_EQ(DrakethRedicle().fRangeSliders[m].fLow, bounds[m][0]);
        EXPECT_EQ(DrakethRedicle().fRangeSliders[m].fHigh, bounds[m][1]);
    }
    const float r = 40.0f;
    float previous = -1.0f;
    // 400 frames at 0.05 a step take the effect clock from 2.0 to 21.95, so the wandering markers
    // are sampled over many positions and not just at one instant.
    for (int32_t frame = 0; frame < 400; ++frame) {
        const float now = 2.0f + 0.05f * static_cast<float>(frame);
        fClocks.fEffect = now;
        fClocks.fSeconds = 100.0 + frame;
        Publish(false, previous);
        // Calls accumulate in the view, so they are dropped before each draw; otherwise the vertex
        // count below would include earlier frames.
        fView.mForgetCalls();
        DrakethRedicle().Draw(&fBody, &fView, 0);
        previous = now;
        const std::vector<tViewCall> vertices = Vertices();
        // Per bar: its quad, then three markers; then the pointer.
        ASSERT_EQ(vertices.size(), 3u * 16u + 4u);
        for (size_t m = 0; m < 3; ++m) {
            // The first 4 vertices are the bar's own quad, so marker m starts at 4 + 4m: vertices
            // 4, 8 and 12.
            const float x = vertices[4 + 4 * m].fValues[0];
            // Inverts the mapping from bar fraction to x. The bar spans -0.85 r to 0.85 r, so with
            // r = 40 an x of -34 gives p = 0 and an x of 0 gives p = 0.5.
            const float p = (x + 0.85f * r) / (0.85f * r * 2.0f);
            EXPECT_GE(p, bounds[m][0] - 1e-5f) << frame;
            EXPECT_LE(p, bounds[m][1] + 1e-5f) << frame;
            // Same markers on every bar.
            EXPECT_EQ(vertices[16 + 4 + 4 * m].fValues[0], x);
        }
    }
}

TEST_F(DrakethRedicles, TheBarsTurnByTheArmTurnAndThePointerSlidesInWithThem)
{
    for (const double since : {0.0, 0.125, 0.5}) {
        SCOPED_TRACE(since);
        DrawAt(DrakethRedicle(), since, 0);
        // The slide shrinks linearly over a quarter second: 320 at 0, 160 at 0.125, and 0 from
        // 0.25 on, which the 0.5 case covers.
        const float d = since < 0.25 ? 320.0f * (1.0f - 4.0f * static_cast<float>(since)) : 0.0f;
        std::vector<tViewCall> objects = fView.mCallsNamed("object");
        ASSERT_EQ(objects.size(), 5u);  // the frame's identity, three bars, the pointer's identity
        EXPECT_FLOAT_EQ(objects[1].fValues[0], 1.0f);
        EXPECT_FLOAT_EQ(objects[1].fValues[3], 400.0f);
        EXPECT_NEAR(objects[2].fValues[0], std::cos(kRedicleArmTurn), 1e-6f);
        EXPECT_NEAR(objects[3].fValues[0], std::cos(2.0f * kRedicleArmTurn), 1e-5f);
        EXPECT_FLOAT_EQ(objects[4].fValues[0], 1.0f);
        EXPECT_FLOAT_EQ(objects[4].fValues[3], 0.0f);
        const std::vector<tViewCall> vertices = Vertices();
        ASSERT_EQ(vertices.size(), 52u);
        // The bar's vertices are relative to its own matrix, so the slide adds to the resting
        // height of 30: 350, 190 and 30 for the three times.
        EXPECT_NEAR(vertices[0].fValues[1], 0.75f * 40.0f + d, 1e-3f);
        EXPECT_FLOAT_EQ(vertices[0].fValues[0], -0.85f * 40.0f);
        // The pointer: (cx - 0.1 S, cy + 0.75 R + 0.25 S + D).
        EXPECT_FLOAT_EQ(vertices[48].fValues[0], 400.0f - 4.0f);
        EXPECT_NEAR(vertices[48].fValues[1], 300.0f + 30.0f + 10.0f + d, 1e-3f);
        EXPECT_EQ(fView.mCallsNamed("color")[0].mText(), "color 0.4 0.4 0.4");
    }
}

TEST_F(DrakethRedicles, TheOutlinedPairHasNoMarkersAndItsOwnRectangles)
{
    DrakethOutlinedRedicle().Draw(&fBody, &fView, 0);
    EXPECT_EQ(DrakethOutlinedRedicle().fLastTargetID, -1);
    const std::vector<tViewCall> vertices = Vertices();
    // Without markers each of the three bars is a single quad, so 3 x 4 plus the pointer's 4 make
    // 16, against 52 for the plain pair.
    ASSERT_EQ(vertices.size(), 16u);
    const std::vector<tViewCall> uv = fView.mCallsNamed("texcoord");
    ASSERT_EQ(uv.size(), 16u);
    EXPECT_FLOAT_EQ(uv[0].fValues[0], 111.0f / 256.0f);
    EXPECT_FLOAT_EQ(uv[0].fValues[1], 153.0f / 256.0f);
    // Index 12 is the first vertex after the three bar quads, so this is the pointer's rectangle
    // in the 256-texel sheet.
    EXPECT_FLOAT_EQ(uv[12].fValues[0], 171.0f / 256.0f);
    EXPECT_FLOAT_EQ(uv[12].fValues[1], 126.0f / 256.0f);
    // 340 is the pointer's resting height, 300 + 30 + 10, with no slide left.
    EXPECT_NEAR(vertices[12].fValues[1], 340.0f, 1e-3f);
    EXPECT_EQ(fTextures.fLoads.size(), 3u);
}

}  // namespace nDrakethRedicleTest
