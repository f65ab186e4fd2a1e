// Transports from ship S to ship T: the beam, boarding parties, items and spare parts,
// and the hit-and-run raids with their rolls, costs, cues and the destroyed entry.
#include "entity/core/EntityMgr.h"
#include "entity/fired/Transporter.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/BoardingTestSupport.h"
#include "entity/testing/EntityShipTestAccess.h"
#include "entity/testing/FlightTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nEntityShipBoardingTest {

using namespace nShipTest;

namespace {

// Drives TransportMen between two ships in a small world and reads the results from recorders: the
// sound list, the entity list, the voice cues, the script calls and the log of the ship systems'
// maker. The fixture sets up both ships without bridge groups, so each test adds just the parties,
// systems or officers it needs. Raids are made repeatable by setting the turn fraction before the
// transport, since the roll is taken from it. Three parameterised suites cover the boarder counts,
// the bands of the roll and the defence bonus.
constexpr int32_t kS = tFlightWorld::kLocalID;
constexpr int32_t kT = kS + 1;
constexpr uint32_t kEveryEvent = 0xFFFFFFFFu;

class ShipBoarding : public ::testing::Test {
protected:
    // The maker's last set is read straight after each ship is added, because the next ship
    // replaces it. Class type 7 has no case of its own in RaidDefence and so gets the default of
    // 10. The script mask lets the target's events reach the recorder, and the log is cleared last
    // so that tests see only their own lines.
    ShipBoarding()
    {
        fS = fWorld.AddShip(kS, {0, 0, 0});
        fSetS = fMaker.fLast;
        fT = fWorld.AddShip(kT, {50, 0, 0});
        fSetT = fMaker.fLast;
        tEntityShipTestAccess::ClassType(*fT) = 7;
        fT->ApplyScriptNotify(1, kEveryEvent);
        EXPECT_TRUE(fWorld.fManager.SetPlayersShip(kS));
        fMaker.fLog.clear();
    }
    // Counts only the sounds played for S, as each record pairs the sound with an entity id.
    int32_t Played(int32_t sound) const
    {
        const auto& played = fWorld.fSound.fPlayed;
        return static_cast<int32_t>(std::count(played.begin(), played.end(), std::pair<int32_t, int32_t>{sound, kS}));
    }
    // A beam is an entity of its own, so the manager's whole list is walked and the transporters
    // are counted.
    int32_t Beams() const
    {
        int32_t n = 0;
        for (tEntity* entity = fWorld.fManager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
            n += entity->GetClassType() == tEntity_Transporter::kClassType ? 1 : 0;
        return n;
    }
    // The turn fraction at which a raid against no defenders rolls r.
    void RollNext(int32_t r) { fWorld.fTurnFraction = (r - 1 + 0.5) / 59.0; }
    // Finding the word at position 0 makes this a prefix test, which leaves other log lines, such
    // as those of the hold, out of the result.
    std::vector<std::string> Destroyed() const
    {
        std::vector<std::string> found;
        for (const std::string& line : fMaker.fLog)
            if (line.rfind("destroy", 0) == 0)
                found.push_back(line);
        return found;
    }

    // Drawn below the world so that it outlives the ships' sets.
    tFlightMaker fMaker;
    tFlightWorld fWorld;
    tEntityShip* fS = nullptr;
    tEntityShip* fT = nullptr;
    tFlightShipSystems* fSetS = nullptr;
    tFlightShipSystems* fSetT = nullptr;
};

TEST_F(ShipBoarding, ATargetThatIsNoShipGetsNothingAtAll)
{
    AddBridgeGroup(*fSetS, 5);
    // Neither 999 nor an id 100 below S names an entity here, so TransportMen returns before the
    // beam and the five parties stay aboard.
    fS->TransportMen(0, 999, 3, kS, 0);
    fS->TransportMen(0, kS - 100, 3, kS, 0);
    EXPECT_EQ(Beams(), 0);
    EXPECT_EQ(Played(122), 0);
    EXPECT_EQ(fSetS->fBridgeGroup->GetBoardingParties(true), 5);
}

TEST_F(ShipBoarding, ARaidOnAWeaponWithoutOwnPartiesStopsAfterTheBeam)
{
    AddSystemAt(*fSetT, 52, 128);
    // A roll of 5 would destroy the weapon at no cost, so the empty results show that the raid was
    // stopped before it was rolled.
    RollNext(5);
    fS->TransportMen(1, kT, 3, kS, 0);
    EXPECT_EQ(Beams(), 1);
    EXPECT_EQ(Played(122), 1);
    EXPECT_TRUE(Destroyed().empty());
    EXPECT_TRUE(fWorld.fVoiceCues.empty());
    EXPECT_TRUE(fWorld.fScripts.fCalls.empty());
}

// One boarding transport: the parties S starts with, the count and flag sent, and what each side
// should hold afterwards.
struct tBoardCase {
    const char* fName;
    int16_t fAboard;
    int32_t fCount;
    int32_t fFlag;
    int32_t fOwnAfter;
    int32_t fTheirsAfter;
};

class ShipBoarders : public ShipBoarding, public ::testing::WithParamInterface<tBoardCase> {};

TEST_P(ShipBoarders, MoveOnlyWhatTheShipGaveUpUnlessTheyComeFromAShuttle)
{
    const tBoardCase& c = GetParam();
    tBridgeGroupSystem* own = AddBridgeGroup(*fSetS, c.fAboard);
    tBridgeGroupSystem* theirs = AddBridgeGroup(*fSetT, 0);
    fS->TransportMen(0, kT, c.fCount, kS, c.fFlag);
    EXPECT_EQ(Beams(), 1);
    EXPECT_EQ(Played(122), 1);
    EXPECT_EQ(own->GetBoardingParties(true), c.fOwnAfter);
    // The target is asked with false, which counts the boarders from S, whereas S is asked with
    // true for its own parties.
    EXPECT_EQ(theirs->GetBoardingParties(false), c.fTheirsAfter);
    if (c.fTheirsAfter > 0) {
        EXPECT_EQ(theirs->GetPrimaryAttacker(), kS);
    }
}

// ThreeOfTwo shows that a withdrawal is all or nothing: both parties stay and none arrive.
// FromAShuttle sends flag 1, so four arrive although S has one aboard and keeps it.
INSTANTIATE_TEST_SUITE_P(Modes, ShipBoarders,
                         ::testing::Values(tBoardCase{"ThreeOfFive", 5, 3, 0, 2, 3},
                                           tBoardCase{"ThreeOfTwo", 2, 3, 0, 2, 0},
                                           tBoardCase{"NoneAsked", 5, 0, 0, 5, 0},
                                           tBoardCase{"Negative", 5, -2, 0, 5, 0},
                                           tBoardCase{"FromAShuttle", 1, 4, 1, 1, 4}),
                         [](const auto& info) { return std::string(info.param.fName); });

TEST_F(ShipBoarding, BoardersFromAShipWithoutBridgeGroupAreNone)
{
    tBridgeGroupSystem* theirs = AddBridgeGroup(*fSetT, 0);
    // With no bridge group on S there is nothing to withdraw from, so SendBoarders returns before
    // it reaches the target's group.
    fS->TransportMen(0, kT, 3, kS, 0);
    EXPECT_EQ(theirs->GetBoardingParties(false), 0);
}

TEST_F(ShipBoarding, SparePartsGiveTheTargetsEngineerOneEmergencyRepair)
{
    tEngineeringOfficerSystem* engineer = AddEngineer(*fSetT, 2);
    fS->TransportMen(3, kT, 2, kS, 0);
    // Item 2 raises the count from 2 to 3 and returns before the hold and the script are reached,
    // hence no call below.
    EXPECT_EQ(engineer->GetEmergencyRepairs(), 3);
    EXPECT_EQ(Played(122), 1);
    EXPECT_TRUE(fWorld.fScripts.fCalls.empty());
}

TEST_F(ShipBoarding, SparePartsForATargetWithoutEngineerChangeNothing)
{
    // The target could take an ordinary item, so the empty log shows that spare parts do not fall
    // through to the hold when there is no engineer.
    fSetT->fHasTransporter = true;
    fS->TransportMen(3, kT, 2, kS, 0);
    EXPECT_EQ(Beams(), 1);
    EXPECT_TRUE(fMaker.fLog.empty());
}

TEST_F(ShipBoarding, AnItemGoesIntoTheTargetsHoldAndTellsItsScript)
{
    fSetT->fHasTransporter = true;
    fS->TransportMen(3, kT, 7, kS, 0);
    EXPECT_EQ(fMaker.fLog, std::vector<std::string>{"hold 7 1"});
    ASSERT_EQ(fWorld.fScripts.fCalls.size(), 1u);
    const nEntityTest::tNotifyCall& call = fWorld.fScripts.fCalls[0];
    EXPECT_EQ(call.fId, kT);
    EXPECT_EQ(call.fEvent, 0x10000u);
    // The script gets the item, the giver and the second id in that order; S appears twice because
    // it is sent as the second id too.
    EXPECT_EQ((std::vector<int32_t>{call.fD1, call.fD2, call.fD3, call.fD4}), (std::vector<int32_t>{7, kS, kS, 0}));
}

TEST_F(ShipBoarding, AnItemWithoutTransporterOrOfNoKindGivesNothing)
{
    // Four refusals in turn: a target without a transporter, kind 29, which is one past the last,
    // a negative kind, and a second id that names no ship. Each still shows its beam, which makes
    // four.
    fS->TransportMen(3, kT, 7, kS, 0);
    fSetT->fHasTransporter = true;
    fS->TransportMen(3, kT, 29, kS, 0);
    fS->TransportMen(3, kT, -1, kS, 0);
    fS->TransportMen(3, kT, 7, 999, 0);
    EXPECT_TRUE(fMaker.fLog.empty());
    EXPECT_TRUE(fWorld.fScripts.fCalls.empty());
    EXPECT_EQ(Beams(), 4);
}

TEST_F(ShipBoarding, ModeFourOnlyShowsTheBeam)
{
    AddBridgeGroup(*fSetS, 5);
    AddBridgeGroup(*fSetT, 2);
    fSetT->fHasTransporter = true;
    // Both ships are fitted out so that a boarding, an item or a raid would leave a trace; mode 4
    // matches no case and leaves none.
    fS->TransportMen(4, kT, 2, kS, 0);
    EXPECT_EQ(Beams(), 1);
    EXPECT_EQ(Played(122), 1);
    EXPECT_EQ(fSetS->fBridgeGroup->GetBoardingParties(true), 5);
    EXPECT_TRUE(fMaker.fLog.empty());
    EXPECT_TRUE(fWorld.fVoiceCues.empty());
}

// One raid: the mode, index and roll that go in, then the log line, the parties left of three and
// the voice cue that should come out.
struct tRaidCase {
    const char* fName;
    int32_t fMode;
    int32_t fIndex;
    int32_t fRoll;
    const char* fDestroyed;  // null: nothing
    int32_t fPartiesLeft;
    int32_t fVoice;
};

class ShipRaids : public ShipBoarding, public ::testing::WithParamInterface<tRaidCase> {};

TEST_P(ShipRaids, TheRollDecidesDestructionCostAndCue)
{
    const tRaidCase& c = GetParam();
    tBridgeGroupSystem* own = AddBridgeGroup(*fSetS, 3);
    // Index 3 in weapon mode is table entry 52, while index 20 in system mode is entry 20 itself.
    AddSystemAt(*fSetT, 52, 128);
    AddSystemAt(*fSetT, 20, 256);
    RollNext(c.fRoll);
    fMaker.fLog.clear();
    // The second id differs from that of S, so the check of the event shows that this id is passed
    // on and not the raider's own.
    fS->TransportMen(c.fMode, kT, c.fIndex, kS + 7, 0);
    EXPECT_EQ(Destroyed(),
              c.fDestroyed != nullptr ? std::vector<std::string>{c.fDestroyed} : std::vector<std::string>{});
    EXPECT_EQ(own->GetBoardingParties(true), c.fPartiesLeft);
    EXPECT_EQ(fWorld.fVoiceCues, std::vector<int32_t>{c.fVoice});
    ASSERT_EQ(fWorld.fScripts.fCalls.size(), 1u);
    const nEntityTest::tNotifyCall& call = fWorld.fScripts.fCalls[0];
    EXPECT_EQ(call.fId, kT);
    EXPECT_EQ(call.fEvent, 0x80u);
    EXPECT_EQ((std::vector<int32_t>{call.fD1, call.fD2, call.fD3, call.fD4}),
              (std::vector<int32_t>{kS + 7, c.fMode == 1 ? 3 : 4, 0, 0}));
}

// The first six cases sit on both sides of the limits at 10, 20 and 30. The last five without a
// destroyed entry at the end aim at an empty mount or an index out of range, or fail: the roll
// still sets cost and cue, so 15 costs a party and plays 17 with nothing destroyed, while 5 costs
// none.
INSTANTIATE_TEST_SUITE_P(Rolls, ShipRaids,
                         ::testing::Values(tRaidCase{"Ten", 1, 3, 10, "destroy 52 1", 3, 17},
                                           tRaidCase{"Eleven", 1, 3, 11, "destroy 52 1", 2, 17},
                                           tRaidCase{"Twenty", 1, 3, 20, "destroy 52 1", 2, 17},
                                           tRaidCase{"TwentyOne", 1, 3, 21, nullptr, 3, 33},
                                           tRaidCase{"Thirty", 1, 3, 30, nullptr, 3, 33},
                                           tRaidCase{"ThirtyOne", 1, 3, 31, nullptr, 2, 33},
                                           tRaidCase{"SystemTen", 2, 20, 10, "destroy 20 1", 3, 17},
                                           tRaidCase{"SystemThirtyOne", 2, 20, 31, nullptr, 2, 33},
                                           tRaidCase{"EmptyMount", 1, 4, 15, nullptr, 2, 17},
                                           tRaidCase{"MountOutOfRange", 1, 25, 15, nullptr, 2, 17},
                                           tRaidCase{"SystemOutOfRange", 2, 74, 31, nullptr, 2, 33},
                                           tRaidCase{"NegativeIndex", 2, -1, 5, nullptr, 3, 17}),
                         [](const auto& info) { return std::string(info.param.fName); });

TEST_F(ShipBoarding, ARaidOnAnEntryAlreadyGoneEndsThere)
{
    tBridgeGroupSystem* own = AddBridgeGroup(*fSetS, 3);
    AddSystemAt(*fSetT, 20, 0);
    // A roll of 15 would cost a party and play a cue, so three parties and no cue show that the
    // raid ended at the entry without health.
    RollNext(15);
    fS->TransportMen(2, kT, 20, kS, 0);
    EXPECT_EQ(Beams(), 1);
    EXPECT_TRUE(Destroyed().empty());
    EXPECT_EQ(own->GetBoardingParties(true), 3);
    EXPECT_TRUE(fWorld.fVoiceCues.empty());
    EXPECT_TRUE(fWorld.fScripts.fCalls.empty());
}

// One raid against defenders: the target's class type, its parties and the impulse of the turn,
// with the cue that tells on which side of 21 the roll fell.
struct tDefenceCase {
    const char* fName;
    int32_t fClassType;
    int16_t fDefenders;
    int32_t fImpulse;
    int32_t fVoice;
};

class ShipRaidDefence : public ShipBoarding, public ::testing::WithParamInterface<tDefenceCase> {};

// The roll is the impulse + 1 + min(16, defenders x 9 / defence): each case lands on 20
// or 21 and so shows where the defence puts it.
TEST_P(ShipRaidDefence, TheTargetsPartiesRaiseTheRollByItsClassDefence)
{
    const tDefenceCase& c = GetParam();
    AddBridgeGroup(*fSetS, 3);
    AddBridgeGroup(*fSetT, c.fDefenders);
    tEntityShipTestAccess::ClassType(*fT) = c.fClassType;
    // The added half places the fraction in the middle of the impulse, so rounding cannot move it
    // to a neighbouring one.
    fWorld.fTurnFraction = (c.fImpulse + 0.5) / 59.0;
    // The target has no entry 20, but a missing entry does not stop the roll, so the cue alone
    // shows the result.
    fS->TransportMen(2, kT, 20, kS, 0);
    EXPECT_EQ(fWorld.fVoiceCues, std::vector<int32_t>{c.fVoice});
}

// The number after "Of" is the defence value of the class. Class12Of16 shows the dropped fraction,
// 63 / 16 = 3, and the capped cases reach 900 / 12 = 75, which is cut to 16.
INSTANTIATE_TEST_SUITE_P(Classes, ShipRaidDefence,
                         ::testing::Values(tDefenceCase{"Class3Of6", 3, 4, 13, 17},     // 13 + 1 + 6 = 20
                                           tDefenceCase{"Class3Of6Up", 3, 4, 14, 33},   // 21
                                           tDefenceCase{"Class12Of16", 12, 7, 16, 17},  // 16 + 1 + 3 = 20
                                           tDefenceCase{"Class4Of7", 4, 7, 11, 33},     // 11 + 1 + 9 = 21
                                           tDefenceCase{"Capped", 9, 100, 3, 17},       // 3 + 1 + 16 = 20
                                           tDefenceCase{"CappedUp", 9, 100, 4, 33}),    // 21
                         [](const auto& info) { return std::string(info.param.fName); });

}  // namespace

}  // namespace nEntityShipBoardingTest
