/*
 * Tests the plasma D-rack by placing fake threats, stepping the rack and reading the launches it
 * queues. The cases cover the content of a launch, the choice of target by reach, kind and
 * distance, the sharing of taken targets between racks, the magazine cycle and the published
 * estimates. Threats keep their place and queued launches never become entities, so game time and
 * the taken list decide whether a drone can be shot at twice.
 */
#include "weapons/PlasmaDRackTube.h"

#include "network/msg/NetMsgId.h"
#include "weapons/AntiDroneRack.h"
#include "weapons/testing/DefenceRackTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nWeaponTest::tOpenRack;

constexpr int32_t kType = tPlasmaDRackTube::kWeaponType;

class PlasmaDRackTest : public nWeaponTest::tDefenceRackFixture {
protected:
    tOpenRack<tPlasmaDRackTube>& Rack(int32_t racks = 1) { return AddRack<tPlasmaDRackTube>(kType, racks); }
    std::vector<int32_t> LaunchTargets() const
    {
        std::vector<int32_t> targets;
        // Each queued message is read as a seeker launch, so this suits only tests in which
        // nothing but D-racks has fired.
        for (std::size_t i = 0; i < Queued().size(); ++i)
            targets.push_back(Body<tNetMsg_kCreateSeeker>(i).fTargetID);
        return targets;
    }
};

// One rack gives 4 torpedoes loaded and 8 in store, enough for two refills. The time since the
// last shot starts at a full interval, so a new rack is ready without waiting.
TEST_F(PlasmaDRackTest, AOneRackMountHoldsFourAndEightInStore)
{
    auto& rack = Rack();
    EXPECT_EQ(rack.GetCapacity(), 4);
    EXPECT_EQ(rack.GetNumberLoaded(), 4);
    EXPECT_EQ(rack.GetReloads(), 8);
    EXPECT_FLOAT_EQ(rack.GetRefillTime(), 1.33f);
    EXPECT_FLOAT_EQ(rack.GetRefillTimer(), 1.33f);
    EXPECT_EQ(rack.GetShotTimer(), 0.0f);
    EXPECT_EQ(rack.GetTimeSinceShot(), tDefenceRack::kShotInterval);
    EXPECT_TRUE(rack.IsReady());
}

TEST_F(PlasmaDRackTest, ALaunchIsAPlasmaDTorpedoOfTenPointsWithoutDelay)
{
    auto& rack = Rack();
    const int32_t drone = AddDrone(30.0f);
    Step(rack);
    ASSERT_EQ(Queued().size(), 1u);
    EXPECT_EQ(Queued()[0].fId, 10);
    EXPECT_EQ(Queued()[0].fTarget, kShipID);
    EXPECT_EQ(Queued()[0].fDelay, 0.0);
    const auto body = Body<tNetMsg_kCreateSeeker>(0);
    EXPECT_EQ(body.fTargetID, drone);
    // The new entity's id is the next free one, which the fake world starts at 1000.
    EXPECT_EQ(body.fNewEntityID, 1000);
    EXPECT_EQ(body.fWeaponKind, kType);
    EXPECT_EQ(body.fWeaponIndex, kMount);
    EXPECT_EQ(body.fMode, 0);
    EXPECT_EQ(body.fMaxDamage, 10);
    EXPECT_EQ(body.fSpecialDamageFlags, 0);
    EXPECT_EQ(rack.GetNumberLoaded(), 3);
    // Update adds the step first and Scan then clears the time, so the value is exactly 0.0 after
    // a launch.
    EXPECT_EQ(rack.GetTimeSinceShot(), 0.0f);
    EXPECT_EQ(rack.GetShotTimer(), tDefenceRack::kShotInterval);
    EXPECT_TRUE(fServices.fWeaponsState.GetDRackTargets().Contains(drone));
}

// One drone ahead (behind when negative) of a rack on the forward arc.
struct tReachCase {
    const char* fName;
    float fDistance;
    bool fEngaged;
};

class PlasmaDRackReach : public PlasmaDRackTest, public testing::WithParamInterface<tReachCase> {};

TEST_P(PlasmaDRackReach, EngagesBelow70InsideAnArc)
{
    auto& rack = Rack();
    AddDrone(GetParam().fDistance);
    Step(rack);
    EXPECT_EQ(Queued().size(), GetParam().fEngaged ? 1u : 0u);
}

// The reach is compared strictly, so 69.9 is engaged and 70.0 is not. The drone at -20 is near
// enough but lies behind the forward arc.
INSTANTIATE_TEST_SUITE_P(Cases, PlasmaDRackReach,
                         testing::Values(tReachCase{"Near", 20.0f, true}, tReachCase{"JustInside", 69.9f, true},
                                         tReachCase{"AtTheReach", 70.0f, false},
                                         tReachCase{"OutsideTheArcs", -20.0f, false}),
                         [](const auto& info) { return std::string(info.param.fName); });

// What kind of threat lies 30 ahead.
enum class tThreatKind : uint8_t { kDrone, kDroneD, kFighter, kPF, kFrigate, kCloakedPF, kCloakedFighter, kDead };

struct tKindCase {
    const char* fName;
    tThreatKind fKind;
    bool fEngaged;
};

class PlasmaDRackKind : public PlasmaDRackTest, public testing::WithParamInterface<tKindCase> {};

TEST_P(PlasmaDRackKind, TakesDronesSmallCraftAndPFsWhoseCloakIsOff)
{
    auto& rack = Rack();
    int32_t id = -1;
    switch (GetParam().fKind) {
    case tThreatKind::kDrone:
        id = AddDrone(30.0f);
        break;
    case tThreatKind::kDroneD:
        id = AddDrone(30.0f, 28);
        break;
    case tThreatKind::kFighter:
    // A cloaked craft is built like the visible one and gets its cloak state after the switch, so
    // the cloak is the only difference between the two cases.
    case tThreatKind::kCloakedFighter:
        id = AddShip(30.0f, true);
        break;
    case tThreatKind::kPF:
    case tThreatKind::kCloakedPF:
        id = AddShip(30.0f, false, kClassPF);
        break;
    case tThreatKind::kFrigate:
        // The frigate is added without the PF class and without the small craft flag, so it fails
        // both branches of IsCandidate.
        id = AddShip(30.0f, false);
        break;
    case tThreatKind::kDead:
        id = AddDrone(30.0f);
        fServices.fThreatEntities[id].fAlive = false;
        break;
    }
    if (GetParam().fKind == tThreatKind::kCloakedPF || GetParam().fKind == tThreatKind::kCloakedFighter)
        fServices.fCloakStates[id] = 6;
    Step(rack);
    EXPECT_EQ(LaunchTargets(), GetParam().fEngaged ? std::vector<int32_t>{id} : std::vector<int32_t>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, PlasmaDRackKind,
                         testing::Values(tKindCase{"Drone", tThreatKind::kDrone, true},
                                         tKindCase{"DroneRackD", tThreatKind::kDroneD, false},
                                         tKindCase{"Fighter", tThreatKind::kFighter, true},
                                         tKindCase{"PF", tThreatKind::kPF, true},
                                         tKindCase{"Frigate", tThreatKind::kFrigate, false},
                                         tKindCase{"CloakedPF", tThreatKind::kCloakedPF, false},
                                         tKindCase{"CloakedFighter", tThreatKind::kCloakedFighter, false},
                                         tKindCase{"Dead", tThreatKind::kDead, false}),
                         [](const auto& info) { return std::string(info.param.fName); });

// The nearest drone is the second of three in the list, so a rack that took the first or the last
// entry would fail.
TEST_F(PlasmaDRackTest, TakesTheNearestCandidate)
{
    auto& rack = Rack();
    AddDrone(50.0f);
    const int32_t nearer = AddDrone(35.0f);
    AddDrone(60.0f);
    Step(rack);
    EXPECT_EQ(LaunchTargets(), std::vector<int32_t>{nearer});
}

// The first rack takes the drone at 20 and records it. The second rack skips that one and takes
// the drone at 40, although 20 is nearer to it as well.
TEST_F(PlasmaDRackTest, TwoRacksAtOneGameTimeNeverTakeOneDrone)
{
    auto& first = Rack();
    auto& second = Rack();
    const int32_t near = AddDrone(20.0f);
    const int32_t far = AddDrone(40.0f);
    Step(first);
    Step(second);
    EXPECT_EQ(LaunchTargets(), (std::vector<int32_t>{near, far}));
    // Both taken at this game time: neither rack launches again.
    Steps(first, 2);
    Steps(second, 2);
    EXPECT_EQ(Queued().size(), 2u);
    // A new game time empties the list.
    fServices.fGameTime = 1.0;
    // The drone at 20 is taken again because the emptied list no longer bars it and no torpedo in
    // the fake world chases it.
    Step(first);
    EXPECT_EQ(LaunchTargets(), (std::vector<int32_t>{near, far, near}));
}

TEST_F(PlasmaDRackTest, ARackOfAnotherShipOnTheMachineDoesNotTakeTheDroneAgain)
{
    nShipSysTest::tFakeShipServices otherServices;
    otherServices.fShipID = 8;
    // Binding the same weapons state puts both ships on one machine, with one list of taken
    // targets.
    otherServices.fBoundWeaponsState = &fServices.fWeaponsState;
    // The network is shared too, so the launches of both ships arrive in the queue that
    // LaunchTargets reads.
    otherServices.fBoundNet = &fServices.fNet;
    otherServices.fEngineTime = 1000000.0;
    tTestShipSystems otherSet{otherServices};
    otherSet.SetAlertState(1);
    auto* other = otherSet.AddWeapon(new tPlasmaDRackTube(&otherSet, tBaseWeapon::tSpecRecord{kType, 0, 0}), kMount);
    other->SetArcCode(kArcFA);

    auto& rack = Rack();
    const int32_t drone = AddDrone(30.0f);
    // The second ship has a fake world of its own. The drone has to be copied into it after
    // AddDrone, or the other rack would hold its fire simply because it saw nothing.
    otherServices.fOthers = fServices.fOthers;
    otherServices.fThreatEntities = fServices.fThreatEntities;
    otherServices.fSurfaceDistances = fServices.fSurfaceDistances;
    otherServices.fShipThreats = fServices.fShipThreats;
    Step(rack);
    other->Update(kStep);
    EXPECT_EQ(LaunchTargets(), std::vector<int32_t>{drone});
    // Its own list is apart: one of another machine takes it.
    otherServices.fBoundWeaponsState = nullptr;
    // The engine clock moves on so that the throttle allows another scan. The game time stays, so
    // only the separate list can explain the second launch.
    otherServices.fEngineTime += kEngineStep;
    other->Update(kStep);
    EXPECT_EQ(LaunchTargets(), (std::vector<int32_t>{drone, drone}));
}

// A fired entity that already chases the drone, by its weapon type.
struct tChaserCase {
    const char* fName;
    int32_t fChaserType;
    bool fEngaged;
};

class PlasmaDRackChaser : public PlasmaDRackTest, public testing::WithParamInterface<tChaserCase> {};

// Only a chaser of the rack's own weapon type keeps it from firing. A drone chased by a torpedo of
// type 0 is still taken.
TEST_P(PlasmaDRackChaser, ADroneChasedByAPlasmaDTorpedoIsNotTakenAgain)
{
    auto& rack = Rack();
    const int32_t drone = AddDrone(30.0f);
    const int32_t chaser = AddChaser(drone, GetParam().fChaserType);
    Step(rack);
    EXPECT_EQ(Queued().size(), GetParam().fEngaged ? 1u : 0u);
    // Once the torpedo is gone the drone is taken.
    fServices.fOthers.erase(chaser);
    // In the case that fired at once, the drone is on the taken list. A new game time clears it,
    // so both cases can go on to the same last check.
    fServices.fGameTime = 1.0;
    Steps(rack, 2);
    // At least one is asked for and not exactly one, because the PlasmaR case already has a launch
    // from the first step.
    EXPECT_GE(Queued().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlasmaDRackChaser,
                         testing::Values(tChaserCase{"PlasmaD", kType, false}, tChaserCase{"PlasmaR", 0, true}),
                         [](const auto& info) { return std::string(info.param.fName); });

// The anti-drone rack stands on the same erratic ship and faces the same drone. Its shot shows
// that the D-rack's silence comes from its own check in Update and not from a target that cannot
// be hit.
TEST_F(PlasmaDRackTest, ErraticManeuversStopTheDRackButNotTheAntiDroneRack)
{
    Erratic();
    auto& rack = Rack();
    auto& antiDrone = AddRack<tAntiDroneRack>(tAntiDroneRack::kSixShotType);
    AddDrone(30.0f);
    Steps(rack, 2);
    EXPECT_TRUE(Queued().empty());
    Step(antiDrone);
    ASSERT_EQ(Queued().size(), 1u);
    EXPECT_EQ(Queued()[0].fId, tNetMsgId::kCreateSeekerAtPoint);
}

// Four drones and four torpedoes give one launch a step, and the wait starts with the last of
// them. 42 steps of 1/32 make 1.3125, which leaves 1.33 - 1.3125 = 0.0175, and the 43rd step
// passes zero. The refill takes 4 of the 8 in store.
TEST_F(PlasmaDRackTest, FourLaunchesThenFourRefilled133TurnsAfterTheLast)
{
    auto& rack = Rack();
    for (const float distance : {20.0f, 30.0f, 40.0f, 50.0f})
        AddDrone(distance);
    Steps(rack, 4);
    ASSERT_EQ(Queued().size(), 4u);
    EXPECT_EQ(rack.GetNumberLoaded(), 0);
    EXPECT_EQ(rack.GetReloads(), 8);
    // 42 steps of 1/32 leave 0.0175 of the 1.33.
    Steps(rack, 42);
    EXPECT_EQ(rack.GetNumberLoaded(), 0);
    EXPECT_NEAR(rack.GetRefillTimer(), 0.0175f, 1e-5f);
    // The time since the shot goes on growing while the magazine is empty.
    EXPECT_NEAR(rack.GetTimeSinceShot(), 42 * kStep, 1e-5f);
    Step(rack);
    EXPECT_EQ(rack.GetNumberLoaded(), 4);
    EXPECT_EQ(rack.GetReloads(), 4);
    // Every drone was taken at this game time.
    EXPECT_EQ(Queued().size(), 4u);
}

// The range table has a single bracket, so a distance of 50 gives bracket 0 and one of 80 gives
// none. The estimate methods take any bracket number below 70 when called directly, which is why
// 69 still gives 8.0 and 70 gives 0.0.
TEST_F(PlasmaDRackTest, PublishesOneBracketOf70)
{
    auto& rack = Rack();
    const int32_t drone = AddDrone(30.0f);
    const int32_t frigate = AddShip(30.0f, false);
    ASSERT_EQ(rack.GetRangeTable()->GetCount(), 1);
    EXPECT_EQ(rack.GetRangeTable()->GetRange(0), 70.0f);
    EXPECT_EQ(rack.GetRangeBracket(69.9f), 0);
    EXPECT_EQ(rack.GetRangeBracket(70.1f), tRangeBracketTable::kNoBracket);
    EXPECT_EQ(rack.GetExpectedDamageAtRange(50.0f, drone, 0), 8.0f);
    EXPECT_EQ(rack.GetExpectedDamageAtRange(80.0f, drone, 0), 0.0f);
    EXPECT_EQ(rack.GetExpectedDamage(69, drone, 0), 8.0f);
    EXPECT_EQ(rack.GetExpectedDamage(0, frigate, 0), 0.0f);
    // An id of -1 stands for no target and gives no expected damage.
    EXPECT_EQ(rack.GetExpectedDamage(0, -1, 0), 0.0f);
    EXPECT_EQ(rack.GetMaxDamage(69), 8.0f);
    EXPECT_EQ(rack.GetMaxDamage(70), 0.0f);
    EXPECT_EQ(rack.GetMinDamage(0), 0.0f);
}

}  // namespace
