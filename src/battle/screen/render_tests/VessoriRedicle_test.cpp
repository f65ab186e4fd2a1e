// The Vessori pair: the ring's texture scrolls and wraps four times around it, the plain
// reticle grows and turns from half a turn into place over half a second, the pips come
// from the clean or the noise rectangles, and the outlined pair draws two circles and
// its brackets without pips.
#include "battle/screen/VessoriRedicle.h"

#include "battle/screen/render_tests/RedicleTestKit.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nVessoriRedicleTest {

using namespace tState_Namespace_Tactical;
using namespace nRedicleTest;

class VessoriRedicles : public Redicles {};

TEST_F(VessoriRedicles, TheRingsTextureWrapsFourTimesFromThePhase)
{
    EXPECT_EQ(&RedicleOfRace(4, false), static_cast<tTargetRedicle*>(&VessoriRedicle()));
    EXPECT_EQ(&RedicleOfRace(4, true), static_cast<tTargetRedicle*>(&VessoriOutlinedRedicle()));
    fClocks.fEffect = 7.25f;
    DrawAt(VessoriRedicle(), 1.0, 0);
    EXPECT_EQ(fView.mCallsNamed("bind")[0].mText(), "bind " + std::to_string(kVessoriCircle));
    const std::vector<tViewCall> uv = fView.mCallsNamed("texcoord");
    ASSERT_EQ(uv.size(), 32u * 4u + 10u * 4u);
    for (size_t i = 0; i < 32; ++i) {
        EXPECT_FLOAT_EQ(uv[4 * i].fValues[0], static_cast<float>(i) * 0.125f + 0.25f) << i;
        EXPECT_FLOAT_EQ(uv[4 * i].fValues[1], 1.0f);
        EXPECT_FLOAT_EQ(uv[4 * i + 2].fValues[1], 0.5f);
    }
    EXPECT_FLOAT_EQ(uv[4 * 31 + 1].fValues[0], 4.25f);
    const std::vector<tViewCall> vertices = Vertices();
    EXPECT_FLOAT_EQ(vertices[0].fValues[0], 40.0f);
    EXPECT_FLOAT_EQ(vertices[3].fValues[0], 40.0f - 6.0f);  // R - 0.15 S
}

TEST_F(VessoriRedicles, ItGrowsAndTurnsFromHalfATurnIntoPlace)
{
    for (const double since : {0.0, 0.125, 0.25, 0.5, 3.0}) {
        SCOPED_TRACE(since);
        DrawAt(VessoriRedicle(), since, 0);
        const float t = static_cast<float>(std::min(since * 2.0, 1.0));
        EXPECT_FLOAT_EQ(VessoriUnitState().fR, 40.0f * t);
        const std::vector<tViewCall> objects = fView.mCallsNamed("object");
        ASSERT_EQ(objects.size(), 2u);
        EXPECT_NEAR(objects[1].fValues[0], std::cos((1.0f - t) * 3.14159265f), 1e-5f);
        EXPECT_FLOAT_EQ(objects[1].fValues[3], 400.0f);
    }
}

TEST_F(VessoriRedicles, ThePipsComeFromTheCleanOrTheNoiseRectangles)
{
    struct tCase {
        int32_t fLevel;
        float fSmallUA, fBigUA;
        uint32_t fSheet;
    };
    Publish(true, 2.0f);
    for (const tCase& c : {tCase{0, 221.0f, 189.0f, kClean}, tCase{2, 39.0f, 36.0f, kNoise1}}) {
        SCOPED_TRACE(c.fLevel);
        DrawAt(VessoriRedicle(), 1.0, c.fLevel);
        const std::vector<tViewCall> uv = fView.mCallsNamed("texcoord");
        ASSERT_EQ(uv.size(), 168u);
        // After the ring: the bracket, then the pips small, small, small, big.
        EXPECT_FLOAT_EQ(uv[128].fValues[0], 65.0f / 255.0f);
        EXPECT_FLOAT_EQ(uv[132].fValues[0], c.fSmallUA / 255.0f);
        EXPECT_FLOAT_EQ(uv[144].fValues[0], c.fBigUA / 255.0f);
        EXPECT_EQ(fView.mCallsNamed("bind")[1].mText(), "bind " + std::to_string(c.fSheet));
        // The first bracket (sign -1) stands below the target, its edge 0.075 S + R out.
        const std::vector<tViewCall> vertices = Vertices();
        EXPECT_FLOAT_EQ(vertices[128].fValues[1], 0.075f * 40.0f + 40.0f);
        EXPECT_FLOAT_EQ(vertices[148].fValues[1], -(0.075f * 40.0f + 40.0f));
    }
}

TEST_F(VessoriRedicles, TheOutlinedPairDrawsTwoCirclesAndBracketsWithoutPips)
{
    VessoriOutlinedRedicle().Draw(&fBody, &fView, 0);
    EXPECT_EQ(VessoriOutlinedRedicle().fLastTargetID, -1);
    const std::vector<tViewCall> begins = fView.mCallsNamed("begin");
    ASSERT_EQ(begins.size(), 3u);
    EXPECT_EQ(begins[0].mText(), "begin 3");
    EXPECT_EQ(begins[1].mText(), "begin 3");
    EXPECT_EQ(begins[2].mText(), "begin 7");
    const std::vector<tViewCall> vertices = Vertices();
    ASSERT_EQ(vertices.size(), 64u + 8u);
    EXPECT_FLOAT_EQ(vertices[0].fValues[0], 40.0f);
    EXPECT_FLOAT_EQ(vertices[32].fValues[0], 34.0f);
    const std::vector<tViewCall> uv = fView.mCallsNamed("texcoord");
    ASSERT_EQ(uv.size(), 8u);
    EXPECT_FLOAT_EQ(uv[0].fValues[0], 128.0f / 255.0f);
    EXPECT_EQ(fView.mCallsNamed("color")[0].mText(), "color 0.596078 0.415686 0.666667");
    EXPECT_EQ(fTextures.fLoads.size(), 6u);
}

}  // namespace nVessoriRedicleTest
