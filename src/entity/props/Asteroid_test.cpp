// Asteroids and waypoint markers on a world of fakes, and with the sample tree's models.
#include "entity/props/Asteroid.h"

#include "common/DataStore/FieldStream.h"
#include "entity/core/EntityRandom.h"
#include "entity/props/WayPntMarker.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/SampleModels.h"
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgEntity.h"
#include "platform/CrtRand.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using nEntityTest::LoadSampleModel;
using nEntityTest::tFakeVisual;
using nEntityTest::tProbeBody;
using nEntityTest::tWorld;

// Expected values are written out here instead of being read from the code's own table, so a
// change to a row there fails the test.
struct tSizeCase {
    int32_t fKind;
    const char* fModel;
    float fRatio;
};

class AsteroidSize : public ::testing::TestWithParam<tSizeCase> {};

// The fake world hands out models of radius 40, so three quarters is exactly 30 and plain equality
// works on the floats. The body starts away from the origin to show that SetSize moves it.
TEST_P(AsteroidSize, ChoosesModelAndRatioAndKeepsThreeQuartersOfTheRadiusAtTheOrigin)
{
    const tSizeCase& c = GetParam();
    tWorld world;
    world.fModelRadius = 40.0f;
    tEntityAsteroid asteroid(world.fManager);
    asteroid.SetPositionXYZ(5, 6, 7);
    asteroid.SetSize(c.fKind);
    EXPECT_EQ(world.fModelsAsked, std::vector<std::string>{c.fModel});
    EXPECT_EQ(asteroid.GetMovementRatio(), c.fRatio);
    EXPECT_EQ(asteroid.GetRadius(), 30.0f);
    EXPECT_EQ(asteroid.GetPosition(), tVector3(0, 0, 0));
    // The last position must follow as well, so that no travel from (5, 6, 7) remains between the
    // two.
    EXPECT_EQ(asteroid.fLastPos, tVector3(0, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Sizes, AsteroidSize,
                         ::testing::Values(tSizeCase{0, "assets/models/asteroids/RockS.mod", 50.0f},
                                           tSizeCase{1, "assets/models/asteroids/RockM.mod", 500.0f},
                                           tSizeCase{2, "assets/models/asteroids/RockL.mod", 5000.0f},
                                           tSizeCase{3, "assets/models/asteroids/IceS.mod", 10.0f},
                                           tSizeCase{4, "assets/models/asteroids/IceM.mod", 100.0f},
                                           tSizeCase{5, "assets/models/asteroids/IceL.mod", 1000.0f}),
                         [](const ::testing::TestParamInfo<tSizeCase>& info) {
                             // The suffix names each case by its size, such as Size3; gtest needs
                             // these names to be unique and made of letters, digits or
                             // underscores.
                             return "Size" + std::to_string(info.param.fKind);
                         });

// Swaps the fake loader for the sample one, so each radius comes from a model file and not from a
// fixed number.
TEST(Asteroid, TheSampleModelsMakeEachHeavierSizeLarger)
{
    tWorld world;
    world.fSlots.fLoadModel = LoadSampleModel;
    std::vector<std::pair<float, float>> bodies;  // movement ratio, radius
    for (int32_t kind = 0; kind < tEntityAsteroid::kSizes; ++kind) {
        tEntityAsteroid asteroid(world.fManager);
        asteroid.SetSize(kind);
        ASSERT_NE(asteroid.GetModel(), nullptr) << tEntityAsteroid::ModelOfSize(kind);
        EXPECT_FLOAT_EQ(asteroid.GetRadius(), 0.75f * asteroid.GetModel()->mGetRadius()) << kind;
        bodies.emplace_back(asteroid.GetMovementRatio(), asteroid.GetRadius());
    }
    // Pairs sort by movement ratio first, which mixes ice and rock: 10, 50, 100, 500, 1000, 5000,
    // or sizes 3, 0, 4, 1, 5, 2. The radius must then rise strictly along that order.
    std::sort(bodies.begin(), bodies.end());
    for (size_t i = 1; i < bodies.size(); ++i)
        EXPECT_GT(bodies[i].second, bodies[i - 1].second) << "ratio " << bodies[i].first;
}

// Size 7 lies outside 0 to 5, so no model is asked for, yet the other two steps still run: the
// radius goes from 8 to 6 and the body moves to the origin.
TEST(Asteroid, OtherSizeSetsNoModel)
{
    tWorld world;
    tEntityAsteroid asteroid(world.fManager);
    asteroid.SetRadius(8.0f);
    asteroid.SetPositionXYZ(1, 1, 1);
    asteroid.SetSize(7);
    EXPECT_TRUE(world.fModelsAsked.empty());
    EXPECT_EQ(asteroid.GetModel(), nullptr);
    EXPECT_EQ(asteroid.GetRadius(), 6.0f);
    EXPECT_EQ(asteroid.GetPosition(), tVector3(0, 0, 0));
}

TEST(Asteroid, ConstructionDrawsTheSetupSequenceOnly)
{
    tWorld world;
    gRandomSequence.mSetSeed(321);
    // Taken before construction, so that the comparison below shows the lockstep state was not
    // advanced by the asteroid.
    const uint32_t lockstepBefore = LockstepCrtState().fValue;
    tEntityAsteroid asteroid(world.fManager);
    EXPECT_EQ(LockstepCrtState().fValue, lockstepBefore);
    EXPECT_EQ(SetupRandom().fDrawCount, 6u);
    uint32_t state = 321;
    // Repeats the constructor's arithmetic from the same seed. Each call advances the state, so
    // the order of the six checks below is itself the expected draw order: three angles, then
    // three spins.
    const auto angle = [&state] { return static_cast<int32_t>(nPlatform::CrtRandStep(state) / 32768.0 * 8192); };
    EXPECT_EQ(asteroid.GetRotX(), angle());
    EXPECT_EQ(asteroid.GetRotY(), angle());
    EXPECT_EQ(asteroid.GetRotZ(), angle());
    EXPECT_EQ(asteroid.GetSpinX(), angle());
    EXPECT_EQ(asteroid.GetSpinY(), angle());
    EXPECT_EQ(asteroid.GetSpinZ(), angle());
    EXPECT_TRUE(asteroid.IsClassification(kEntityAsteroidOrSun));
    // The three properties the constructor adds, combined, and no other bit.
    EXPECT_EQ(asteroid.fProperties, 0xBu);
    EXPECT_EQ(asteroid.GetHealth(), 51200);
    EXPECT_STREQ(asteroid.GetUIName(), "Asteroid");
}

// X climbs to 8191 and then to 16382, which wraps to 8190. Z falls to -1, which wraps to 8191, and
// then to 8190. Both agree because -1 and 8191 differ by one full turn of 8192.
TEST(Asteroid, AnglesWrapAtAFullTurn)
{
    tWorld world;
    tEntityAsteroid asteroid(world.fManager);
    asteroid.SetRotation(0, 0, 0);
    asteroid.SetSpin(8191, 0, -1);
    asteroid.Update(1.0f);
    EXPECT_EQ(asteroid.GetRotX(), 8191);
    EXPECT_EQ(asteroid.GetRotZ(), 8191);
    asteroid.Update(1.0f);
    EXPECT_EQ(asteroid.GetRotX(), 8190);
    EXPECT_EQ(asteroid.GetRotZ(), 8190);
}

TEST(Asteroid, CollisionSoundsAndDealsOneHundredRockPointsFromItsBearing)
{
    tWorld world;
    world.fNet.fImmediate = false;
    // Player 1 controls id 1024; without that OnCollision would stop after the sound and send no
    // damage.
    ASSERT_TRUE(world.fManager.SetPlayer(1));
    auto* asteroid = new tEntityAsteroid(world.fManager);
    asteroid->fID = 5;
    ASSERT_TRUE(world.fManager.AddEntity(asteroid));
    asteroid->SetPositionXYZ(100, 0, 0);
    auto* victim = new tProbeBody(1024);
    ASSERT_TRUE(world.fManager.AddEntity(victim));
    // Seeded right before the hit, so the key must come from the first two draws after 99, which
    // are recomputed below with the high half first.
    EntityRandom().mSetSeed(99);
    asteroid->OnCollision(1024);
    asteroid->OnCollision(4444);  // missing: nothing
    EXPECT_EQ(world.fSound.fPlayed, (std::vector<std::pair<int32_t, int32_t>>{{205, 1024}}));
    tNetFrameSplitter splitter(world.fNet.fWire);
    tNetFrame frame;
    ASSERT_EQ(splitter.mNext(frame), tNetFrameSplitter::tNext::kFrame);
    EXPECT_EQ(frame.fHeader.mId(), 14);
    EXPECT_EQ(frame.fHeader.fTarget, 1024);
    tNetMsg_kDamage damage;
    ASSERT_NE(tNetMsg::mStreamIn(damage, frame.fBody.data(), frame.fBody.size()), kNetStreamRefused);
    uint32_t state = 99;
    const uint32_t high = static_cast<uint32_t>(nPlatform::CrtRandStep(state));
    const uint32_t low = static_cast<uint32_t>(nPlatform::CrtRandStep(state));
    EXPECT_EQ(damage.fKey, (high * 65536u + low) & 0x7FFFFFFFu);
    EXPECT_EQ(damage.fAmount, 100);
    EXPECT_EQ(damage.fKind, 12);
    EXPECT_EQ(damage.fSourceID, 5);
    EXPECT_EQ(damage.fFacing, world.fManager.RelativeBearing(victim, asteroid));
    // A single frame on the wire shows that the call with the missing id 4444 sent nothing.
    EXPECT_EQ(splitter.mNext(frame), tNetFrameSplitter::tNext::kEnd);
}

// Compares the exact text, so a block added by a base class, a renamed field or a changed order
// would fail here.
TEST(Asteroid, StreamIsItsOwnBlockOnly)
{
    tWorld world;
    tEntityAsteroid asteroid(world.fManager);
    asteroid.SetSpin(10, -20, 8191);
    tFieldStream stream(512);
    asteroid.Stream(stream, tFieldStream::kWrite | tFieldStream::kText);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.GetBase()), stream.GetWriteLength()),
              "\nEntityAsteroid:\n\tfSpinX = 10\n\tfSpinY = -20\n\tfSpinZ = 8191\n");
    tEntityAsteroid back(world.fManager);
    back.Stream(stream, tFieldStream::kText);
    // Constructed spins are never negative, so -20 can only have come from the stream.
    EXPECT_EQ(back.GetSpinY(), -20);
}

// Player 2 controls id 3584 but not id 5. The remote body goes first, while the wire is still
// empty, so that its silence can be checked.
TEST(Asteroid, KillAndDestroyFollowTheIdsController)
{
    tWorld world;
    world.fNet.fImmediate = false;
    ASSERT_TRUE(world.fManager.SetPlayer(2));
    auto* local = new tEntityAsteroid(world.fManager);
    local->fID = 3584;
    auto* remote = new tEntityAsteroid(world.fManager);
    remote->fID = 5;
    ASSERT_TRUE(world.fManager.AddEntity(local));
    ASSERT_TRUE(world.fManager.AddEntity(remote));
    remote->Destroy();
    EXPECT_TRUE(world.fNet.fWire.empty());
    local->Destroy();
    // The second call must add nothing: the queue below holds one kill message, id 20, for 3584.
    local->Destroy();
    EXPECT_EQ(world.fNet.fQueued, (std::vector<std::pair<int32_t, int32_t>>{{20, 3584}}));
}

TEST(WayPntMarker, TheSampleMarkerModelLoads)
{
    tWorld world;
    // Set before the marker exists, because its constructor already loads the model.
    world.fSlots.fLoadModel = LoadSampleModel;
    const tEntityWayPntMarker marker(world.fManager);
    ASSERT_NE(marker.GetModel(), nullptr);
    EXPECT_GT(marker.GetModel()->mGetRadius(), 0.0f);
}

TEST(WayPntMarker, DrawnOnlyWhereItsIdIsControlled)
{
    tWorld world;
    ASSERT_TRUE(world.fManager.SetPlayer(2));
    auto* mine = new tEntityWayPntMarker(world.fManager);
    mine->fID = 3584;
    auto* theirs = new tEntityWayPntMarker(world.fManager);
    theirs->fID = 1024;
    ASSERT_TRUE(world.fManager.AddEntity(mine));
    ASSERT_TRUE(world.fManager.AddEntity(theirs));
    // Both markers load the model, including the one that is not controlled here, so control is
    // decided at drawing and not at loading.
    EXPECT_EQ(world.fModelsAsked, (std::vector<std::string>{"assets/models/xwp/xwp.mod", "assets/models/xwp/xwp.mod"}));
    mine->Draw(nullptr);
    theirs->Draw(nullptr);
    // The default loader of the fake world returns visuals that count their draws, which is what
    // makes this cast valid.
    EXPECT_EQ(static_cast<tFakeVisual*>(mine->GetModel())->fDraws, 1);
    EXPECT_EQ(static_cast<tFakeVisual*>(theirs->GetModel())->fDraws, 0);
    EXPECT_TRUE(mine->IsClassification(kEntityWaypoint));
    EXPECT_EQ(mine->GetHealth(), 51200);

    // Its kill carries the byte too.
    world.fNet.fImmediate = false;
    // The marker is controlled here, so destroying it puts a kill message on the wire, with the
    // same id 20 as the asteroid's.
    mine->Destroy();
    tNetFrameSplitter splitter(world.fNet.fWire);
    tNetFrame frame;
    ASSERT_EQ(splitter.mNext(frame), tNetFrameSplitter::tNext::kFrame);
    EXPECT_EQ(frame.fHeader.mId(), 20);
    EXPECT_EQ(std::vector<uint8_t>(frame.fBody.begin(), frame.fBody.end()), std::vector<uint8_t>{1});
}

}  // namespace
