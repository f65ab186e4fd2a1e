// The hypermass funnel on the call view: the density chosen by distance and view, the
// grids' sinks, depths, normals and colours, and its skies.
#include "fx/FxHypermass.h"

#include "fx/FxGameCreators.h"
#include "fx/testing/FxEffectFixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using nFxTest::tFxCallView;
using tVertex = tFxCallView::tVertex;

// Every DrawAt makes a new effect and returns it, so that the test can finish it.
class FxHypermassTest : public nFxTest::FxEffectTest {
protected:
    // A hypermass at the distance straight ahead of an identity camera, drawn once.
    tFx_Hypermass& DrawAt(float distance, uint32_t caps)
    {
        tFx_Hypermass* hypermass = tFx_Hypermass::Create();
        EXPECT_NE(hypermass, nullptr);
        // With the identity camera, the distance along z is exactly what Draw measures.
        hypermass->Setup({0, 0, distance}, {0, 0, distance}, 1.0f);
        fView.fCaps = caps;
        fView.mSetCameraMatrix(&tFxSystem::fCameraMatrix);
        // Leaves only the calls made by Draw itself in the record.
        fView.mForgetCalls();
        hypermass->Draw(fView);
        return *hypermass;
    }
};

TEST_F(FxHypermassTest, TheDensityFollowsTheDistanceAndTheView)
{
    struct tCase {
        float fDistance;
        uint32_t fCaps;
        int32_t fSize;  // 0: nothing drawn
    };
    // Caps 63 contain bit 0x20, caps 14 do not. A threshold itself belongs to the next coarser
    // grid, so 75 gives 32 points a side, and without the bit the same step comes at 37.5.
    for (const tCase c : {tCase{74, 63, 36},
                          {75, 63, 32},
                          {149, 63, 32},
                          {1599, 63, 12},
                          {1600, 63, 0},
                          {36, 14, 36},
                          {37.5f, 14, 32},
                          {500, 14, 12},
                          {900, 14, 0}}) {
        tFx_Hypermass& hypermass = DrawAt(c.fDistance, c.fCaps);
        // Each of the (N - 1)² cells is two triangles of three vertices.
        const size_t triangles = c.fSize > 0 ? static_cast<size_t>((c.fSize - 1) * (c.fSize - 1) * 2) : 0;
        EXPECT_EQ(fView.fVertices.size(), 3 * triangles) << c.fDistance << " " << c.fCaps;
        const tHypermassGrid* grid = tFx_Hypermass::GridAt(c.fDistance * c.fDistance, (c.fCaps & 0x20) != 0);
        EXPECT_EQ(grid != nullptr ? grid->Size() : 0, c.fSize) << c.fDistance;
        hypermass.Finish();
    }
    DrawAt(74, 63);
    // For N = 36 that is 35 × 35 × 2 = 2450 triangles.
    EXPECT_EQ(fView.fVertices.size(), 2450u * 3u);
    // It leaves the object matrix the identity.
    std::vector<float> object;
    // Later calls overwrite earlier ones, so the last object matrix set is what remains.
    for (const nFxTest::tFxCall& call : fView.fCalls)
        if (call.fName == "object")
            object = call.fArgs;
    ASSERT_EQ(object.size(), 16u);
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(object[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
}

TEST_F(FxHypermassTest, TheFunnelSinks32AtTheCentreAndItsRimLiesFlatAndBlack)
{
    const tHypermass<16>& grid = tHypermass<16>::Instance();
    EXPECT_EQ(&grid, &tHypermass<16>::Instance());
    EXPECT_EQ(grid.Entry(8, 8).fSink, 32.0f);
    // The sink of 32 plus the 2 by which the whole sheet lies below its position.
    EXPECT_EQ(grid.Entry(8, 8).fPoint, tVector3(0, 0, -34));
    // Black at the bottom, as 1 - 32 / 32 is 0.
    EXPECT_EQ(grid.Entry(8, 8).fK, 0.0f);
    // The slopes on both sides of the centre mirror each other, so their x parts cancel.
    EXPECT_EQ(grid.Entry(8, 8).fNormal.fX, 0.0f);
    EXPECT_GT(grid.Entry(8, 8).fNormal.fZ, 0.0f);
    for (int32_t k = 0; k < 16; ++k)
        for (const auto& [i, j] : {std::pair{0, k}, {15, k}, {k, 0}, {k, 15}}) {
            EXPECT_EQ(grid.Entry(i, j).fSink, 0.0f);
            EXPECT_EQ(grid.Entry(i, j).fPoint.fZ, -2.0f);
            EXPECT_EQ(grid.Entry(i, j).fK, 0.0f);
        }
    EXPECT_EQ(grid.Entry(0, 0).fPoint, tVector3(-32, -32, -2));
    // Cells are 64 / 16 = 4 wide and the centre is index 8, so index 15 lies at 7 × 4 = 28.
    EXPECT_EQ(grid.Entry(15, 15).fPoint, tVector3(28, 28, -2));
    // The bell: exp of the squared distance in cells over N √2.
    EXPECT_NEAR(grid.Entry(8, 9).fSink, 32.0f / std::pow(2.7182817f, 1.0f / std::sqrt(512.0f)), 1e-4f);
    for (int32_t i = 0; i < 16; ++i)
        for (int32_t j = 0; j < 16; ++j)
            EXPECT_FALSE(std::isnan(grid.Entry(i, j).fNormal.fX)) << i << " " << j;
}

TEST_F(FxHypermassTest, ItsColourIsBlueOnAViewWithTexturesAndGreyElseAndItsSkyFollows)
{
    // Both files have to exist before an effect is created, because the constructor acquires the
    // textures. Otherwise the handles compared at the end would mean nothing.
    WriteTexture("skybgnd-mono.BMP");
    WriteTexture("SkyBgnd.bmp");
    uint32_t skies[2] = {0, 0};
    for (const uint32_t caps : {63u, 14u}) {
        tFx_Hypermass& hypermass = DrawAt(30, caps);
        ASSERT_FALSE(fView.fVertices.empty());
        const bool tinted = caps == 63u;
        skies[tinted ? 0 : 1] = fView.fVertices[0].fTexture;
        // The tinted draw turns additive blending on, so this checks that it was switched back.
        EXPECT_EQ(fView.Additive(), false);
        bool bright = false;
        for (const tVertex& v : fView.fVertices) {
            if (tinted) {
                EXPECT_EQ(v.fColour.fX, 0.0f);
                EXPECT_NEAR(v.fColour.fY, 0.3f * v.fColour.fZ, 1e-6f);
            } else {
                EXPECT_EQ(v.fColour.fX, v.fColour.fZ);
                EXPECT_EQ(v.fColour.fY, v.fColour.fZ);
            }
            // Brightness passes 0.9 only where the sink is between about 0.9 and 3.2, a ring near
            // the rim that the grid must hit.
            bright = bright || v.fColour.fZ > 0.9f;
        }
        EXPECT_TRUE(bright);
        hypermass.Finish();
    }
    EXPECT_NE(skies[0], 0u);
    EXPECT_NE(skies[1], 0u);
    EXPECT_NE(skies[0], skies[1]);
}

TEST_F(FxHypermassTest, TheSkyTurnsWithTheEffectClockAndFasterWithDepth)
{
    fClock.Set(0.0);
    DrawAt(30, 63);
    const tVertex rim0 = fView.fVertices[0];
    const tHypermass<36>& grid = tHypermass<36>::Instance();
    // At clock 0 a rim point, with no sink, has a swirl angle of 0, so its texture coordinates
    // come through unturned.
    EXPECT_NEAR(rim0.fU, grid.Entry(0, 0).fA, 1e-6f);
    EXPECT_NEAR(rim0.fV, grid.Entry(0, 0).fB, 1e-6f);
    EXPECT_EQ(fView.fNormals.at(0), grid.Entry(0, 0).fNormal);
    fClock.Set(2.0);
    DrawAt(30, 63);
    // Clock 2 times 0.25 gives 0.5 radian, and the rim's sink of 0 adds nothing.
    const float a = grid.Entry(0, 0).fA, b = grid.Entry(0, 0).fB, theta = 0.5f;
    EXPECT_NEAR(fView.fVertices[0].fU, a * std::cos(theta) - b * std::sin(theta), 1e-5f);
    EXPECT_NEAR(fView.fVertices[0].fV, a * std::sin(theta) + b * std::cos(theta), 1e-5f);
}

TEST_F(FxHypermassTest, NeverSetUpItDrawsNothing)
{
    tFxGameCreators creators;
    // Made through the creators, which also checks that they answer with a real effect for this
    // kind.
    tFx_Base* hypermass = creators.Hypermass();
    ASSERT_NE(hypermass, nullptr);
    EXPECT_TRUE(hypermass->Culls());
    nFxTest::ExpectDrawRestores(*hypermass, fView);
    // Draw returns before its first view call as long as Setup has not started the effect.
    EXPECT_TRUE(fView.fCalls.empty());
    hypermass->Setup({1, 2, 3}, {0, 0, 0}, 1.0f);
    // The reported position is 32 below the given one: 3 - 32 = -29.
    EXPECT_EQ(hypermass->Position(), tVector3(1, 2, -29));
    EXPECT_EQ(hypermass->GetRadius(), 32.0f);
}

}  // namespace
