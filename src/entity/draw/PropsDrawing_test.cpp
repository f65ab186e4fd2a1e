// The props' drawing on the call view: the star's corona quad, the wormhole's placement
// and drawn flag, the dust's squares, points and grains behind the camera, and the arc's
// plain line far off and glow ribbon near.
#include "entity/props/Astral.h"
#include "entity/props/DustCloud.h"
#include "entity/props/ElectricSparkTrait.h"
#include "entity/testing/EntityFakes.h"
#include "fx/FxSystem.h"
#include "fx/testing/FxCallView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>

namespace {

using tVertex = nFxTest::tFxCallView::tVertex;

constexpr int32_t kLineStrip = 2;
constexpr int32_t kPoints = 0;
constexpr int32_t kQuads = 7;

// The camera, texture slots and live effects sit in statics of tFxSystem that outlive a test, so
// the fixture sets what a draw reads and TearDown resets it for the next test.
class PropsDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fWorld.fManager.SetPlayer(1));
        // The view and tFxSystem each hold a camera, and a draw may read either: the mouth takes
        // the static one, the arc the view's. Both are the identity here, so world and camera
        // space agree and what lies ahead has negative z.
        fView.mSetCameraMatrix(&fCamera);
        tFxSystem::fCameraMatrix = fCamera;
        fView.mForgetCalls();
    }
    void TearDown() override
    {
        // Entities go first, since a destructor may still finish an effect it holds, as
        // tEntity_ADDBlast's does.
        fWorld.fManager.RemoveAllEntities();
        tFxSystem::Cleanup();
        tFxSystem::fTextures[5] = 0;
        tFxSystem::fCameraMatrix = tMatrix4{1};
    }

    nFxTest::tFxClock fClock;
    nFxTest::tFxCallView fView;
    tMatrix4 fCamera{1};
    nEntityTest::tWorld fWorld;
};

TEST_F(PropsDrawing, TheCoronaAtClockPointThreeIsAHundredUnitQuadOfTheFirstTexturesFourthQuadrant)
{
    auto* sun = CreateHazard<tEntity_Astral_Sun>(fWorld.fManager, 1, {0, 0, -300}, "yellowsun");
    ASSERT_NE(sun, nullptr);
    fClock.Set(0.3);
    sun->Draw(&fView);
    ASSERT_EQ(fView.fPrimitives, std::vector<int32_t>{kQuads});
    ASSERT_EQ(fView.fVertices.size(), 4u);
    for (const tVertex& v : fView.fVertices) {
        // The sun stands at x = y = 0, so corners 50 units either way give the hundred-unit width,
        // and fabs lets one check serve all four.
        EXPECT_EQ(std::fabs(v.fAt.fX), 50.0f);
        EXPECT_EQ(std::fabs(v.fAt.fY), 50.0f);
        EXPECT_EQ(v.fAt.fZ, -300.0f);
        // Quadrant 3: u from 128 to 255, v from 0 to 127 (in 256ths).
        EXPECT_TRUE(v.fU == 0.5f || v.fU == 255.0f / 256.0f) << v.fU;
        EXPECT_TRUE(v.fV == 0.0f || v.fV == 127.0f / 256.0f) << v.fV;
    }
}

TEST_F(PropsDrawing, TheWormholeDrawsItsModelTenUnitsBelowItOnlyWhileDrawn)
{
    auto* hole = CreateHazard<tEntity_Astral_WormHole>(fWorld.fManager, 1, {5, 6, -300}, "");
    ASSERT_NE(hole, nullptr);
    auto* model = dynamic_cast<nEntityTest::tFakeVisual*>(hole->GetModel());
    ASSERT_NE(model, nullptr);
    fClock.Set(1.25);
    hole->Draw(&fView);
    EXPECT_EQ(model->fDraws, 1);
    ASSERT_EQ(fView.Count("object"), 1);
    // The result is dereferenced unchecked because the count above has already proved that an
    // object call exists. placed refers into fCalls, so it is read before the next Draw adds to
    // that list.
    const auto& placed = std::find_if(fView.fCalls.begin(), fView.fCalls.end(), [](const nFxTest::tFxCall& call) {
                             return call.fName == "object";
                         })->fArgs;
    // Elements 3, 7 and 11 are the translation column of a matrix stored row by row; z is -300 -
    // 10 = -310.
    EXPECT_FLOAT_EQ(placed[3], 5.0f);
    EXPECT_FLOAT_EQ(placed[7], 6.0f);
    EXPECT_FLOAT_EQ(placed[11], -310.0f);
    hole->RemoveProperty(kPropertyDrawn);
    hole->Draw(&fView);
    EXPECT_EQ(model->fDraws, 1);
}

TEST_F(PropsDrawing, DustIsTexturedSquaresUnderTheAlphaTestNearPointsFartherAndNeverBehindTheCamera)
{
    tFxSystem::fTextures[5] = 95;
    tEntity_DustCloud::CreateDustCloud(fWorld.fManager, {0, 0, -200}, 5);
    tEntity* cloud = fWorld.fManager.GetEntity(5);
    ASSERT_NE(cloud, nullptr);
    cloud->Draw(&fView);
    EXPECT_EQ(fView.fPrimitives, std::vector<int32_t>{kQuads});
    EXPECT_EQ(fView.fVertices.size(), 4u * tEntity_DustCloud::kGrains);
    EXPECT_TRUE(
        std::all_of(fView.fVertices.begin(), fView.fVertices.end(), [](const tVertex& v) { return v.fTexture == 95; }));
    // One call switches the test on and one switches it off, hence two calls and a test left off.
    EXPECT_EQ(fView.Count("alphatest"), 2);
    EXPECT_FALSE(fView.AlphaTest());

    fView.mForgetCalls();
    cloud->SetPosition({0, 0, -300});
    cloud->Draw(&fView);
    EXPECT_EQ(fView.fPrimitives, std::vector<int32_t>{kPoints});
    EXPECT_EQ(fView.fVertices.size(), static_cast<size_t>(tEntity_DustCloud::kGrains));
    EXPECT_EQ(fView.Count("alphatest"), 0);

    // Around the camera: only the grains in front of it.
    fView.mForgetCalls();
    cloud->SetPosition({0, 0, 0});
    cloud->Draw(&fView);
    // The cloud now surrounds the camera, so some grains must be dropped but not all: the count
    // lies strictly between none and four for each grain.
    EXPECT_GT(fView.fVertices.size(), 0u);
    EXPECT_LT(fView.fVertices.size(), 4u * tEntity_DustCloud::kGrains);
    EXPECT_TRUE(
        std::all_of(fView.fVertices.begin(), fView.fVertices.end(), [](const tVertex& v) { return v.fAt.fZ < 0.0f; }));

    fView.mForgetCalls();
    cloud->SetPosition({0, 0, -501});
    cloud->Draw(&fView);
    EXPECT_TRUE(fView.fVertices.empty());
}

// Serves as the arc's tTraitMatrixSource: the pointer sent along with the function, here the
// address of placement, comes back as the matrix to draw with.
const tMatrix4* PlaceArc(void* matrix)
{
    return static_cast<const tMatrix4*>(matrix);
}

TEST_F(PropsDrawing, AnArcIsOneLineStripBeyondFiftyUnitsAndAGlowRibbonOfAQuarterItsJitterNearer)
{
    // One distance on each side of the limit: squared, as DrawElectricSpark compares them, they
    // are 3600 and 9.
    for (const float distance : {60.0f, 3.0f}) {
        SCOPED_TRACE(distance);
        fView.mForgetCalls();
        tETrait_ElectricSpark spark;
        tMatrix4 placement(1);
        placement.mSetTranslation(0.0f, 0.0f, -distance);
        const tTraitMatrixSource source = PlaceArc;
        spark.HandleMessage(tETrait::kTraitMatrixSource, const_cast<tTraitMatrixSource*>(&source), &placement);
        tVector3 ends[2] = {{-1, 0, 0}, {1, 0, 0}};
        float lifetime = 1.0f;
        ASSERT_EQ(spark.HandleMessage(tETrait::kTraitSetup, ends, &lifetime), 1u);
        spark.Draw(&fView);
        EXPECT_FALSE(fView.Additive());
        if (distance > 50.0f) {
            EXPECT_EQ(fView.fPrimitives, std::vector<int32_t>{kLineStrip});
            ASSERT_EQ(fView.fVertices.size(), static_cast<size_t>(spark.PointCount()));
            for (const tVertex& v : fView.fVertices)
                EXPECT_EQ(v.fColour, tVector3(0.595f, 0.595f, 0.85f));
            continue;
        }
        EXPECT_EQ(std::count(fView.fPrimitives.begin(), fView.fPrimitives.end(), kLineStrip), 0);
        ASSERT_FALSE(fView.fVertices.empty());
        // The ribbon's edges lie the half-width off the straight line (camera space).
        float widest = 0.0f;
        // Both ends lie at y = 0 and the placement moves only z, so the largest |y| is the
        // ribbon's half-width.
        for (const tVertex& v : fView.fVertices)
            widest = std::max(widest, std::fabs(v.fAt.fY));
        EXPECT_NEAR(widest, spark.GetJitter() * 0.25f, 1e-5f);
    }
}

}  // namespace
