// The Quellon and plasma torpedoes and the plasma vent on the call view: frames, cells,
// rays, sparks on the game clock, progress and the sizes they draw at.
#include "CORE/vxr3d/math/RandomUnitFloat.h"
#include "fx/FxExplosion.h"
#include "fx/FxGameCreators.h"
#include "fx/FxPlasma.h"
#include "fx/FxQuellon.h"
#include "fx/testing/FxEffectFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

using nFxTest::tFxCallView;
using tVertex = tFxCallView::tVertex;

// Gives the tests two separate clocks: fClock moves the effect time that picks animation frames,
// while adding to fGameTime ages the sparks. The bound function reads the member through this, so
// it must not be called once the fixture is gone.
class FxTorpedoTest : public nFxTest::FxEffectTest {
protected:
    void SetUp() override
    {
        nFxTest::FxEffectTest::SetUp();
        tFxSystem::SetGameTime([this] { return fGameTime; });
    }
    void ExpectQuad(size_t first, const nFxSprite::tCell& c, float h)
    {
        // A fatal failure here ends only this helper, and the calling test goes on. The quad takes
        // four vertices from first, running from the corner (-h, -h) to (h, -h), (h, h) and (-h,
        // h), where h is half the side.
        ASSERT_GE(fView.fVertices.size(), first + 4);
        const std::vector<std::array<float, 4>> corners{
            {c.fU0, c.fV0, -h, -h}, {c.fU1, c.fV0, h, -h}, {c.fU1, c.fV1, h, h}, {c.fU0, c.fV1, -h, h}};
        for (size_t i = 0; i < 4; ++i) {
            const tVertex& v = fView.fVertices[first + i];
            EXPECT_EQ(v.fU, corners[i][0]) << first + i;
            EXPECT_EQ(v.fV, corners[i][1]) << first + i;
            EXPECT_NEAR(v.fAt.fX, corners[i][2], 1e-6f) << first + i;
            EXPECT_NEAR(v.fAt.fY, corners[i][3], 1e-6f) << first + i;
        }
    }
    double fGameTime = 100.0;
};

TEST_F(FxTorpedoTest, AQuellonShowsItsGlowFrameAndSixteenRaysOfItsTexture)
{
    WriteTexture("quellons-2.bmp");
    // Starts the generator at a known point, so that the same draws can be repeated below and
    // compared with the rays.
    ResetRandomUnitFloat();
    tFx_Quellon* quellon = tFx_Quellon::Create();
    ASSERT_NE(quellon, nullptr);
    EXPECT_EQ(quellon->GetRadius(), 5.0f);
    EXPECT_TRUE(quellon->Culls());
    // The rays are the generator's first 80 draws: axis x, y, z, phase, speed, length.
    ResetRandomUnitFloat();
    // Each ray takes six draws in this fixed order, so a draw added or moved in the creation
    // shifts the expected values of all that follow.
    for (int32_t i = 0; i < tFx_Quellon::kRays; ++i) {
        const tFx_Quellon::tRay& ray = quellon->Ray(i);
        EXPECT_EQ(ray.fAxis.fX, 2.0f * RandomUnitFloat() - 1.0f) << i;
        EXPECT_EQ(ray.fAxis.fY, 2.0f * RandomUnitFloat() - 1.0f) << i;
        EXPECT_EQ(ray.fAxis.fZ, 2.0f * RandomUnitFloat() - 1.0f) << i;
        EXPECT_NEAR(ray.fPhase, RandomUnitFloat() * 2.0f * 3.14159265f, 1e-5f) << i;
        // The stored speed carries a factor of pi; divided out, it lies between 8 and 16.
        const float speed = ray.fSpeed / 3.14159265f;
        EXPECT_NEAR(speed, 8.0f + 8.0f * RandomUnitFloat(), 1e-4f) << i;
        EXPECT_NEAR(ray.fLength, 5.0f * RandomUnitFloat(), 1e-6f) << i;
    }
    fClock.Set(0.25);
    EXPECT_EQ(tFx_Quellon::FrameAt(0.25f), 6);
    // Cells are 64 texels wide, four to a row. Frame 6 is row 1, column 2, so u runs from 2 * 64 =
    // 128 to 191, and v from 127 down to 64. Frame 0 begins at v 191 and frame 11 ends at 0, so
    // later rows have smaller v.
    const nFxSprite::tCell six = tFx_Quellon::GlowCell(6);
    EXPECT_EQ(six.fU0, 128 / 256.0f);
    EXPECT_EQ(six.fU1, 191 / 256.0f);
    EXPECT_EQ(six.fV0, 127 / 256.0f);
    EXPECT_EQ(six.fV1, 64 / 256.0f);
    EXPECT_EQ(tFx_Quellon::GlowCell(0).fV0, 191 / 256.0f);
    EXPECT_EQ(tFx_Quellon::GlowCell(11).fU0, 192 / 256.0f);
    EXPECT_EQ(tFx_Quellon::GlowCell(11).fV1, 0.0f);
    quellon->Setup({1, 2, 3}, {0, 1, 0}, 0.5f);
    EXPECT_EQ(quellon->Position(), tVector3(1, 2, 3));
    nFxTest::ExpectDrawRestores(*quellon, fView);
    // One quad for the glow and one for each of the 16 rays.
    ASSERT_EQ(fView.fPrimitives.size(), 17u);
    ExpectQuad(0, six, 0.8f);
    const uint32_t texture = fView.fVertices[0].fTexture;
    EXPECT_NE(texture, 0u);
    for (int32_t i = 0; i < tFx_Quellon::kRays; ++i) {
        // A ray reaches a tenth of its length to either side of its axis. The glow takes the first
        // four vertices, so ray 1 starts at vertex 8.
        const float l = quellon->Ray(i).fLength, w = l * 0.1f;
        const tVertex* v = &fView.fVertices[4 + 4 * static_cast<size_t>(i)];
        EXPECT_EQ(v[0].fAt, tVector3(-w, 0, 0));
        EXPECT_EQ(v[1].fAt, tVector3(w, 0, 0));
        EXPECT_EQ(v[2].fAt, tVector3(w, l, 0));
        EXPECT_EQ(v[3].fAt, tVector3(-w, l, 0));
        EXPECT_EQ(v[0].fU, 64 / 256.0f);
        EXPECT_EQ(v[0].fV, 255 / 256.0f);
        EXPECT_EQ(v[2].fU, 127 / 256.0f);
        EXPECT_EQ(v[2].fV, 192 / 256.0f);
        EXPECT_EQ(v[0].fTexture, texture);
    }
    EXPECT_EQ(fView.Count("shade"), 2);
}

TEST_F(FxTorpedoTest, AnAxisRotationTurnsAboutItsAxisAndAZeroAxisDividesNothing)
{
    // The axis has length 2, so the result is right only if it is brought to unit length first. A
    // quarter turn about z takes (1, 0, 0) to (0, 1, 0).
    const tMatrix4 r = tFx_Quellon::AxisRotation({0, 0, 2}, 3.14159265f / 2.0f);
    tVector3 x(1, 0, 0);
    r.mTransformPoint(&x);
    EXPECT_NEAR(x.fX, 0.0f, 1e-6f);
    EXPECT_NEAR(x.fY, 1.0f, 1e-6f);
    // Dividing by the length of this axis would give NaN, which would then show in the matrix
    // elements.
    const tMatrix4 zero = tFx_Quellon::AxisRotation({0, 0, 0}, 1.0f);
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_FALSE(std::isnan(zero.mGetElement(i / 4, i % 4)));
}

TEST_F(FxTorpedoTest, AStoppedQuellonNeverDrawsAndLeavesTheList)
{
    tFx_Quellon* before = tFx_Quellon::Create();
    // No Setup has been made yet, so nothing may be drawn.
    nFxTest::ExpectDrawRestores(*before, fView);
    EXPECT_TRUE(fView.fVertices.empty());
    before->Stop();
    // A Setup after Stop must not bring the effect back to life.
    before->Setup({0, 0, 0}, {0, 0, 0}, 0.0f);
    nFxTest::ExpectDrawRestores(*before, fView);
    EXPECT_TRUE(fView.fVertices.empty());
    EXPECT_FALSE(before->IsActive());
    tFxSystem::DrawEffects(fView);
    EXPECT_EQ(tFxSystem::LiveCount(), 0);
}

TEST_F(FxTorpedoTest, APlasmaTorpedoThatHasNotMovedEmitsNothingAndItsSphereIsTheHead)
{
    tFx_Plasma* plasma = tFx_Plasma::Create(2);
    plasma->Setup({4, 5, 6}, {1, 0, 0}, 0.0f);
    nFxTest::ExpectDrawRestores(*plasma, fView);
    // The same position again: the distance travelled is 0, so no sparks come out and the head is
    // the only primitive.
    plasma->Setup({4, 5, 6}, {1, 0, 0}, 0.0f);
    nFxTest::ExpectDrawRestores(*plasma, fView);
    EXPECT_EQ(plasma->ActiveSparks(), 0);
    EXPECT_EQ(fView.fPrimitives.size(), 1u);
    plasma->Update();
    EXPECT_EQ(plasma->Position(), tVector3(4, 5, 6));
    // The square root of 2 is the distance to the corner of a square that reaches 1 from its
    // centre.
    EXPECT_FLOAT_EQ(plasma->GetRadius(), std::sqrt(2.0f));
}

TEST_F(FxTorpedoTest, AHundredUnitJumpFillsOnlyTheFreeSlotsAndSparksRiseAndFallOnTheGameClock)
{
    fClock.Set(0.3);
    tFx_Plasma* plasma = tFx_Plasma::Create(0);
    plasma->Setup({0, 0, 0}, {1, 0, 0}, 0.0f);
    nFxTest::ExpectDrawRestores(*plasma, fView);
    // The jump asks for more sparks than there are slots, so both the active and the emitted count
    // stop at 200.
    plasma->Setup({100, 0, 0}, {1, 0, 0}, 0.0f);
    nFxTest::ExpectDrawRestores(*plasma, fView);
    EXPECT_EQ(plasma->ActiveSparks(), 200);
    EXPECT_EQ(plasma->Emitted(), 200);
    // Born this game instant: brightness 0, 200 spark quads after the head.
    ASSERT_EQ(fView.fPrimitives.size(), 201u);
    EXPECT_EQ(fView.fVertices[4].fColour, tVector3(0, 0, 0));
    // Spark cells follow the first 32 cells of the sheet; frame 2 at 0.3 seconds is cell 34.
    const nFxSprite::tCell spark = tFx_Plasma::Cell(32 + tFx_Plasma::SparkFrameAt(0.3f));
    EXPECT_EQ(tFx_Plasma::SparkFrameAt(0.3f), 2);
    EXPECT_EQ(fView.fVertices[4].fU, spark.fU0);
    EXPECT_EQ(tFx_Plasma::HeadFrameAt(0.3f), 19);
    EXPECT_EQ(fView.fVertices[0].fU, tFx_Plasma::Cell(19).fU0);
    EXPECT_EQ(fView.fVertices[0].fV, tFx_Plasma::Cell(19).fV0);
    // Cells: 42 texels, 6 to a row.
    EXPECT_EQ(tFx_Plasma::Cell(7).fU0, 42 / 256.0f);
    // Cell 7 is row 1, column 1: u runs from 42 to 83, and v from 255 - 42 = 213 down to 172.
    EXPECT_EQ(tFx_Plasma::Cell(7).fU1, 83 / 256.0f);
    EXPECT_EQ(tFx_Plasma::Cell(7).fV0, 213 / 256.0f);
    EXPECT_EQ(tFx_Plasma::Cell(7).fV1, 172 / 256.0f);
    EXPECT_EQ(tFx_Plasma::SparkBrightness(tFx_Plasma::kSparkPeak), 1.0f);
    // Three quarters of the life is halfway down from the peak at half the life, hence 0.5.
    EXPECT_NEAR(tFx_Plasma::SparkBrightness(0.0425 * 0.75), 0.5f, 1e-5f);
    // At the peak every spark shows full brightness; past the life they expire.
    fGameTime += 0.02125;
    nFxTest::ExpectDrawRestores(*plasma, fView);
    EXPECT_NEAR(fView.fVertices[4].fColour.fX, 1.0f, 1e-4f);
    EXPECT_EQ(plasma->Emitted(), 200);
    fGameTime += 0.0213;
    // The two steps add up to 0.04255 seconds, just over the life of 0.0425, so the sparks expire
    // in this draw. Stopping first takes the head away too, which leaves nothing drawn.
    plasma->Stop();
    nFxTest::ExpectDrawRestores(*plasma, fView);
    EXPECT_EQ(plasma->ActiveSparks(), 0);
    EXPECT_TRUE(fView.fPrimitives.empty());
    // Stopped with no spark left: it leaves the list.
    tFxSystem::DrawEffects(fView);
    EXPECT_EQ(tFxSystem::LiveCount(), 0);
}

TEST_F(FxTorpedoTest, AtProgressOneTheHeadAndSparksAreBlackAndOfZeroSize)
{
    tFx_Plasma* plasma = tFx_Plasma::Create(4);
    plasma->Setup({0, 0, 0}, {1, 0, 0}, 1.0f);
    nFxTest::ExpectDrawRestores(*plasma, fView);
    plasma->Setup({1, 0, 0}, {1, 0, 0}, 1.0f);
    fGameTime += 0.01;
    nFxTest::ExpectDrawRestores(*plasma, fView);
    fGameTime += 0.01;
    nFxTest::ExpectDrawRestores(*plasma, fView);
    // The head and six sparks: the quads are still sent, although they have no size.
    ASSERT_EQ(fView.fPrimitives.size(), 7u);
    for (size_t i = 0; i < fView.fVertices.size(); ++i) {
        const tVertex& v = fView.fVertices[i];
        EXPECT_EQ(v.fColour, tVector3(0, 0, 0)) << i;
        // i - i % 4 is the first vertex of the same quad, for example 4 for vertex 6; four equal
        // corners mean zero size.
        EXPECT_EQ(v.fAt, fView.fVertices[i - i % 4].fAt) << i;
    }
    plasma->Update();
    EXPECT_GE(plasma->GetRadius(), std::sqrt(2.0f));
}

TEST_F(FxTorpedoTest, APlasmaVentFollowsItsProgressThroughFx3)
{
    // A made-up handle in slot 3, so the texture seen on the vertices shows which slot was used
    // without loading a file.
    tFxSystem::fTextures[3] = 33;
    struct tCase {
        float fProgress;
        int32_t fFrame;
    };
    // Progress below 0 gives the first frame and above 1 the last, 15. NaN must give 0 as well; it
    // fails every ordered comparison, so a clamp needs care to catch it.
    for (const tCase c : {tCase{-1.0f, 0}, {2.0f, 15}, {0.2f, 3}, {0.5f, 8}, {1.0f / 30.0f, 0}, {NAN, 0}}) {
        EXPECT_EQ(tFx_Explosion::FrameOf(c.fProgress), c.fFrame) << c.fProgress;
    }
    tFxGameCreators creators;
    tFx_Base* vent = creators.PlasmaVent();
    ASSERT_NE(vent, nullptr);
    vent->Setup({0, 0, 0}, {9, 9, 9}, 0.2f);
    nFxTest::ExpectDrawRestores(*vent, fView);
    ASSERT_EQ(fView.fVertices.size(), 4u);
    // Progress 0.2 is frame 3, the fourth quarter of the width, so u runs from 0.75 to 1.
    EXPECT_EQ(fView.fVertices[0].fU, 0.75f);
    EXPECT_EQ(fView.fVertices[0].fV, 0.75f);
    EXPECT_EQ(fView.fVertices[2].fU, 1.0f);
    EXPECT_EQ(fView.fVertices[2].fV, 1.0f);
    EXPECT_EQ(fView.fVertices[0].fTexture, 33u);
}

}  // namespace
