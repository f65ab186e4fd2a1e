// The command messages the ship hands on: the breakdown, the tractor's rotation, the
// messages its set's managers take, the game event of a mission message, and what the
// tamper check is shown.
#include "entity/testing/ShipMessageTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "network/msg/NetMsgEntity.h"

namespace {

using nShipTest::Send;
using nShipTest::SendEmpty;
using nShipTest::tLevelTarget;
using nShipTest::tShipWorld;

// One row per flag value: the flag sent, how often cue 127 must have played, the levels the two
// existing targets must end with, and the volleys the ship's systems must have logged.
struct tBreakDownCase {
    const char* fName;
    uint8_t fFlag;
    int32_t fCues;
    std::vector<int32_t> fLevels;
    std::vector<std::string> fVolleys;
};

class ShipBreakDown : public ::testing::TestWithParam<tBreakDownCase> {};

TEST_P(ShipBreakDown, FlagOneTurnsAwayCutsTheLevelsAndHurtsTheShip)
{
    const tBreakDownCase& c = GetParam();
    tShipWorld world;
    nShipTest::tFlightShipSystems& set = world.Systems(tShipWorld::kShip);
    // Start levels that the rows' fLevels refer to: with flag 1 they drop from 10 to 4 and from 5
    // to 2, with flag 0 they stay 10 and 5.
    tLevelTarget first(10), third(5);
    // The second target is missing: only those that exist are cut.
    set.fBreakDownTargets = {&first, nullptr, &third};
    tNetMsg_kBreakDown message;
    message.fHeading = 2000;
    message.fFlag = c.fFlag;
    Send(*world.fShip, 3, message);
    EXPECT_EQ(world.Played(127), c.fCues);
    EXPECT_EQ((std::vector<int32_t>{first.fLevel, third.fLevel}), c.fLevels);
    EXPECT_EQ(set.fVolleys, c.fVolleys);
    // The turn is checked for flag 1 alone; the Zero row makes no claim about the ship's last
    // move.
    if (c.fFlag == 1) {
        EXPECT_EQ(world.fShip->LastMoveInDirection().fDirection, 2000);
        EXPECT_EQ(world.fShip->LastMoveInDirection().fFlag, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Flags, ShipBreakDown,
                         ::testing::Values(tBreakDownCase{"One", 1, 1, {4, 2}, {"0 2 0 1 -1"}},
                                           tBreakDownCase{"Zero", 0, 0, {10, 5}, {}}),
                         [](const auto& info) { return std::string(info.param.fName); });

TEST(ShipCommands, ABreakDownOfLevelZeroStaysZero)
{
    tShipWorld world;
    tLevelTarget empty(0);
    // The sole target sits in the middle slot with null on both sides, so the cut has to pass a
    // missing first entry to reach it, and a level of 0 must not go negative.
    world.Systems(tShipWorld::kShip).fBreakDownTargets = {nullptr, &empty, nullptr};
    tNetMsg_kBreakDown message;
    message.fFlag = 1;
    Send(*world.fShip, 3, message);
    EXPECT_EQ(empty.fLevel, 0);
}

TEST(ShipCommands, RotateTractorGivesTheTractorItsDirection)
{
    tShipWorld world;
    tNetMsg_kRotateTractor message;
    message.fDirection = 2;
    Send(*world.fShip, 27, message);
    // The same id without a body must add no rotation: the list below still holds the single 2.
    SendEmpty(*world.fShip, 27);
    EXPECT_EQ(world.Systems(tShipWorld::kShip).fTractorRotations, std::vector<int32_t>{2});
}

TEST(ShipCommands, OtherIdsGoToTheSystemManagerThenTheStoresThenThePhysicalHandler)
{
    tShipWorld world;
    nShipTest::tFlightShipSystems& set = world.Systems(tShipWorld::kShip);
    // Each id stops at a different stage: 90 is taken by the system manager and never offered to
    // the stores, 94 is declined there and taken by the stores, and 16 is declined by both, so it
    // goes on to make the tractor link.
    set.fSystemManagerTakes = {90};
    set.fStoresManagerTakes = {94};
    SendEmpty(*world.fShip, 90);
    SendEmpty(*world.fShip, 94);
    tNetMsg_kTractorChangeMessage link;
    link.fTargetID = tShipWorld::kOther;
    link.fEngage = 1;
    Send(*world.fShip, 16, link);
    EXPECT_EQ(set.fOffered,
              (std::vector<std::string>{"system 90", "system 94", "stores 94", "system 16", "stores 16"}));
    EXPECT_EQ(world.fClumps.fCalls, std::vector<std::string>{"link 1030 4000"});
}

TEST(ShipCommands, AMissionMessageQueuesItsGameEvent)
{
    tShipWorld world;
    SendEmpty(*world.fShip, 63);
    EXPECT_EQ(world.fGameEvents, std::vector<uint32_t>{0x10019});
}

TEST(ShipCommands, TheTamperCheckSeesLaunchesAndDamageKeysAndTheyGoOn)
{
    tShipWorld world;
    tNetMsg_kCreateDirect fire;
    fire.fTargetID = tShipWorld::kOther;
    fire.fNewEntityID = tShipWorld::kShip + 1;
    fire.fWeaponKind = 8;
    fire.fWeaponIndex = 50;
    Send(*world.fShip, 6, fire);
    EXPECT_NE(world.fManager.GetEntity(tShipWorld::kShip + 1), nullptr);
    tNetMsg_kCreateSeeker seeker;
    seeker.fTargetID = tShipWorld::kOther;
    seeker.fNewEntityID = tShipWorld::kShip + 2;
    seeker.fWeaponKind = 13;
    seeker.fWeaponIndex = 60;
    Send(*world.fShip, 10, seeker);
    EXPECT_NE(world.fManager.GetEntity(tShipWorld::kShip + 2), nullptr);
    // The key reaches the volley cut to its low 16 bits (0x1234567 gives 0x4567, which is 17767),
    // while the tamper check is shown all of it.
    world.Other().ApplyDamage(100, 5, 0x1234567, 0, -1);
    EXPECT_EQ(world.Systems(tShipWorld::kOther).fVolleys, std::vector<std::string>{"100 5 17767 0 -1"});
    // The values stand in the order of the calls: a launch shows the new entity's id, damage shows
    // its key.
    EXPECT_EQ(world.fTamperShown,
              (std::vector<uint32_t>{tShipWorld::kShip + 1, tShipWorld::kShip + 2, 0x1234567}));
}

}  // namespace
