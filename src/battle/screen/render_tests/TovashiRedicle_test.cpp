// The Tovashi pair: the corner pieces swing a quarter turn about their pivot into place
// over a quarter second, the size follows S alone, interference alternates the noise
// rows, and the outlined pieces stand in place in plain white.
#include "battle/screen/TovashiRedicle.h"

#include "battle/screen/render_tests/RedicleTestKit.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nTovashiRedicleTest {

using namespace tState_Namespace_Tactical;
using namespace nRedicleTest;

class TovashiRedicles : public Redicles {
protected:
    // Draws the plain reticle at a chosen age of its lock, which decides how far the pieces have
    // swung.
    void DrawPlainAt(double sinceLock, int32_t level) { DrawAt(TovashiRedicle(), sinceLock, level); }
};

TEST(TovashiPivot, TurnsAboutTheTabsPivot)
{
    // The pivot is on the vertical axis, 1.325 S above the centre, which is 53 px for S = 40.
    const float s = 40.0f, pivot = 40.0f * 2.65f * 0.5f;
    struct tCase {
        float fX, fY, fA;
        float fOutX, fOutY;
    };
    const float half = 3.14159265358979323846f * 0.5f;
    // A zero angle changes nothing and the pivot maps to itself. For the quarter turn, (-10, -20)
    // is (-10, 33) from the pivot, turns to (-33, -10), and ends at (-33, -63) once the pivot is
    // added back.
    for (const tCase& c :
         {tCase{-10.0f, -20.0f, 0.0f, -10.0f, -20.0f}, tCase{-10.0f, -20.0f, half, 20.0f - pivot, -10.0f - pivot},
          tCase{0.0f, -pivot, half, 0.0f, -pivot}}) {
        const std::array<float, 2> out = TovashiRotateAboutPivot(c.fX, c.fY, c.fA, s);
        EXPECT_NEAR(out[0], c.fOutX, 1e-4f);
        EXPECT_NEAR(out[1], c.fOutY, 1e-4f);
    }
}

TEST_F(TovashiRedicles, ThePiecesSwingAQuarterTurnIntoPlaceOverAQuarterSecond)
{
    EXPECT_EQ(&RedicleOfRace(7, false), static_cast<tTargetRedicle*>(&TovashiRedicle()));
    EXPECT_EQ(&RedicleOfRace(7, true), static_cast<tTargetRedicle*>(&TovashiOutlinedRedicle()));
    const float s = 40.0f;
    const float pi = 3.14159265358979323846f;
    for (const double since : {0.0, 0.125, 0.25, 1.0}) {
        SCOPED_TRACE(since);
        DrawPlainAt(since, 0);
        const std::vector<tViewCall> vertices = Vertices();
        // Four quadrants of three pieces with four vertices each: the plate, the upper tab and the
        // side tab. A quadrant therefore starts at every twelfth vertex.
        ASSERT_EQ(vertices.size(), 48u);
        // The angle shrinks linearly from 90 degrees at the lock through 45 at 0.125 s to 0 at
        // 0.25 s, and is held there so that the pieces do not swing past their place.
        const float a = since >= 0.25 ? 0.0f : static_cast<float>(1.0 - 4.0 * since) * pi * 0.5f;
        // The plate's first corner of the first quadrant (sx = sy = 1).
        const std::array<float, 2> turned = TovashiRotateAboutPivot(-2.45f * s * 0.5f, -2.4f * s * 0.5f, a, s);
        // At the lock the corner (-49, -48) is turned to (-5, -102), so the vertex starts at (395,
        // 198). It comes to rest at (351, 252).
        EXPECT_NEAR(vertices[0].fValues[0], 400.0f + turned[0], 1e-3f);
        EXPECT_NEAR(vertices[0].fValues[1], 300.0f + turned[1], 1e-3f);
        if (since >= 0.25) {
            EXPECT_NEAR(vertices[0].fValues[0], 400.0f - 1.225f * s, 1e-3f);
            EXPECT_NEAR(vertices[0].fValues[1], 300.0f - 1.2f * s, 1e-3f);
        }
        // The four quadrants mirror the first: (1, 1), (1, -1), (-1, 1), (-1, -1).
        for (size_t q = 1; q < 4; ++q) {
            // Bit 1 of q flips x and bit 0 flips y. The mirroring applies to the turned corner, so
            // the quadrants swing symmetrically during the whole motion.
            const float sx = (q & 2) != 0 ? -1.0f : 1.0f, sy = (q & 1) != 0 ? -1.0f : 1.0f;
            EXPECT_NEAR(vertices[12 * q].fValues[0] - 400.0f, sx * (vertices[0].fValues[0] - 400.0f), 1e-3f) << q;
            EXPECT_NEAR(vertices[12 * q].fValues[1] - 300.0f, sy * (vertices[0].fValues[1] - 300.0f), 1e-3f) << q;
        }
    }
}

TEST_F(TovashiRedicles, TheSizeFollowsTheElementSizeOnly)
{
    std::vector<std::vector<std::string>> drawn;
    // Both radii give S = 64 while R is 64 and then 128. Identical vertices therefore prove that R
    // plays no part in the drawing.
    for (const float radius : {64.0f, 128.0f}) {
        fBody.SetRadius(radius);
        DrawPlainAt(1.0, 0);
        std::vector<std::string> texts;
        for (const tViewCall& call : Vertices())
            texts.push_back(call.mText());
        drawn.push_back(texts);
    }
    EXPECT_EQ(drawn[0], drawn[1]);
    EXPECT_EQ(TovashiUnitState().fR, 128.0f);
    EXPECT_EQ(TovashiUnitState().fS, 64.0f);
}

TEST_F(TovashiRedicles, InterferenceAlternatesTheNoiseRowsAndTheSideTabIsTurned)
{
    struct tCase {
        int32_t fLevel;
        bool fFlip;
        float fPlateUA;
        float fTabUA, fTabVA, fTabUB, fTabVB;
    };
    // Level 0 keeps the clean row even with the flip flag set. Coordinates are in texels of a
    // sheet 256 wide and high.
    for (const tCase& c :
         {tCase{0, true, 11.0f, 100.0f, 240.0f, 119.0f, 207.0f}, tCase{4, true, 4.0f, 96.0f, 111.0f, 114.0f, 128.0f},
          tCase{4, false, 133.0f, 224.0f, 111.0f, 245.0f, 79.0f}}) {
        SCOPED_TRACE(std::to_string(c.fLevel) + (c.fFlip ? " flip" : ""));
        Publish(c.fFlip, 3.0f);
        DrawPlainAt(1.0, c.fLevel);
        // Clean and noise rows share one sheet, so interference changes the coordinates and never
        // the binding.
        EXPECT_EQ(fView.mCallsNamed("bind")[0].mText(), "bind " + std::to_string(kTovashiSheet));
        const std::vector<tViewCall> uv = fView.mCallsNamed("texcoord");
        ASSERT_EQ(uv.size(), 48u);
        EXPECT_FLOAT_EQ(uv[0].fValues[0], c.fPlateUA / 256.0f);
        // Upper tab upright, side tab turned by half a turn.
        EXPECT_FLOAT_EQ(uv[4].fValues[0], c.fTabUA / 256.0f);
        EXPECT_FLOAT_EQ(uv[4].fValues[1], c.fTabVA / 256.0f);
        // The side tab uses the upper tab's rectangle begun at the opposite corner: on the clean
        // row it starts at (119, 207) where the upper one starts at (100, 240).
        EXPECT_FLOAT_EQ(uv[8].fValues[0], c.fTabUB / 256.0f);
        EXPECT_FLOAT_EQ(uv[8].fValues[1], c.fTabVB / 256.0f);
    }
}

TEST_F(TovashiRedicles, TheOutlinedPiecesStandInPlaceInPlainWhite)
{
    // Level 5 with the flip flag set would alter the plain reticle's row. The outlined one must
    // keep its own rectangle and full white regardless.
    SetHudInterferenceLevel(5);
    Publish(true, 4.0f);
    TovashiOutlinedRedicle().Draw(&fBody, &fView, 5);
    // No target is remembered, so there is no lock to animate from and the pieces are in place on
    // the very first draw.
    EXPECT_EQ(TovashiOutlinedRedicle().fLastTargetID, -1);
    EXPECT_EQ(fView.mCallsNamed("color")[0].mText(), "color 1 1 1");
    EXPECT_EQ(fView.mCallsNamed("bind")[0].mText(), "bind " + std::to_string(kTovashiSheet));
    const std::vector<tViewCall> uv = fView.mCallsNamed("texcoord");
    ASSERT_EQ(uv.size(), 48u);
    EXPECT_FLOAT_EQ(uv[0].fValues[0], 139.0f / 256.0f);
    EXPECT_FLOAT_EQ(uv[0].fValues[1], 239.0f / 256.0f);
    const std::vector<tViewCall> vertices = Vertices();
    // Upper tab of the first quadrant: x -0.2 S, y -1.325 S.
    EXPECT_NEAR(vertices[4].fValues[0], 400.0f - 0.2f * 40.0f, 1e-3f);
    // For S = 40 the corner is at (392, 247), level with the pivot the plain pieces swing about.
    EXPECT_NEAR(vertices[4].fValues[1], 300.0f - 1.325f * 40.0f, 1e-3f);
    EXPECT_EQ(fTextures.fLoads, std::vector<std::string>{"assets/textures/TovashiReticles.bmp 1 0 0"});
}

}  // namespace nTovashiRedicleTest
