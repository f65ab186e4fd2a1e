// The placeholder of a destroyed ship on a world of fakes.
#include "entity/props/Placeholder.h"

#include "entity/fired/Shockwave.h"
#include "entity/testing/EntityFakes.h"
#include "network/msg/NetEntityIds.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nPlaceholderTest {

namespace {

using nEntityTest::tProbeBody;
using nEntityTest::tWorld;

// Supplies little more than a count: the fake maker just records what it is asked for, so no model
// is needed.
class tPieces : public tShipPieces {
public:
    explicit tPieces(int32_t count) : fCount(count) {}
    int32_t Count() const override { return fCount; }
    bool OwnedByUser() const override { return false; }
    int32_t fCount;
};

// A world of player 1 with one ship, id 1030, whose team, position and script bits are set to
// values that the tests can recognise on the wreck.
struct tShipWorld : tWorld {
    tShipWorld()
    {
        EXPECT_TRUE(fManager.SetPlayer(1));
        fShip = new tProbeBody(1030, true, 1);
        fShip->fTeam = 4;
        fShip->SetPositionXYZ(50, 60, 0);
        fShip->ApplyScriptNotify(1, 0x44);
        EXPECT_TRUE(fManager.AddEntity(fShip));
    }
    tProbeBody* fShip;
};

TEST(Placeholder, StandsForTheDeadShipUndrawnWithItsPiecesAndAShockwave)
{
    tShipWorld world;
    // Hull 14 has break-up mode 2, the second number of each recorded piece below.
    world.fShip->fHull = 14;
    // Keeps any message in the queue, so that the empty queue checked below proves none was sent.
    world.fNet.fImmediate = false;
    tPieces pieces(3);
    tEntity_Placeholder* placeholder = tEntity_Placeholder::Create(*world.fShip, &pieces);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->fClassification, 0x1u);
    EXPECT_FALSE(placeholder->HasPropertyFlag(kPropertyDrawn));
    EXPECT_TRUE(placeholder->OnlyDraws());
    EXPECT_EQ(placeholder->GetPosition(), tVector3(50, 60, 0));
    EXPECT_EQ(placeholder->GetDeadShipTeam(), 4);
    // With the ship gone, a lookup of 1030 can be answered only through the dead ship's id that
    // the placeholder keeps.
    world.fManager.RemoveEntity(1030);
    EXPECT_EQ(world.fManager.FindEntityOrWreck(1030), placeholder);
    // Each pair is the piece index and the mode, so three pieces are asked for in order, all with
    // the ship's mode.
    EXPECT_EQ(world.fMakers.fPieces, (std::vector<std::pair<int32_t, int32_t>>{{0, 2}, {1, 2}, {2, 2}}));
    // Create returns only the placeholder, so the shockwave has to be found by walking the entity
    // list.
    const tEntity* shockwave = world.fManager.FirstEntity();
    while (shockwave != nullptr && shockwave->GetClassType() != tEntity_Shockwave::kClassType)
        shockwave = shockwave->fNextEntity;
    ASSERT_NE(shockwave, nullptr);
    EXPECT_EQ(shockwave->GetClassType(), tEntity_Shockwave::kClassType);
    EXPECT_EQ(shockwave->GetPosition(), tVector3(50, 60, 0));
    // Made here alone, under ids of the drawn range: the ship's script bits are the wreck's
    // at once, with no message that would name the wreck to the peers, and the player's
    // block keeps its ids for what the machine makes for the battle.
    EXPECT_EQ(placeholder->GetScriptNotify(), 0x44u);
    EXPECT_TRUE(world.fNet.fQueued.empty());
    EXPECT_TRUE(nEntityIds::IsDrawnID(placeholder->fID)) << placeholder->fID;
    EXPECT_TRUE(nEntityIds::IsDrawnID(shockwave->fID)) << shockwave->fID;
    // The ship was removed above, so its id 1030 does not take part in this check.
    for (const tEntity* entity = world.fManager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
        EXPECT_TRUE(nEntityIds::IsDrawnID(entity->fID)) << entity->fID;
    EXPECT_EQ(world.fManager.NextFreeID(), 1024);
}

TEST(Placeholder, PieceModesByHull)
{
    // Starts at -1 and runs past the last special hull, so values without a style of their own are
    // shown to give 0.
    for (int32_t hull = -1; hull < 20; ++hull) {
        const int32_t expected = hull >= 13 && hull <= 17 ? 2 : hull == 6 ? 1 : 0;
        EXPECT_EQ(tEntity_Placeholder::PieceModeOfHull(hull), expected) << hull;
    }
}

struct tSoundCase {
    int32_t fClassType;
    int32_t fSound;
};

class PlaceholderSound : public ::testing::TestWithParam<tSoundCase> {};

TEST_P(PlaceholderSound, ClassTypeChoosesTheSound)
{
    tShipWorld world;
    world.fShip->fShipClass = GetParam().fClassType;
    // Null pieces are allowed: the piece loop is skipped and the sound still plays.
    ASSERT_NE(tEntity_Placeholder::Create(*world.fShip, nullptr), nullptr);
    // A sound of 0 must mean no call at all, not a call with 0. Otherwise exactly one sound is
    // played, with the ship's id 1030.
    if (GetParam().fSound == 0)
        EXPECT_TRUE(world.fSound.fPlayed.empty());
    else
        EXPECT_EQ(world.fSound.fPlayed, (std::vector<std::pair<int32_t, int32_t>>{{GetParam().fSound, 1030}}));
}

// Takes both ends of each range, 14 to 16, 10 to 12 and 5 to 9, and neighbours such as 13 and 17
// that must fall to the default 200.
INSTANTIATE_TEST_SUITE_P(ClassTypes, PlaceholderSound,
                         ::testing::Values(tSoundCase{14, 213}, tSoundCase{15, 213}, tSoundCase{16, 213},
                                           tSoundCase{10, 202}, tSoundCase{12, 202}, tSoundCase{5, 215},
                                           tSoundCase{9, 215}, tSoundCase{1, 216}, tSoundCase{2, 200},
                                           tSoundCase{13, 200}, tSoundCase{17, 200}, tSoundCase{0, 0}),
                         [](const ::testing::TestParamInfo<tSoundCase>& info) {
                             // The test library needs a distinct name for each case, which holds
                             // as no class type is listed twice.
                             return "ClassType" + std::to_string(info.param.fClassType);
                         });

TEST(Placeholder, EndsAfterFourSecondsOfRealTimeWhileTheGameIsPaused)
{
    tShipWorld world;
    // The time of death: the marker is made at 1.0e6 microseconds, so its limit falls at 5.0e6.
    world.fRealMicros = 1.0e6;
    world.fGameSeconds = 10.0;
    tEntity_Placeholder* placeholder = tEntity_Placeholder::Create(*world.fShip, nullptr);
    ASSERT_NE(placeholder, nullptr);
    // Counted after Create, so that only a message sent by the ending could change it.
    const std::size_t queued = world.fNet.fQueued.size();
    // Exactly 4.0e6 microseconds have passed, which is not more than the limit, so the marker
    // stays; one microsecond later it goes.
    world.fRealMicros = 5.0e6;
    placeholder->PostUpdate();
    EXPECT_TRUE(placeholder->fIsAlive);
    world.fRealMicros = 5.0e6 + 1.0;
    placeholder->PostUpdate();  // the game clock stands still
    EXPECT_FALSE(placeholder->fIsAlive);
    EXPECT_EQ(world.fNet.fQueued.size(), queued);  // no kill message
}

}  // namespace

}  // namespace nPlaceholderTest
