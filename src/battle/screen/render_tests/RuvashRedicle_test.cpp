// The Ruvash pair: the ring grows to full size over half a second, the claws swing by the
// arc sine of R over their length while the reticle is smaller than them, the angles
// blend between 48 and 64 pixels, and the mirrored claw is the other turned a half turn.
#include "battle/screen/RuvashRedicle.h"

#include "battle/screen/render_tests/RedicleTestKit.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nRuvashRedicleTest {

using namespace tState_Namespace_Tactical;
using namespace nRedicleTest;

class RuvashRedicles : public Redicles {
protected:
    // The claws' vertices: the last eight.
    std::vector<tViewCall> Claws() const
    {
        const std::vector<tViewCall> vertices = Vertices();
        return std::vector<tViewCall>(vertices.end() - 8, vertices.end());
    }
};

TEST_F(RuvashRedicles, TheAnglesBlendBetweenFortyEightAndSixtyFourPixels)
{
    struct tCase {
        float fR;
        float fBlend;
    };
    for (const tCase& c :
         {tCase{40.0f, 1.0f}, tCase{48.0f, 1.0f}, tCase{56.0f, 2.0f}, tCase{64.0f, 3.0f}, tCase{80.0f, 3.0f}}) {
        RuvashUnitState().fR = c.fR;
        EXPECT_FLOAT_EQ(RuvashSizeBlend(3.0f, 1.0f), c.fBlend) << c.fR;
    }
}

TEST_F(RuvashRedicles, TheRingGrowsToFullSizeOverHalfASecond)
{
    EXPECT_EQ(&RedicleOfRace(5, false), static_cast<tTargetRedicle*>(&RuvashRedicle()));
    EXPECT_EQ(&RedicleOfRace(5, true), static_cast<tTargetRedicle*>(&RuvashOutlinedRedicle()));
    for (const double since : {0.125, 0.25, 0.5, 2.0}) {
        SCOPED_TRACE(since);
        DrawAt(RuvashRedicle(), since, 0);
        const float r = 40.0f * static_cast<float>(std::min(since * 2.0, 1.0));
        EXPECT_FLOAT_EQ(RuvashUnitState().fR, r);
        const std::vector<tViewCall> vertices = Vertices();
        ASSERT_EQ(vertices.size(), 32u * 4u + 8u);
        EXPECT_FLOAT_EQ(vertices[0].fValues[0], r);
        EXPECT_FLOAT_EQ(vertices[3].fValues[0], r - 3.0f);  // R - 0.075 S
    }
}

TEST_F(RuvashRedicles, WhileSmallerThanTheirLengthTheClawsSwingByTheArcSine)
{
    for (const double since : {0.0625, 0.25, 0.4, 1.0}) {
        SCOPED_TRACE(since);
        DrawAt(RuvashRedicle(), since, 0);
        const std::vector<tViewCall> claws = Claws();
        const float r = RuvashUnitState().fR, length = 1.125f * 40.0f;
        const float expected = since < 0.5 ? std::asin(r / length) : 3.14159265f * 0.4f;
        // The unmirrored claw (drawn second): its x edge runs along its turn.
        const float angle =
            std::atan2(claws[5].fValues[1] - claws[4].fValues[1], claws[5].fValues[0] - claws[4].fValues[0]);
        EXPECT_NEAR(angle, expected, 1e-4f);
        // The mirrored claw is the same turned a half turn about the centre.
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(claws[i].fValues[0], -claws[4 + i].fValues[0], 1e-3f) << i;
            EXPECT_NEAR(claws[i].fValues[1], -claws[4 + i].fValues[1], 1e-3f) << i;
        }
    }
}

TEST_F(RuvashRedicles, TheClawRowsFollowTheLevelAndTheOutlinedPairTakesItsOwn)
{
    struct tCase {
        bool fOutlined;
        int32_t fLevel;
        float fUA;
    };
    for (const tCase& c :
         {tCase{false, 0, 70.0f}, tCase{false, 3, 92.0f}, tCase{true, 0, 191.0f}, tCase{true, 3, 191.0f}}) {
        SCOPED_TRACE(std::to_string(c.fLevel) + (c.fOutlined ? " outlined" : " plain"));
        DrawAt(RedicleOfRace(5, c.fOutlined), 1.0, c.fLevel);
        const std::vector<tViewCall> uv = fView.mCallsNamed("texcoord");
        ASSERT_EQ(uv.size(), 8u);
        EXPECT_FLOAT_EQ(uv[0].fValues[0], c.fUA / 255.0f);
        EXPECT_EQ(fView.mCallsNamed("begin")[0].mText(), c.fOutlined ? "begin 3" : "begin 7");
    }
    EXPECT_EQ(RuvashLockProgress(), 1.0f);
    EXPECT_EQ(fTextures.fLoads.size(), 3u);
}

}  // namespace nRuvashRedicleTest
