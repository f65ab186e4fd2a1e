/*
 * Steps an anti-drone rack against placed drones and ships and reads its shots back from the
 * queued messages. A test adds a rack and its threats, scripts the dice, steps the rack and then
 * decodes the queue through Shot or ShotTargets. The dice must be scripted before the step that
 * rolls them: the first is the roll to hit, and the second, drawn only on a hit, is the damage.
 * Damage above 100 therefore means a hit on a drone, and 0 means a miss that was still fired.
 */
#include "weapons/AntiDroneRack.h"

#include "network/msg/NetMsgId.h"
#include "weapons/testing/DefenceRackTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nWeaponTest::tOpenRack;

constexpr int32_t kSixShot = tAntiDroneRack::kSixShotType;
constexpr int32_t kTwelveShot = tAntiDroneRack::kTwelveShotType;

// The fields of a queued seeker-at-a-point body, in wire order.
struct tInterceptor {
    int32_t fTarget = 0;
    int32_t fID = 0;
    uint8_t fType = 0;
    uint8_t fMount = 0;
    int32_t fDamage = 0;
    uint8_t fByte = 0;
    tVector3 fPoint{};
};

class AntiDroneRackTest : public nWeaponTest::tDefenceRackFixture {
protected:
    // Takes the number of racks first, since most tests vary that alone; AddRack wants the type
    // first.
    tOpenRack<tAntiDroneRack>& Rack(int32_t racks = 1, int32_t type = kSixShot)
    {
        return AddRack<tAntiDroneRack>(type, racks);
    }
    tInterceptor Shot(std::size_t index) const
    {
        const auto body = Body<tNetMsg_kCreateSeekerAtPoint>(index);
        // Filled by position, so the order must match the members of tInterceptor: fMount receives
        // the body's mode and fByte its special damage flags.
        return tInterceptor{body.fTargetID,  body.fNewEntityID,        body.fWeaponKind, body.fMode,
                            body.fMaxDamage, body.fSpecialDamageFlags, body.fPoint};
    }
    // Reads each queued message as a seeker body, in queue order. An empty result means that
    // nothing was fired.
    std::vector<int32_t> ShotTargets() const
    {
        std::vector<int32_t> targets;
        for (std::size_t i = 0; i < Queued().size(); ++i)
            targets.push_back(Shot(i).fTarget);
        return targets;
    }
};

TEST_F(AntiDroneRackTest, ASixShotRackStartsFullWithTwoMagazinesInStore)
{
    auto& rack = Rack(2);
    EXPECT_EQ(rack.GetCapacity(), 6);
    EXPECT_EQ(rack.GetNumberOfRacks(), 2);
    EXPECT_EQ(rack.GetNumberLoaded(), 12);
    // Two further magazines for each rack: 2 racks times 2 magazines times 6 shots.
    EXPECT_EQ(rack.GetReloads(), 24);
    EXPECT_EQ(rack.GetRefillTime(), 1.0f);
    EXPECT_EQ(rack.GetReloadMultiple(), 2);
    EXPECT_EQ(rack.GetShotTimer(), tDefenceRack::kShotInterval);
    auto& large = Rack(1, kTwelveShot);
    EXPECT_EQ(large.GetCapacity(), 12);
    EXPECT_EQ(large.GetNumberLoaded(), 12);
    // One rack of twelve keeps the same two magazines in store, 2 times 12, but takes twice as
    // long to refill.
    EXPECT_EQ(large.GetReloads(), 24);
    EXPECT_EQ(large.GetRefillTime(), 2.0f);
    EXPECT_EQ(large.GetRefillTimer(), 2.0f);
}

// Which alert states let the rack shoot.
struct tAlertCase {
    const char* fName;
    uint8_t fAlert;
    bool fShoots;
};

class AntiDroneRackAlert : public AntiDroneRackTest, public testing::WithParamInterface<tAlertCase> {};

TEST_P(AntiDroneRackAlert, ShootsOnlyAtAlert)
{
    fSet.SetAlertState(GetParam().fAlert);
    auto& rack = Rack();
    const int32_t drone = AddDrone(30.0f);
    // At 30.0 three faces hit, so a 6 misses and no damage die is needed. The miss still queues a
    // message, which is all this test looks at.
    ScanDice({6});
    Step(rack);
    EXPECT_EQ(ShotTargets(), GetParam().fShoots ? std::vector<int32_t>{drone} : std::vector<int32_t>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, AntiDroneRackAlert,
                         testing::Values(tAlertCase{"Green", 0, false}, tAlertCase{"Yellow", 1, true},
                                         tAlertCase{"Red", 2, true}),
                         [](const auto& info) { return std::string(info.param.fName); });

// One drone at a distance and the die the shot rolls.
struct tRangeCase {
    // fEngaged tells whether a shot leaves at all; fHits matters only when it does.
    const char* fName;
    float fDistance;
    int32_t fDie;
    bool fEngaged;
    bool fHits;
};

class AntiDroneRackRange : public AntiDroneRackTest, public testing::WithParamInterface<tRangeCase> {};

TEST_P(AntiDroneRackRange, EngagesBetween10And40ByTheHitTable)
{
    const tRangeCase& c = GetParam();
    auto& rack = Rack();
    const int32_t drone = AddDrone(c.fDistance);
    // The 3 is the damage die: a hit on a drone adds 100 and gives 103.
    ScanDice({c.fDie, 3});
    Step(rack);
    if (!c.fEngaged) {
        EXPECT_TRUE(Queued().empty());
        // A drone out of range must not cost a shot from the magazine.
        EXPECT_EQ(rack.GetNumberLoaded(), 6);
        return;
    }
    ASSERT_EQ(ShotTargets(), std::vector<int32_t>{drone});
    EXPECT_EQ(rack.GetNumberLoaded(), 5);
    EXPECT_EQ(Shot(0).fDamage, c.fHits ? 103 : 0);
}

// At 10.0 the drone is engaged, but that bracket has no hit faces, so even a 1 misses. The bounds
// belong to the nearer bracket, which gives 20.0 two faces and 40.0 four.
INSTANTIATE_TEST_SUITE_P(Cases, AntiDroneRackRange,
                         testing::Values(tRangeCase{"TooClose", 9.9f, 1, false, false},
                                         tRangeCase{"AtTenNeverHits", 10.0f, 1, true, false},
                                         tRangeCase{"Bracket1TwoFaces", 20.0f, 2, true, true},
                                         tRangeCase{"Bracket1MissesOnThree", 20.0f, 3, true, false},
                                         tRangeCase{"AtFortyFourFaces", 40.0f, 4, true, true},
                                         tRangeCase{"AtFortyMissesOnFive", 40.0f, 5, true, false},
                                         tRangeCase{"TooFar", 40.1f, 1, false, false}),
                         [](const auto& info) { return std::string(info.param.fName); });

// Two drones: which one the rack takes.
struct tChoiceCase {
    const char* fName;
    float fFirst;
    float fSecond;
    int32_t fChosen;  // 0 the first, 1 the second
};

class AntiDroneRackChoice : public AntiDroneRackTest, public testing::WithParamInterface<tChoiceCase> {};

TEST_P(AntiDroneRackChoice, TakesTheMostHitFacesThenTheNearest)
{
    auto& rack = Rack();
    // Braced initialisers run from left to right, so the first drone is also placed first.
    const int32_t drones[] = {AddDrone(GetParam().fFirst), AddDrone(GetParam().fSecond)};
    ScanDice({6});
    Step(rack);
    EXPECT_EQ(ShotTargets(), std::vector<int32_t>{drones[GetParam().fChosen]});
}

// At 25.0 three faces hit and at 35.0 four, so the farther drone wins. 32.0 and 38.0 share a
// bracket, where the nearer one wins whichever was placed first.
INSTANTIATE_TEST_SUITE_P(Cases, AntiDroneRackChoice,
                         testing::Values(tChoiceCase{"MoreFacesFarther", 25.0f, 35.0f, 1},
                                         tChoiceCase{"SameFacesNearer", 38.0f, 32.0f, 1},
                                         tChoiceCase{"NearerListedFirst", 32.0f, 38.0f, 0}),
                         [](const auto& info) { return std::string(info.param.fName); });

TEST_F(AntiDroneRackTest, TheShotIsASeekerAtTheTargetsPositionWithoutDelay)
{
    auto& rack = Rack(1, kTwelveShot);
    const int32_t drone = AddDrone(30.0f);
    // Three different coordinates, so a swapped or dropped one would show in the message.
    fServices.fOthers[drone].fPosition = tVector3{30.0f, 2.5f, -1.0f};
    ScanDice({1, 4});
    Step(rack);
    ASSERT_EQ(Queued().size(), 1u);
    EXPECT_EQ(Queued()[0].fId, tNetMsgId::kCreateSeekerAtPoint);
    EXPECT_EQ(Queued()[0].fTarget, kShipID);
    EXPECT_EQ(Queued()[0].fDelay, 0.0);
    const tInterceptor shot = Shot(0);
    EXPECT_EQ(shot.fTarget, drone);
    // The free id that the world hands out for the new seeker.
    EXPECT_EQ(shot.fID, 1000);
    // The message names the six-shot kind although the rack here is a twelve-shot one.
    EXPECT_EQ(shot.fType, kSixShot);
    EXPECT_EQ(shot.fMount, 0);
    EXPECT_EQ(shot.fDamage, 104);
    EXPECT_EQ(shot.fByte, 0);
    EXPECT_EQ(shot.fPoint.fX, 30.0f);
    EXPECT_EQ(shot.fPoint.fY, 2.5f);
    EXPECT_EQ(shot.fPoint.fZ, -1.0f);
}

TEST_F(AntiDroneRackTest, AHitKillsADroneAndDropsItFromTheTeamsThreats)
{
    auto& rack = Rack();
    // Health of 640 counts as 640 / 64 = 10 against the damage, so even the smallest hit, 1 + 100,
    // destroys the drone and removes the threat.
    const int32_t drone = AddDrone(30.0f, kDroneA, 640);
    // Listed with the team beforehand, so that the count of 0 after the shot shows a removal.
    fServices.Teams().AddThreat(0, drone, 10);
    ScanDice({1, 1});
    Step(rack);
    ASSERT_EQ(Queued().size(), 1u);
    EXPECT_GE(Shot(0).fDamage, 101);
    EXPECT_EQ(fServices.Teams().GetThreatCount(0), 0);
    EXPECT_TRUE(fServices.Teams().WasThreatRemoved(drone, 0));
    // Dropped by the team, it is not taken again.
    Steps(rack, 2);
    EXPECT_EQ(Queued().size(), 1u);
}

TEST_F(AntiDroneRackTest, AFighterTakesOneToSixAndStaysAThreat)
{
    auto& rack = Rack();
    const int32_t fighter = AddShip(30.0f, true);
    ScanDice({1, 6});
    Step(rack);
    ASSERT_EQ(ShotTargets(), std::vector<int32_t>{fighter});
    // A fighter is not a fired entity, so the die counts alone, without the 100 added for drones.
    // That is too little to destroy it, and it stays on the team's list.
    EXPECT_EQ(Shot(0).fDamage, 6);
    EXPECT_FALSE(fServices.Teams().WasThreatRemoved(fighter, 0));
}

TEST_F(AntiDroneRackTest, AFrigateADeadDroneAndOtherFiredTypesAreNoTargets)
{
    auto& rack = Rack();
    AddShip(30.0f, false);
    // Type 28 lies inside the span of drone types but is left out of it, and 38 lies just past the
    // last type scanned.
    AddDrone(30.0f, 28);
    AddDrone(30.0f, 38);
    const int32_t dead = AddDrone(30.0f);
    fServices.fThreatEntities[dead].fAlive = false;
    Step(rack);
    EXPECT_TRUE(Queued().empty());
    // All of them stand at 30.0, well inside the near distance of 80.0, yet none may raise the
    // flag that hurries the next scan.
    EXPECT_FALSE(rack.IsThreatNear());
}

// The relation between the teams of the ship and of a drone.
struct tRelationCase {
    const char* fName;
    int32_t fRelation;
    bool fEngaged;
};

class AntiDroneRackRelation : public AntiDroneRackTest, public testing::WithParamInterface<tRelationCase> {};

TEST_P(AntiDroneRackRelation, FriendsAreLeftAlone)
{
    // Set before the step, as the relation is what decides whether the drone counts as a threat.
    // No dice are scripted, because hit or miss makes no difference to the count.
    fServices.fRelation = GetParam().fRelation;
    auto& rack = Rack();
    AddDrone(30.0f);
    Step(rack);
    EXPECT_EQ(Queued().size(), GetParam().fEngaged ? 1u : 0u);
    // A drone that is left alone must not raise the near flag either.
    EXPECT_EQ(rack.IsThreatNear(), GetParam().fEngaged);
}

// Only 0 and 5 are engaged; 2, 3, 4 and 7 are all left alone.
INSTANTIATE_TEST_SUITE_P(Cases, AntiDroneRackRelation,
                         testing::Values(tRelationCase{"Unknown", 0, true}, tRelationCase{"Allied2", 2, false},
                                         tRelationCase{"Allied3", 3, false}, tRelationCase{"Relation4", 4, false},
                                         tRelationCase{"Enemy", 5, true}, tRelationCase{"Relation7", 7, false}),
                         [](const auto& info) { return std::string(info.param.fName); });

// The die with the helm's erratic maneuvers and a rank-5 weapons officer, at bracket 3.
struct tDieCase {
    const char* fName;
    bool fErratic;
    bool fSharpshooter;
    int32_t fDie;
    bool fHits;
};

class AntiDroneRackDie : public AntiDroneRackTest, public testing::WithParamInterface<tDieCase> {};

TEST_P(AntiDroneRackDie, ErraticManeuversRaiseAndTheOfficerLowersIt)
{
    const tDieCase& c = GetParam();
    if (c.fErratic)
        Erratic();
    if (c.fSharpshooter)
        WithSharpshooter();
    auto& rack = Rack();
    // At 35.0 four faces hit, so a final die of 4 is the last that hits and one step either way
    // shows in the result.
    AddDrone(35.0f);
    ScanDice({c.fDie, 2});
    Step(rack);
    ASSERT_EQ(Queued().size(), 1u);
    EXPECT_EQ(Shot(0).fDamage, c.fHits ? 102 : 0);
}

// Erratic maneuvers turn 4 into 5, a miss; the officer turns 5 into 4, a hit; together they leave
// the 4 as rolled.
INSTANTIATE_TEST_SUITE_P(Cases, AntiDroneRackDie,
                         testing::Values(tDieCase{"Plain", false, false, 4, true},
                                         tDieCase{"ErraticMisses", true, false, 4, false},
                                         tDieCase{"SharpshooterHits", false, true, 5, true},
                                         tDieCase{"BothCancel", true, true, 4, true}),
                         [](const auto& info) { return std::string(info.param.fName); });

TEST_F(AntiDroneRackTest, SixShotsThenOneTurnOfRefillThenSixFromTheStore)
{
    auto& rack = Rack();
    // Health of 100000 counts as 1562 against at most 106 damage, so the drone is never dropped
    // from the threats and can draw every shot.
    AddDrone(30.0f, kDroneA, 100000);
    Steps(rack, 6);
    ASSERT_EQ(Queued().size(), 6u);
    EXPECT_EQ(rack.GetNumberLoaded(), 0);
    // The store is not touched when the magazine runs empty, only once the refill time is over.
    EXPECT_EQ(rack.GetReloads(), 12);
    // The last shot set the refill clock to the full turn; 32 steps of 1/32 run it out.
    Steps(rack, 31);
    EXPECT_EQ(Queued().size(), 6u);
    EXPECT_EQ(rack.GetNumberLoaded(), 0);
    // After 31 of the 32 steps, 1/32 of a turn is left.
    EXPECT_FLOAT_EQ(rack.GetTimeToCharge(0), 0.03125f);
    Step(rack);
    EXPECT_EQ(rack.GetReloads(), 6);
    // The refill and the next shot fall in the same step: six move from the store and one is fired
    // at once.
    EXPECT_EQ(rack.GetNumberLoaded(), 5);
    EXPECT_EQ(Queued().size(), 7u);
}

TEST_F(AntiDroneRackTest, ShotsFollowEachOtherByTheIntervalOverTheWorkingRacks)
{
    auto& rack = Rack(2);
    AddDrone(30.0f, kDroneA, 100000);
    Step(rack);
    ASSERT_EQ(Queued().size(), 1u);
    // With two racks 1/64 of a turn remains, half the length of a step, so the next step can fire
    // again.
    EXPECT_FLOAT_EQ(rack.GetShotTimer(), 0.015625f);
    EXPECT_FLOAT_EQ(rack.GetTimeToCharge(0), 0.015625f);
    // Shots are still loaded; it is the running shot timer that holds the rack back.
    EXPECT_FALSE(rack.IsReady());
    Step(rack);
    EXPECT_EQ(Queued().size(), 2u);
}

TEST_F(AntiDroneRackTest, TheChargesShowTheMagazines)
{
    auto& rack = Rack(2);
    // Nine shots over two racks of six: the first is full, the second holds 3 of 6, and the other
    // two charges have no rack to show.
    rack.SetLoaded(9);
    EXPECT_EQ(rack.GetCharge(), 1.0f);
    EXPECT_EQ(rack.GetCharge2(), 0.5f);
    EXPECT_EQ(rack.GetCharge3(), 0.0f);
    EXPECT_EQ(rack.GetCharge4(), 0.0f);
    rack.SetLoaded(0);
    // With nothing loaded the charges show the refill instead: 8 of 32 steps are 0.25, and all
    // four carry it, even those without a rack.
    Steps(rack, 8);
    for (const float charge : {rack.GetCharge(), rack.GetCharge2(), rack.GetCharge3(), rack.GetCharge4()})
        EXPECT_FLOAT_EQ(charge, 0.25f);
    rack.SetOffLine();
    EXPECT_EQ(rack.GetCharge(), 0.0f);
}

TEST_F(AntiDroneRackTest, LosingARackTrimsTheLoadedShotsAndDestructionResetsTheTimers)
{
    auto& rack = Rack(3);
    EXPECT_EQ(rack.GetNumberLoaded(), 18);
    // Two half boxes take one of the three racks, and its six shots go with it: 18 becomes 12.
    rack.DamageHalfBoxes(2);
    EXPECT_EQ(rack.GetNumberLoaded(), 12);
    rack.SetLoaded(0);
    Steps(rack, 4);
    // Four steps of 1/32 have run off the full turn of 1.0.
    EXPECT_FLOAT_EQ(rack.GetRefillTimer(), 0.875f);
    // Takes the two racks that are left, which destroys the system; the half-run refill clock must
    // go back to its full turn.
    rack.DamageHalfBoxes(4);
    EXPECT_EQ(rack.GetRefillTimer(), 1.0f);
    EXPECT_EQ(rack.GetShotTimer(), tDefenceRack::kShotInterval);
    EXPECT_FALSE(rack.IsOnLine());
    EXPECT_EQ(rack.GetCharge(), 0.0f);
}

TEST_F(AntiDroneRackTest, AWildWeaselACloakOrABreakdownStopTheScan)
{
    auto& rack = Rack();
    AddDrone(30.0f);
    // Each obstacle is lifted before the next is set, so each has to stop the scan by itself while
    // the drone stays in range.
    fServices.fWildWeasel = 3;
    Steps(rack, 2);
    fServices.fWildWeasel = -1;
    fServices.fCloaked = true;
    Steps(rack, 2);
    fServices.fCloaked = false;
    fSet.fBrokenDown = true;
    Steps(rack, 2);
    EXPECT_TRUE(Queued().empty());
    fSet.fBrokenDown = false;
    // With all three lifted one step fires, which shows that the drone was a valid target all
    // along.
    Steps(rack, 1);
    EXPECT_EQ(Queued().size(), 1u);
}

TEST_F(AntiDroneRackTest, TheScanWaitsForItsThrottleUnlessAThreatIsNear)
{
    auto& rack = Rack();
    // Beyond the near distance of 80.0, so no near threat cuts the wait short.
    AddDrone(100.0f);
    fServices.fEngineTime = 1000000.0;
    fServices.fSequence.ScriptFraction(0.5);
    // Update is called directly here, so that the test alone moves the engine time.
    rack.Update(kStep);
    rack.Update(kStep);
    EXPECT_NEAR(rack.GetNextScanTime(), 1010000.0, 0.01);
    // Nothing near: the next scan waits for 100000 µs past the mark.
    const uint32_t draws = fServices.fSequence.fScaledDraws;
    // One microsecond short of 1010000 + 100000. Each scan that is due makes one scaled draw, so
    // an unchanged count means that no scan took place.
    fServices.fEngineTime = 1109999.0;
    rack.Update(kStep);
    EXPECT_EQ(fServices.fSequence.fScaledDraws, draws);
    fServices.fEngineTime = 1110000.0;
    rack.Update(kStep);
    EXPECT_EQ(fServices.fSequence.fScaledDraws, draws + 1);
}

// The damage figures of the artificial intelligence by bracket, for a drone.
struct tFigureCase {
    const char* fName;
    uint8_t fBracket;
    float fExpected;
    float fMax;
};

class AntiDroneRackFigures : public AntiDroneRackTest, public testing::WithParamInterface<tFigureCase> {};

TEST_P(AntiDroneRackFigures, FollowTheHitTable)
{
    auto& rack = Rack();
    const int32_t drone = AddDrone(30.0f);
    const int32_t frigate = AddShip(30.0f, false);
    // Faces times damage over six: bracket 1 gives 2 * 6 / 6 = 2.0, and brackets 2 and 3 give 3.0
    // and 4.0.
    EXPECT_FLOAT_EQ(rack.GetExpectedDamage(GetParam().fBracket, drone, 0), GetParam().fExpected);
    EXPECT_EQ(rack.GetExpectedDamage(GetParam().fBracket, frigate, 0), 0.0f);
    // An id of no entity earns nothing, like the frigate. The largest and smallest damage below
    // take no target, so they hold whatever is aimed at.
    EXPECT_EQ(rack.GetExpectedDamage(GetParam().fBracket, -1, 0), 0.0f);
    EXPECT_EQ(rack.GetMaxDamage(GetParam().fBracket), GetParam().fMax);
    EXPECT_EQ(rack.GetMinDamage(GetParam().fBracket), 0.0f);
}

// Brackets 4 and 255 lie past the tables and must give 0 without reading them.
INSTANTIATE_TEST_SUITE_P(Cases, AntiDroneRackFigures,
                         testing::Values(tFigureCase{"Bracket0", 0, 0.0f, 0.0f}, tFigureCase{"Bracket1", 1, 2.0f, 6.0f},
                                         tFigureCase{"Bracket2", 2, 3.0f, 6.0f}, tFigureCase{"Bracket3", 3, 4.0f, 6.0f},
                                         tFigureCase{"Beyond", 4, 0.0f, 0.0f}, tFigureCase{"None", 255, 0.0f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.fName); });

TEST_F(AntiDroneRackTest, PublishesTheFourBracketBounds)
{
    auto& rack = Rack();
    const tRangeBracketTable* table = rack.GetRangeTable();
    // Asserted, since the loop below reads four entries.
    ASSERT_EQ(table->GetCount(), 4);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(table->GetRange(i), tAntiDroneRack::kBracketBounds[static_cast<std::size_t>(i)]);
    // Distances under 10.0 fall in bracket 0, though the rack does not engage there. Beyond 40.0
    // the result is kBrackets, which is no valid index into the tables.
    EXPECT_EQ(tAntiDroneRack::BracketOf(9.9f), 0);
    EXPECT_EQ(tAntiDroneRack::BracketOf(10.1f), 1);
    EXPECT_EQ(tAntiDroneRack::BracketOf(40.1f), 4);
}

}  // namespace
