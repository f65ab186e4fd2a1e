// The QRB ring and impact and the anti-drone blast on the call view: frames, cells,
// vertex counts, the plane of the ring, the dome's orientation and the bursts' times.
#include "CORE/vxr3d/math/RandomUnitFloat.h"
#include "fx/FxADDBlast.h"
#include "fx/FxQRB.h"
#include "fx/FxQRBImpact.h"
#include "fx/testing/FxEffectFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

using nFxTest::tFxCallView;
using tVertex = tFxCallView::tVertex;

// Shared by the ring, impact and blast tests. FirstObject reads the calls recorded in fView, so it
// is meaningful only after a draw.
class FxFieldTest : public nFxTest::FxEffectTest {
protected:
    void SetUp() override
    {
        nFxTest::FxEffectTest::SetUp();
        // A recognisable handle in slot 2 lets the ring test tell which texture was bound.
        tFxSystem::fTextures[2] = 22;
    }
    // The last object matrix set before the first vertex.
    tMatrix4 FirstObject() const
    {
        tMatrix4 object{1};
        for (const nFxTest::tFxCall& call : fView.fCalls) {
            // Stopping here leaves out object matrices set later, such as those that restore the
            // view's state.
            if (call.fName == "vertex")
                break;
            if (call.fName == "object") {
                float m[16];
                for (int32_t i = 0; i < 16; ++i)
                    m[i] = call.fArgs[static_cast<size_t>(i)];
                object = tMatrix4(m);
            }
        }
        return object;
    }
};

TEST_F(FxFieldTest, TheRingIsABandInsideItsWholeRadiusInThePlaneOfItsCentre)
{
    // FrameAt gives 8 at this time, so the drawn corners can be compared with Cell(8).
    fClock.Set(0.3);
    // The fraction is deliberate in effect: a radius of 5.5 must draw a rim at 5, its whole part.
    tFx_QRB* ring = tFx_QRB::Create(5.5f);
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->Culls());
    // Before Setup the ring must draw nothing and still leave the view's state as it was.
    nFxTest::ExpectDrawRestores(*ring, fView);
    EXPECT_TRUE(fView.fVertices.empty());
    ring->Setup({3, 4, 10}, {9, 9, 9}, 0.5f);
    EXPECT_EQ(ring->Position(), tVector3(3, 4, 10));
    nFxTest::ExpectDrawRestores(*ring, fView);
    EXPECT_EQ(fView.fPrimitives, std::vector<int32_t>{7});
    ASSERT_EQ(fView.fVertices.size(), 128u);
    EXPECT_EQ(tFx_QRB::FrameAt(0.3f), 8);
    EXPECT_EQ(tFx_QRB::FrameAt(0.5625f), 15);
    const nFxSprite::tCell eight = tFx_QRB::Cell(8);
    EXPECT_EQ(eight.fU0, 1 / 255.0f);
    EXPECT_EQ(eight.fV1, 65 / 255.0f);
    EXPECT_EQ(tFx_QRB::Cell(15).fU1, 254 / 255.0f);
    EXPECT_EQ(tFx_QRB::Cell(15).fV1, 1 / 255.0f);
    // The first corner: outer radius 5 on the x axis at (U - 60/255, V) of frame 8.
    EXPECT_NEAR(fView.fVertices[0].fAt.fX, 5.0f, 1e-6f);
    EXPECT_NEAR(fView.fVertices[0].fU, eight.fU1 - 60 / 255.0f, 1e-6f);
    EXPECT_NEAR(fView.fVertices[0].fV, eight.fV1, 1e-6f);
    EXPECT_EQ(fView.fVertices[0].fTexture, 22u);
    // Vertices may lie only on the rim or at the centre, all in the local plane z = 0.
    for (const tVertex& v : fView.fVertices) {
        const float r = std::hypot(v.fAt.fX, v.fAt.fY);
        EXPECT_TRUE(std::fabs(r - 5.0f) < 1e-5f || r < 1e-5f) << r;
        EXPECT_EQ(v.fAt.fZ, 0.0f);
    }
    // The object matrix puts it at the centre's x and y in z = 0.
    tVector3 origin(0, 0, 0);
    // Setup was given z = 10, yet the local origin must land at z = 0 with x and y kept.
    FirstObject().mTransformPoint(&origin);
    EXPECT_NEAR(origin.fX, 3.0f, 1e-6f);
    EXPECT_NEAR(origin.fY, 4.0f, 1e-6f);
    EXPECT_EQ(origin.fZ, 0.0f);
}

TEST_F(FxFieldTest, TheRingShowsFromOneNinthAndOnlyWithARadiusOfAWholeUnit)
{
    struct tCase {
        float fRadius, fProgress;
        size_t fVertices;
    };
    // A progress of 0.1 is just under 1/9 and draws nothing, while 1/9 itself draws. A radius of
    // 0.9 has a whole part of 0. NaN in either value must also draw nothing.
    for (const tCase c : {tCase{10, 0.1f, 0},
                          {10, 1.0f / 9.0f, 128},
                          {0.9f, 0.5f, 0},
                          {1.0f, 0.5f, 128},
                          {NAN, 0.5f, 0},
                          {10, NAN, 0}}) {
        tFx_QRB* ring = tFx_QRB::Create(c.fRadius);
        ring->Setup({0, 0, 0}, {0, 0, 0}, c.fProgress);
        nFxTest::ExpectDrawRestores(*ring, fView);
        EXPECT_EQ(fView.fVertices.size(), c.fVertices) << c.fRadius << " " << c.fProgress;
        ring->Finish();
    }
    // The field message's radius changes the ring.
    tFx_QRB* ring = tFx_QRB::Create(10.0f);
    ring->Setup({0, 0, 0}, {0, 0, 0}, 0.5f);
    ring->SetRadius(20.0f);
    // The vector must not scale the ring: its rim stays at 20 after the call.
    ring->SetVector({0.25f, 0.25f, 0.25f});
    nFxTest::ExpectDrawRestores(*ring, fView);
    EXPECT_NEAR(fView.fVertices.at(0).fAt.fX, 20.0f, 1e-5f);
}

TEST_F(FxFieldTest, AnImpactRunsThroughBothTexturesAndBrightensWithItsPhase)
{
    // Both textures must exist as files for the two handles checked at the end to be nonzero.
    WriteTexture("qrb-impact-long-1.bmp");
    WriteTexture("qrb-impact-long-2.bmp");
    struct tCase {
        float fPhase;
        int32_t fTexture, fFrame;
        float fBrightness;
    };
    uint32_t textures[2] = {0, 0};
    // Brightness is the phase plus 0.15, capped at 1. The frames match the whole part of phase ×
    // 32, modulo 16: 0.85 gives 27, hence frame 11. Phase 0.5 gives 16 and so frame 0, but still
    // on the first texture; 0.51 is on the second.
    for (const tCase c : {tCase{0.0f, 0, 0, 0.15f},
                          {0.5f, 0, 0, 0.65f},
                          {0.51f, 1, 0, 0.66f},
                          {0.85f, 1, 11, 1.0f},
                          {0.95f, 1, 14, 1.0f}}) {
        tFx_QRBImpact* impact = tFx_QRBImpact::Create(20.0f);
        impact->Setup({0, 0, 0}, {0, 50, 0}, c.fPhase);
        nFxTest::ExpectDrawRestores(*impact, fView);
        EXPECT_EQ(tFx_QRBImpact::FrameOf(c.fPhase), c.fFrame) << c.fPhase;
        EXPECT_EQ(fView.fPrimitives, std::vector<int32_t>{4});
        // The vertex count is the same at all of these phases; only the texture, cell and colour
        // change.
        ASSERT_EQ(fView.fVertices.size(), 294u);
        const tVertex& v = fView.fVertices[0];
        EXPECT_NEAR(v.fColour.fX, c.fBrightness, 1e-6f) << c.fPhase;
        EXPECT_EQ(v.fU, tFx_QRBImpact::Cell(c.fFrame).fU0) << c.fPhase;
        EXPECT_EQ(v.fV, tFx_QRBImpact::Cell(c.fFrame).fV0) << c.fPhase;
        // Handles are kept by expected texture, so that after the loop the two can be shown to be
        // bound and different.
        textures[c.fTexture] = v.fTexture;
        impact->Finish();
    }
    EXPECT_NE(textures[0], 0u);
    EXPECT_NE(textures[1], 0u);
    EXPECT_NE(textures[0], textures[1]);
    EXPECT_EQ(tFx_QRBImpact::FrameOf(NAN), 0);
}

TEST_F(FxFieldTest, TheDomeSitsOnTheImpactSphereFacingAwayAndKeepsItsFirstCentre)
{
    tFx_QRBImpact* impact = tFx_QRBImpact::Create(20.0f);
    // The surface point lies one radius from the centre towards the source: 50 - 20 = 30 along y.
    impact->Setup({0, 0, 0}, {0, 50, 0}, 0.2f);
    EXPECT_EQ(impact->SurfacePoint(), tVector3(0, 30, 0));
    // A second Setup moves the source but must ignore the new centre (7, 7, 7). From the kept
    // centre the source now lies along +x, so the surface point is at x = 20.
    impact->Setup({100, 50, 0}, {7, 7, 7}, 0.3f);
    EXPECT_EQ(impact->Centre(), tVector3(0, 50, 0));
    EXPECT_EQ(impact->SurfacePoint(), tVector3(20, 50, 0));
    nFxTest::ExpectDrawRestores(*impact, fView);
    // The dome's local z runs from the source through the surface point: its top (grid
    // centre, z = 10) lies 10 units beyond the surface.
    const tMatrix4 object = FirstObject();
    // Going from the source at x = 100, the surface is met at x = 20 and the top 10 units further
    // on, at x = 10.
    tVector3 top(0, 0, 10);
    object.mTransformPoint(&top);
    EXPECT_NEAR(top.fX, 10.0f, 1e-4f);
    EXPECT_NEAR(top.fY, 50.0f, 1e-4f);
    EXPECT_EQ(tFx_QRBImpact::Grid()[4][4], tVector3(0, 0, 1));
    // The grid lies on a unit sphere; its corner has x² + y² = 0.72, so z is √0.28, about 0.529.
    EXPECT_NEAR(tFx_QRBImpact::Grid()[0][0].fZ, std::sqrt(1.0f - 0.72f), 1e-6f);
    // Source on the centre: the dome collapses to the source, nothing is NaN.
    tFx_QRBImpact* point = tFx_QRBImpact::Create(20.0f);
    point->Setup({5, 5, 5}, {5, 5, 5}, 0.2f);
    EXPECT_EQ(point->SurfacePoint(), tVector3(5, 5, 5));
    nFxTest::ExpectDrawRestores(*point, fView);
    const tMatrix4 collapsed = FirstObject();
    // The local vertices need not coincide, so they are compared only after the object matrix has
    // been applied.
    for (const tVertex& v : fView.fVertices) {
        tVector3 p = v.fAt;
        collapsed.mTransformPoint(&p);
        EXPECT_EQ(p, tVector3(5, 5, 5));
    }
}

class FxADDBlastTest : public FxFieldTest {
protected:
    // The clock must stand at 10.0 when this is called, because DrawAt measures ages from that
    // time.
    tFx_ADDBlast& Blast(const tVector3& source, const tVector3& at)
    {
        tFx_ADDBlast* blast = tFx_ADDBlast::Create(2.5f);
        EXPECT_NE(blast, nullptr);
        blast->Setup(source, at, 0.0f);
        return *blast;
    }
    void DrawAt(tFx_ADDBlast& blast, double age)
    {
        fClock.Set(10.0 + age);
        nFxTest::ExpectDrawRestores(blast, fView);
    }
};

TEST_F(FxADDBlastTest, TheBurstsShowInTurnAQuarterSecondApart)
{
    fClock.Set(10.0);
    tFx_ADDBlast& blast = Blast({0, 0, 0}, {0, 40, 0});
    struct tCase {
        double fAge;
        size_t fPrimitives;
    };
    // Each burst in its time draws its flash and two streaks (the second at half the age,
    // drawn once it is more than a unit long).
    for (const tCase c : {tCase{0.0, 0}, {0.1, 3}, {0.3, 6}, {0.6, 6}, {0.8, 6}, {1.1, 3}, {1.3, 0}, {2.4, 0}}) {
        DrawAt(blast, c.fAge);
        EXPECT_EQ(fView.fPrimitives.size(), c.fPrimitives) << c.fAge;
    }
    // Age 0.1: flash frame 3 of burst 0, white, half size 2.
    DrawAt(blast, 0.1);
    const nFxSprite::tCell three = tFx_ADDBlast::FlashCell(3);
    EXPECT_EQ(three.fU0, 192 / 256.0f);
    EXPECT_EQ(fView.fVertices.at(0).fU, three.fU0);
    EXPECT_EQ(fView.fVertices.at(0).fV, three.fV0);
    // The first two corners are a full width apart, twice the half size of 2.
    EXPECT_NEAR(fView.fVertices[1].fAt.fX - fView.fVertices[0].fAt.fX, 4.0f, 1e-5f);
    EXPECT_EQ(tFx_ADDBlast::FlashCell(14).fV1, 0.0f);
    // Age exactly 0.5: streaks, no flash.
    fClock.Set(10.0);
    // The clock is set back first so that this blast's ages also count from 10.0.
    tFx_ADDBlast& late = Blast({0, 0, 0}, {0, 40, 0});
    blast.Finish();
    DrawAt(late, 0.5);
    // Burst 0's two streaks, then burst 1's flash (frame 7 at age 0.25) and streaks.
    EXPECT_EQ(fView.fPrimitives.size(), 5u);
    // Burst 2 is at age 0 here and adds nothing, so 2 + 3 primitives of four vertices make 20.
    ASSERT_EQ(fView.fVertices.size(), 20u);
    EXPECT_EQ(fView.fVertices[0].fV, tFx_ADDBlast::kStreak.fV1);
    EXPECT_EQ(fView.fVertices[4].fV, tFx_ADDBlast::kStreak.fV1);
    EXPECT_EQ(fView.fVertices[8].fV, tFx_ADDBlast::FlashCell(7).fV0);
}

TEST_F(FxADDBlastTest, BurstPointsScatterFromTheLocalGeneratorOnlyForANewBlastPoint)
{
    // Resetting before Setup and again after it lets the test replay the same numbers that Setup
    // used.
    ResetRandomUnitFloat();
    fClock.Set(10.0);
    tFx_ADDBlast& blast = Blast({0, 0, 0}, {10, 20, 30});
    EXPECT_EQ(blast.Position(), tVector3(10, 20, 30));
    ResetRandomUnitFloat();
    // Starts at 1 because burst 0 takes no random numbers.
    for (int32_t i = 1; i < tFx_ADDBlast::kBursts; ++i) {
        // The order z, y, x is part of what is checked, and separate statements fix it. The spread
        // of 2.5 is the value given to Create, so offsets run from -1.25 to 1.25.
        const float z = 2.5f * RandomUnitFloat() - 1.25f;
        const float y = 2.5f * RandomUnitFloat() - 1.25f;
        const float x = 2.5f * RandomUnitFloat() - 1.25f;
        EXPECT_EQ(blast.BurstPoint(i), tVector3(10 + x, 20 + y, 30 + z)) << i;
    }
    const tVector3 kept = blast.BurstPoint(2);
    // Three bursts of three coordinates used nine numbers, so this is the tenth.
    const float next = RandomUnitFloat();
    ResetRandomUnitFloat();
    for (int32_t i = 0; i < 9; ++i)
        RandomUnitFloat();
    // The source moves but the blast point does not, so no number may be drawn. After the nine
    // skipped above, the generator must still yield the tenth.
    blast.Setup({5, 5, 5}, {10, 20, 30}, 0.5f);
    EXPECT_EQ(blast.BurstPoint(2), kept);
    EXPECT_EQ(RandomUnitFloat(), next);
    blast.Update();
    // The radius is half the distance from source to blast point: √875 / 2, about 14.79.
    EXPECT_NEAR(blast.GetRadius(), (tVector3(5, 5, 5) - tVector3(10, 20, 30)).mLength() / 2, 1e-5f);
    // A blast at the origin keeps every burst there.
    tFx_ADDBlast& origin = Blast({0, 0, 0}, {0, 0, 0});
    for (int32_t i = 0; i < tFx_ADDBlast::kBursts; ++i)
        EXPECT_EQ(origin.BurstPoint(i), tVector3(0, 0, 0));
    EXPECT_EQ(origin.Position(), tVector3(0, 0, 0));
}

TEST_F(FxADDBlastTest, ASourceOnABurstPointDrawsThatBurstsFlashOnlyAndNothingBeforeSetup)
{
    fClock.Set(10.0);
    tFx_ADDBlast* unset = tFx_ADDBlast::Create(2.5f);
    DrawAt(*unset, 0.1);
    EXPECT_TRUE(fView.fVertices.empty());
    // DrawAt moved the clock to 10.1, so it is set back before the next blast is made.
    fClock.Set(10.0);
    tFx_ADDBlast& blast = Blast({3, 3, 3}, {3, 3, 3});
    DrawAt(blast, 0.1);
    // Burst 0 sits exactly on the source, so its streaks have no length and only the flash is
    // left; the later bursts have not begun at age 0.1.
    EXPECT_EQ(fView.fPrimitives.size(), 1u);
    for (const tVertex& v : fView.fVertices)
        EXPECT_FALSE(std::isnan(v.fAt.fX));
}

}  // namespace
