// The command messages the ship hands on: the breakdown, the tractor's rotation, the
// messages its set's managers take, the game event of a mission message, and what the
// tamper check is shown.
#include "entity/ship/EntityControlShip.h"
#include "entity/testing/ShipMessageTestSupport.h"
#include "network/msg/NetMsgEntity.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nEntityShipCommandsTest {

namespace {

using nShipTest::Send;
using nShipTest::SendEmpty;
using nShipTest::tLevelTarget;
using nShipTest::tShipWorld;

// Sends command messages to a ship by their number and checks where each one ends up: on the helm,
// in the ship's systems, at the physical handler, or in the queue of game events. The world
// records what was sent, played and shown, so the tests can also tell that an order was carried
// out without being queued again. A breakdown and the helm orders run as parameterised cases;
// single tests cover the order in which handlers are offered a message, the tamper check and the
// direction of a turn.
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
    // The set is the recording one from the test support, so volleys and the targets to cut can be
    // read and set directly.
    nShipTest::tFlightShipSystems& set = world.Systems(tShipWorld::kShip);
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
    // The helm turns the ship away itself; nothing is queued again.
    const tEntityControlShip& helm = *world.fShip->GetHelm();
    // Only flag 1 gives the helm an order, so its front is looked at in that case alone; with flag
    // 0 the list is empty.
    ASSERT_EQ(helm.Orders().size(), c.fFlag == 1 ? 1u : 0u);
    if (c.fFlag == 1) {
        EXPECT_EQ(helm.Orders().front()->fKind, tEntityControlShip::kTurn);
        EXPECT_EQ(helm.Orders().front()->fHeading, 2000);
        EXPECT_EQ(helm.Orders().front()->fTargetID, 0);
    }
    EXPECT_TRUE(world.fSent.Of(23).empty());
}

// With flag 1 the levels drop to two fifths, 10 to 4 and 5 to 2, and one volley is recorded:
// facing 0, amount 2, key 0, kind 1 and source -1. Flag 0 leaves all of it unchanged.
INSTANTIATE_TEST_SUITE_P(Flags, ShipBreakDown,
                         ::testing::Values(tBreakDownCase{"One", 1, 1, {4, 2}, {"0 2 0 1 -1"}},
                                           tBreakDownCase{"Zero", 0, 0, {10, 5}, {}}),
                         [](const auto& info) { return std::string(info.param.fName); });

TEST(ShipCommands, ABreakDownOfLevelZeroStaysZero)
{
    tShipWorld world;
    tLevelTarget empty(0);
    // The only target present already stands at 0, so the cut must neither take it below zero nor
    // raise it.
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
    // The second message has the same id but no body. It adds no rotation, so the list still holds
    // the single 2 from the first.
    SendEmpty(*world.fShip, 27);
    EXPECT_EQ(world.Systems(tShipWorld::kShip).fTractorRotations, std::vector<int32_t>{2});
}

TEST(ShipCommands, OtherIdsGoToTheSystemManagerThenTheStoresThenThePhysicalHandler)
{
    tShipWorld world;
    nShipTest::tFlightShipSystems& set = world.Systems(tShipWorld::kShip);
    // Each id stops at the first manager that takes it: 90 at the system manager, 94 at the stores
    // after the system manager has passed on it. Id 16 is refused by both and reaches the physical
    // handler, which shows as the link call.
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
    // The message needs no body for its event to be queued.
    SendEmpty(*world.fShip, 63);
    EXPECT_EQ(world.fGameEvents, std::vector<uint32_t>{0x10019});
}

TEST(ShipCommands, TheTamperCheckSeesLaunchesAndDamageKeysAndTheyGoOn)
{
    tShipWorld world;
    tNetMsg_kCreateDirect fire;
    // The new entity's id is what the tamper check is shown for a launch, so each launch gets an
    // id of its own to be told apart in the list at the end.
    fire.fTargetID = tShipWorld::kOther;
    fire.fNewEntityID = tShipWorld::kShip + 1;
    fire.fWeaponKind = 8;
    fire.fWeaponIndex = 50;
    Send(*world.fShip, 6, fire);
    // The entity exists afterwards, which shows that being shown to the check does not hold the
    // launch back.
    EXPECT_NE(world.fManager.GetEntity(tShipWorld::kShip + 1), nullptr);
    tNetMsg_kCreateSeeker seeker;
    seeker.fTargetID = tShipWorld::kOther;
    seeker.fNewEntityID = tShipWorld::kShip + 2;
    seeker.fWeaponKind = 13;
    seeker.fWeaponIndex = 60;
    Send(*world.fShip, 10, seeker);
    EXPECT_NE(world.fManager.GetEntity(tShipWorld::kShip + 2), nullptr);
    // The check sees the whole key, but the systems take 16 bits of it: 0x1234567 is cut to
    // 0x4567, which is 17767 in the recorded volley.
    world.Other().ApplyDamage(100, 5, 0x1234567, 0, -1);
    EXPECT_EQ(world.Systems(tShipWorld::kOther).fVolleys, std::vector<std::string>{"100 5 17767 0 -1"});
    EXPECT_EQ(world.fTamperShown, (std::vector<uint32_t>{tShipWorld::kShip + 1, tShipWorld::kShip + 2, 0x1234567}));
}

// The movement orders: each runs on the ship's helm where it arrives (every peer alike)
// and queues nothing again; a disabled ship or one without a helm takes none.
struct tHelmOrderCase {
    const char* fName;
    uint8_t fId;
    bool fDisabled;
    int32_t fKind;      // the helm's first order; -1 none
    int32_t fTargetID;  // its entity, or the turn's way
    uint16_t fHeading;
    tVector3 fPoint;
    int32_t fOrbitCues;
};

class ShipHelmOrders : public ::testing::TestWithParam<tHelmOrderCase> {};

// Builds the body that belongs to the id. The default sends an orbit, so a new id needs a case of
// its own or it would go out with the wrong body.
void SendHelmOrder(tEntityShip& ship, uint8_t id)
{
    switch (id) {
    case 21: {
        tNetMsg_kHoldPosition message;
        message.fEntityID = tShipWorld::kOther;
        Send(ship, id, message);
        return;
    }
    case 23: {
        tNetMsg_kMoveInDirection message;
        message.fDirection = 6000;
        // The byte 255 arrives in the helm's order as the way -1, which the MoveInDirection case
        // expects.
        message.fFlag = 255;
        Send(ship, id, message);
        return;
    }
    case 24: {
        tNetMsg_kMoveTo message;
        message.fPosition = {0, 300, 0};
        Send(ship, id, message);
        return;
    }
    default: {
        tNetMsg_kOrbit message;
        message.fEntityID = tShipWorld::kOther;
        Send(ship, id, message);
        return;
    }
    }
}

// A kind below zero means that no order is expected, and the test then ends before it reads the
// front of an empty list. The cue count is checked first, so it also covers the disabled ships.
TEST_P(ShipHelmOrders, RunOnTheHelmAndQueueNothingAgain)
{
    const tHelmOrderCase& c = GetParam();
    tShipWorld world;
    world.Systems(tShipWorld::kShip).fDisabled = c.fDisabled;
    SendHelmOrder(*world.fShip, c.fId);
    const tEntityControlShip& helm = *world.fShip->GetHelm();
    EXPECT_TRUE(world.fSent.Of(c.fId).empty());
    EXPECT_EQ(std::count(world.fVoiceCues.begin(), world.fVoiceCues.end(), 31), c.fOrbitCues);
    if (c.fKind < 0) {
        EXPECT_TRUE(helm.Orders().empty());
        return;
    }
    ASSERT_EQ(helm.Orders().size(), 1u);
    const tEntityControlShip::tOrder& order = *helm.Orders().front();
    EXPECT_EQ(order.fKind, c.fKind);
    EXPECT_EQ(order.fTargetID, c.fTargetID);
    EXPECT_EQ(order.fHeading, c.fHeading);
    EXPECT_EQ(order.fPoint, c.fPoint);
    // A move to a point also leaves a marker entity in the world, whose id the order keeps.
    if (c.fKind == tEntityControlShip::kMoveTo) {
        EXPECT_NE(world.fManager.GetEntity(order.fMarkerID), nullptr);
    }
}

// HoldPosition and Orbit both become a follow order on the other ship; cue 31 is what tells them
// apart. Each order is then repeated on a disabled ship, where neither an order nor a cue may
// result.
INSTANTIATE_TEST_SUITE_P(
    Ids, ShipHelmOrders,
    ::testing::Values(
        tHelmOrderCase{"HoldPosition", 21, false, tEntityControlShip::kFollow, tShipWorld::kOther, 0, {0, 0, 0}, 0},
        tHelmOrderCase{"MoveInDirection", 23, false, tEntityControlShip::kTurn, -1, 6000, {0, 0, 0}, 0},
        tHelmOrderCase{"MoveTo", 24, false, tEntityControlShip::kMoveTo, -1, 0, {0, 300, 0}, 0},
        tHelmOrderCase{"Orbit", 25, false, tEntityControlShip::kFollow, tShipWorld::kOther, 0, {0, 0, 0}, 1},
        tHelmOrderCase{"HoldPositionDisabled", 21, true, -1, 0, 0, {0, 0, 0}, 0},
        tHelmOrderCase{"MoveInDirectionDisabled", 23, true, -1, 0, 0, {0, 0, 0}, 0},
        tHelmOrderCase{"MoveToDisabled", 24, true, -1, 0, 0, {0, 0, 0}, 0},
        tHelmOrderCase{"OrbitDisabled", 25, true, -1, 0, 0, {0, 0, 0}, 0}),
    [](const auto& info) { return std::string(info.param.fName); });

TEST(ShipCommands, HelmOrdersToAShipWithoutAHelmDoNothing)
{
    tShipWorld world;
    // This ship is added without a helm, and the assertion below makes sure of it, since the test
    // would prove nothing about a ship that had one.
    auto* bare = new tEntityShip(world.fManager);
    bare->fID = tShipWorld::kShip + 5;
    ASSERT_TRUE(world.fManager.AddEntity(bare));
    ASSERT_EQ(bare->GetHelm(), nullptr);
    // Sends all four helm orders in turn; none may queue a message or play the orbit cue.
    for (uint8_t id : {21, 23, 24, 25})
        SendHelmOrder(*bare, id);
    EXPECT_TRUE(world.fSent.fSent.empty());
    EXPECT_TRUE(world.fVoiceCues.empty());
}

TEST(ShipCommands, AMoveInDirectionOrderThenSteersTheShipItsWay)
{
    tShipWorld world;
    tNetMsg_kMoveInDirection message;
    message.fDirection = 100;
    message.fFlag = 255;
    Send(*world.fShip, 23, message);
    // A single step is enough, as the sign of the yaw rate already tells which way the turn began.
    world.Step(1.0f / 30.0f);
    // 100 units up is the short way round (a rising heading); the order's way is the
    // long way, down.
    EXPECT_LT(world.fShip->GetYawRate(), 0.0f);
    message.fFlag = 0;
    message.fDirection = 200;
    world.fRealMicros += 3000000.0;
    // With flag 0 the yaw rate turns positive, towards the higher heading, so the later order
    // steers the ship although the first turn had begun the other way.
    Send(*world.fShip, 23, message);
    world.Step(1.0f / 30.0f);
    EXPECT_GT(world.fShip->GetYawRate(), 0.0f);
}

}  // namespace

}  // namespace nEntityShipCommandsTest
