// Wrecks and dust clouds on a world of fakes.
#include "entity/props/Corpses.h"

#include "common/DataStore/FieldStream.h"
#include "entity/props/DustCloud.h"
#include "entity/testing/EntityFakes.h"
#include "fx/present/testing/FxRecorder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nEntityTest::tWorld;

// Runs the same checks with an effect maker that records and with one that makes nothing, so size,
// flags and name are shown not to depend on the effect.
TEST(Corpses, IsAWreckOfTheEffectsSizeWithOrWithoutAnEffect)
{
    for (const bool effects : {true, false}) {
        nFxTest::tFxRecorder recorder;
        tFxCreators none;
        tWorld world;
        world.fManager.Services().fEffects = effects ? static_cast<tFxCreators*>(&recorder) : &none;
        tEntity_Corpses* wreck = tEntity_Corpses::Create(world.fManager, 7, {1, 2, 3}, "");
        ASSERT_NE(wreck, nullptr);
        EXPECT_EQ(world.fManager.GetEntity(7), wreck);
        EXPECT_EQ(wreck->GetClassType(), 20);
        // The drawn and targetable bits together; the dust cloud below, which adds only the drawn
        // one, expects 0x1.
        EXPECT_EQ(wreck->fProperties, 0x3u);
        EXPECT_EQ(wreck->fClassification, 0x1u);
        EXPECT_EQ(wreck->GetRadius(), 25.0f);
        EXPECT_STREQ(wreck->GetUIName(), "KDEAD");
        EXPECT_EQ(wreck->GetPosition(), tVector3(1, 2, 3));
        ASSERT_EQ(recorder.fMade.size(), effects ? 1u : 0u);
        // Without an effect there is nothing to follow through the step and the removal.
        if (!effects)
            continue;
        // One step runs PostUpdate once, so exactly one placement is expected; Create itself
        // places nothing.
        world.fManager.RunSimulationStep(0.1f);
        nFxTest::tRecordingFx* effect = recorder.fMade[0].fEffect;
        ASSERT_EQ(effect->fPlaced.size(), 1u);
        EXPECT_EQ(effect->fPlaced[0].fFrom, tVector3(1, 2, 3));
        EXPECT_EQ(effect->fPlaced[0].fPhase, 1.0f);
        world.fManager.RemoveAllEntities();
        // Removing the wreck runs its destructor, which finishes the effect once.
        EXPECT_EQ(effect->fFinishes, 1);
    }
    // An id that cannot be registered makes nothing.
    tWorld world;
    EXPECT_EQ(tEntity_Corpses::Create(world.fManager, -5, {}, ""), nullptr);
}

TEST(Corpses, OnlyTheControllersKillEndsItEverywhere)
{
    tWorld world;
    // Keeps messages in the fake's queue, where the test can read them.
    world.fNet.fImmediate = false;
    // As player 2 this machine controls id 3584 but not id 5, which is why only the destroy of
    // 3584 queues a message.
    ASSERT_TRUE(world.fManager.SetPlayer(2));
    tEntity_Corpses* theirs = tEntity_Corpses::Create(world.fManager, 5, {}, "");
    tEntity_Corpses* mine = tEntity_Corpses::Create(world.fManager, 3584, {}, "");
    ASSERT_NE(theirs, nullptr);
    ASSERT_NE(mine, nullptr);
    theirs->Destroy();
    EXPECT_FALSE(theirs->fIsAlive);
    EXPECT_TRUE(world.fNet.fQueued.empty());
    mine->Destroy();
    // A repeated destroy must add no second message: the queue below holds a single pair, the
    // message id and the entity id.
    mine->Destroy();
    EXPECT_EQ(world.fNet.fQueued, (std::vector<std::pair<int32_t, int32_t>>{{20, 3584}}));
    EXPECT_TRUE(world.fNet.fWire.size() > 0);
}

TEST(Corpses, AKillFromTheControllerEndsTheCopyOfAnotherMachine)
{
    tWorld controller, other;
    ASSERT_TRUE(controller.fManager.SetPlayer(2));
    ASSERT_TRUE(other.fManager.SetPlayer(1));
    controller.fNet.fImmediate = false;
    tEntity_Corpses* mine = tEntity_Corpses::Create(controller.fManager, 3584, {}, "");
    // Both worlds use the same id, since the kill message carries no body and must find the copy
    // by id.
    tEntity_Corpses* copy = tEntity_Corpses::Create(other.fManager, 3584, {}, "");
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(copy, nullptr);
    mine->Destroy();
    other.fNet.fPeers = {&other.fManager};
    // Carries the bytes over by hand: the controller's wire becomes the other world's, whose only
    // peer is its own manager, so Flush delivers the kill there.
    other.fNet.fWire = controller.fNet.fWire;
    other.fNet.Flush();
    EXPECT_FALSE(copy->fIsAlive);
    // The copy ends without answering, so a kill does not travel back and forth.
    EXPECT_TRUE(other.fNet.fQueued.empty());
}

TEST(Corpses, StreamsItsParentOnly)
{
    tWorld world;
    tEntity_Corpses wreck(world.fManager);
    wreck.SetParentID(77);
    tFieldStream stream(256);
    wreck.Stream(stream, tFieldStream::kWrite | tFieldStream::kText);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.GetBase()), stream.GetWriteLength()),
              "\nEntityCorpses:\n\tfParentID = 77\n");
    // A new wreck starts with parent -1, so the 77 read back can only have come from the stream.
    tEntity_Corpses back(world.fManager);
    back.Stream(stream, tFieldStream::kText);
    EXPECT_EQ(back.GetParentID(), 77);
}

TEST(DustCloud, ScattersItsGrainsInItsBoxFromTheLocalGenerator)
{
    tWorld world;
    int32_t draws = 0;
    // The fake generator repeats 0.25, 0.5, 0.75, 1, 0, so grain positions can be worked out by
    // hand and both ends of the range occur.
    world.fSlots.fLocalUnitFloat = [&draws] { return static_cast<float>(++draws % 5) / 4.0f; };
    tEntity_DustCloud::CreateDustCloud(world.fManager, {100, 200, 300}, 9);
    auto* cloud = static_cast<tEntity_DustCloud*>(world.fManager.GetEntity(9));
    ASSERT_NE(cloud, nullptr);
    // Three draws a grain, one for each axis.
    EXPECT_EQ(draws, 3 * 128);
    EXPECT_EQ(cloud->GetClassType(), 0);
    EXPECT_TRUE(cloud->OnlyDraws());
    EXPECT_EQ(cloud->fProperties, 0x1u);
    EXPECT_EQ(cloud->fClassification, 0u);
    EXPECT_EQ(cloud->GetRadius(), 70.0f);
    EXPECT_EQ(cloud->GetPosition(), tVector3(100, 200, 300));
    // The first three draws are 0.25, 0.5 and 0.75: 0.25 * 100 - 50 = -25, 0.5 * 100 - 50 = 0 and
    // 0.75 * 40 - 20 = 10.
    EXPECT_EQ(cloud->Grains()[0], tVector3(-25, 0, 10));
    for (const tVector3& grain : cloud->Grains()) {
        EXPECT_LE(std::fabs(grain.fX), 50.0f);
        EXPECT_LE(std::fabs(grain.fY), 50.0f);
        EXPECT_LE(std::fabs(grain.fZ), 20.0f);
    }
    // A taken id makes nothing.
    tEntity_DustCloud::CreateDustCloud(world.fManager, {}, 9);
    EXPECT_EQ(world.fManager.GetEntity(9), cloud);
}

TEST(DustCloud, ShowsSquaresThenPointsThenNothing)
{
    using tLook = tEntity_DustCloud::tLook;
    EXPECT_EQ(tEntity_DustCloud::LookAt(0.0f), tLook::kSquares);
    // Exactly 250 units still gives squares, as exactly 500 still gives points: the limits belong
    // to the nearer look.
    EXPECT_EQ(tEntity_DustCloud::LookAt(250.0f * 250.0f), tLook::kSquares);
    EXPECT_EQ(tEntity_DustCloud::LookAt(251.0f * 251.0f), tLook::kPoints);
    EXPECT_EQ(tEntity_DustCloud::LookAt(500.0f * 500.0f), tLook::kPoints);
    EXPECT_EQ(tEntity_DustCloud::LookAt(501.0f * 501.0f), tLook::kNothing);
}

TEST(DustCloud, CornersTurnOnceInAboutTwelveSeconds)
{
    const auto start = tEntity_DustCloud::GetCorners(0.0);
    EXPECT_FLOAT_EQ(start[0][0], -0.15f);
    EXPECT_FLOAT_EQ(start[0][1], 0.15f);
    EXPECT_FLOAT_EQ(start[2][0], 0.15f);
    EXPECT_FLOAT_EQ(start[2][1], -0.15f);
    // A quarter turn: 2048 units of angle.
    const auto quarter = tEntity_DustCloud::GetCorners(2048.0 / 682.0);
    // Turning (-0.15, 0.15) by a quarter gives x = -y = -0.15 and y = x = -0.15.
    EXPECT_NEAR(quarter[0][0], -0.15f, 1e-5f);
    EXPECT_NEAR(quarter[0][1], -0.15f, 1e-5f);
    // A copy, unlike the reference taken below, so it keeps the full-turn values when the shared
    // table is rewritten.
    const auto turned = tEntity_DustCloud::GetCorners(8192.0 / 682.0);
    EXPECT_NEAR(turned[1][0], start[1][0], 1e-5f);
    EXPECT_NEAR(turned[1][1], start[1][1], 1e-5f);
    // Worked out again only when the clock moves.
    const auto& again = tEntity_DustCloud::GetCorners(8192.0 / 682.0);
    // Asking for another time rewrites the same table in place. At one second the angle is 682
    // units, about 30 degrees, so the first x becomes about -0.205 instead of -0.15.
    EXPECT_EQ(&again, &tEntity_DustCloud::GetCorners(1.0));
    EXPECT_NE(again[0][0], turned[0][0]);
}

}  // namespace
