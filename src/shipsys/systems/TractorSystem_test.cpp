// The tractor beam: its charge and the engage distance, the refusals of a cloak, a
// nebula, a weasel and a short payment, the hold contest of the held ship, breaking
// free, the seeker beams and the tick pacing.
#include "shipsys/systems/TractorSystem.h"

#include "network/msg/NetMsgId.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/SystemProbe.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using nShipSysTest::tFakeShipServices;
using tQueued = nShipSysTest::tRecordingNetQueue::tQueued;

// The own ship's id. Expected engages and releases of the own hold carry it as the receiver, while
// answers from the held ship's side carry it as the other entity.
constexpr int32_t kOwn = 7;
constexpr int32_t kTarget = 20;

// A queued tractor change: where it goes and its four fields.
struct tChange {
    int32_t fTo = -1;
    int32_t fOther = -1;
    int32_t fEngage = -1;
    int32_t fLevel = -1;
    int32_t fRefused = -1;
    bool operator==(const tChange&) const = default;
};

// Unpacks the queued bodies by hand: four bytes of entity id, lowest byte first, then engage,
// level and refused with one byte each. Messages with another id or a body under 7 bytes are
// skipped, so the tests see tractor changes alone.
std::vector<tChange> Changes(const std::vector<tQueued>& queued)
{
    std::vector<tChange> changes;
    for (const tQueued& q : queued) {
        if (q.fId != tNetMsgId::kTractorChangeMessage || q.fBody.size() < 7)
            continue;
        // The top byte is widened to unsigned before its shift by 24, since a byte of 0x80 or more
        // would otherwise reach the sign bit of an int. Four bytes of 0xFF come out as -1.
        const int32_t other = static_cast<int32_t>(q.fBody[0] | q.fBody[1] << 8 | q.fBody[2] << 16 |
                                                   static_cast<uint32_t>(q.fBody[3]) << 24);
        changes.push_back({q.fTarget, other, q.fBody[4], q.fBody[5], q.fBody[6]});
    }
    return changes;
}

class TractorTest : public testing::Test {
protected:
    // Sets up the case in which an engage succeeds: a sensor lock and a tractorable target at
    // distance 10, well under 25. A test then spoils or changes just the condition it is about.
    TractorTest()
    {
        fOwner.fSensorLockActive = true;
        fServices.fTargetID = kTarget;
        fServices.fOthers[kTarget] = {};
        fServices.fShips[kTarget] = {};
        fServices.fPhysical.insert(kTarget);
        fServices.fTractorable.insert(kTarget);
        fServices.fSurfaceDistances[kTarget] = 10.0f;
    }

    // Health is 128 per box, so 3 boxes get 384. The tractor is built here and not in the
    // constructor, so a test has to call this before it touches fTractor.
    void Make(int32_t boxes)
    {
        const tSystemDescriptor descriptor = WholeSystem(kKindTractors, boxes * 128);
        fTractor = std::make_unique<tTractorSystem>(&fOwner, nullptr, &descriptor, 1);
    }
    // Energy passes of the step, each with plenty of energy; answers the energy left of the last.
    float Pay(int32_t count, float step = 0.25f, float energy = 100.0f)
    {
        // With the default step of 0.25 and 4 points of charge a turn, one pass charges 1 point.
        // The number of passes therefore reads as the charge reached, until the level's cost is
        // met.
        float left = 0.0f;
        for (int32_t i = 0; i < count; ++i)
            left = fTractor->PayHolding(energy, step);
        return left;
    }
    // One paced tick.
    void Tick()
    {
        // 100 000 µs is far more than the 37 500 µs gap that the pacing test below measures, so
        // the throttle does not swallow this Update.
        fServices.fEngineTime += 100000.0;
        fTractor->Update(0.05f);
    }
    // The queue is not emptied between steps, so an expected list holds everything sent since the
    // start of the test.
    std::vector<tChange> Sent() const { return Changes(fServices.fNet.fQueued); }

    // The order of these three matters: the owner refers to the services and the tractor points to
    // the owner, so the tractor must be destroyed first and the services last.
    tFakeShipServices fServices;
    nShipSysTest::tServicesOwner fOwner{fServices};
    std::unique_ptr<tTractorSystem> fTractor;
};

}  // namespace

TEST_F(TractorTest, StartsOffLineAtLevelOneWithItsTerms)
{
    Make(3);
    EXPECT_EQ(fTractor->GetKind(), kKindTractors);
    EXPECT_EQ(fTractor->GetPowerPriority(), 20);
    EXPECT_EQ(fTractor->GetPowerCategory(), 3);
    EXPECT_EQ(fTractor->GetRepairImportance(), 7);
    EXPECT_EQ(fTractor->GetRepairCostPerBox(), 3);
    EXPECT_EQ(fTractor->GetMaxBoxes(), 3);
    EXPECT_FALSE(fTractor->IsOnLine());
    EXPECT_EQ(fTractor->GetPowerLevel(), 1);
    EXPECT_EQ(fTractor->GetRotateMode(), 1);
    EXPECT_EQ(fTractor->GetHeldByID(), -1);
    EXPECT_EQ(fTractor->GetLockTarget(), -1);
    EXPECT_EQ(fTractor->StrengthRatio().Get(), 0.0f);
    EXPECT_EQ(fTractor->GetPowerConsumption(), 0.0f);
    // Off line nothing is drawn, so all of the 3.0 offered comes back.
    EXPECT_EQ(fTractor->TakeEnergy(3.0f, 1.0f), 3.0f);
    // From level 1 up the cost doubles, while level 0 costs nothing. The charge times and hold
    // contests in the tests below follow from this table.
    EXPECT_EQ(
        std::vector<float>({tTractorSystem::LevelCost(0), tTractorSystem::LevelCost(1), tTractorSystem::LevelCost(2),
                            tTractorSystem::LevelCost(3), tTractorSystem::LevelCost(4), tTractorSystem::LevelCost(5)}),
        std::vector<float>({0, 1, 2, 4, 8, 16}));
}

struct tDistanceCase {
    const char* fName;
    float fDistance;
    bool fEngages;
};

class TractorDistance : public TractorTest, public testing::WithParamInterface<tDistanceCase> {};

// The limit itself is out of reach: 24.9 engages and 25.0 does not, though the charge fills the
// same way in both cases.
TEST_P(TractorDistance, LevelThreeChargesToFourInOneTurnThenEngagesBelowTwentyFive)
{
    Make(3);
    fServices.fSurfaceDistances[kTarget] = GetParam().fDistance;
    fTractor->SetPowerLevel(3);
    fTractor->SetOnLine();
    EXPECT_EQ(fTractor->GetLockTarget(), kTarget);
    EXPECT_FLOAT_EQ(fTractor->GetHoldingCost(), 4.0f);
    // Three passes bring 3 of the 4 points, hence a ratio of 3 / 4 = 0.75 and no message yet.
    Pay(3);
    EXPECT_FLOAT_EQ(fTractor->GetCharge(), 3.0f);
    EXPECT_FLOAT_EQ(fTractor->StrengthRatio().Get(), 0.75f);
    EXPECT_TRUE(Sent().empty());
    // The pass takes the full holding cost of 4 from the 100 offered, although the charge rises
    // only from 3 to 4.
    EXPECT_FLOAT_EQ(Pay(1), 96.0f);
    EXPECT_FLOAT_EQ(fTractor->GetCharge(), 4.0f);
    EXPECT_FLOAT_EQ(fTractor->ChargeValue().Get(), 4.0f);
    EXPECT_EQ(fTractor->IsLocked(), GetParam().fEngages);
    if (GetParam().fEngages) {
        // The engage is addressed to the own ship and names the target as the other entity; the 3
        // is the power level, not the charge.
        EXPECT_EQ(Sent(), (std::vector<tChange>{{kOwn, kTarget, 1, 3, 0}}));
        EXPECT_EQ(fServices.fSounds, std::vector<int32_t>{112});
        EXPECT_EQ(fServices.fHoldSounds.size(), 1u);
        EXPECT_EQ(fTractor->GetSentLevel(), 3);
    } else {
        EXPECT_TRUE(Sent().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Engage, TractorDistance,
                         testing::Values(tDistanceCase{"Below", 24.9f, true},
                                         tDistanceCase{"AtTheLimit", 25.0f, false}),
                         nShipSysTest::CaseName<tDistanceCase>);

// Level 0 costs nothing, so the first pass already counts as charged. The ratio has to be a plain
// 0 here, where dividing charge by cost would be 0 / 0.
TEST_F(TractorTest, LevelZeroEngagesAtOnceWithARatioOfZero)
{
    Make(3);
    fTractor->SetPowerLevel(0);
    fTractor->SetOnLine();
    Pay(1);
    EXPECT_TRUE(fTractor->IsLocked());
    EXPECT_EQ(fTractor->GetCharge(), 0.0f);
    EXPECT_EQ(fTractor->StrengthRatio().Get(), 0.0f);
    EXPECT_EQ(Sent(), (std::vector<tChange>{{kOwn, kTarget, 1, 0, 0}}));
}

// The cloak is noticed in Update, not in the energy pass, so a tick is needed before the hold is
// gone. Mode 1 can still be chosen under cloak, but the way back to mode 0 is refused.
TEST_F(TractorTest, CloakingInModeZeroDropsHoldAndChargeAndRefusesModeZero)
{
    Make(3);
    fTractor->SetOnLine();
    Pay(2);
    ASSERT_TRUE(fTractor->IsLocked());
    fServices.fCloaked = true;
    Tick();
    EXPECT_FALSE(fTractor->IsLocked());
    EXPECT_FALSE(fTractor->IsOnLine());
    // The tractor is off line by now, so a further pass must not start a new charge.
    Pay(1);
    EXPECT_EQ(fTractor->GetCharge(), 0.0f);
    EXPECT_EQ(Sent().back(), (tChange{kOwn, kTarget, 0, 0, 0}));
    // Comparing the two lists shows that the looping sound started by the engage was stopped by
    // its own handle.
    EXPECT_EQ(fServices.fStoppedHoldSounds, fServices.fHoldSounds);
    fTractor->SetTractorMode(1);
    EXPECT_EQ(fTractor->GetTractorMode(), 1);
    fTractor->SetTractorMode(0);
    EXPECT_EQ(fTractor->GetTractorMode(), 1);
}

TEST_F(TractorTest, InANebulaTheChargeStaysZeroAndNothingEngages)
{
    Make(3);
    fServices.fNebulaActive = true;
    fTractor->SetOnLine();
    // Level 1 needs a single pass, so eight passes rule out a mere delay; the energy also comes
    // back whole.
    EXPECT_EQ(Pay(8), 100.0f);
    EXPECT_EQ(fTractor->GetCharge(), 0.0f);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(TractorTest, AShortPaymentReleasesTheHoldAndPutsItOffLine)
{
    Make(3);
    fTractor->SetPowerLevel(2);
    fTractor->SetOnLine();
    Pay(2);
    ASSERT_TRUE(fTractor->IsLocked());
    // Level 2 costs 2, so an offer of 1 is short. It is handed back untouched instead of being
    // used in part, and the hold ends within the same call.
    EXPECT_EQ(fTractor->PayHolding(1.0f, 0.25f), 1.0f);
    EXPECT_FALSE(fTractor->IsOnLine());
    EXPECT_FALSE(fTractor->IsLocked());
    EXPECT_EQ(Sent().back(), (tChange{kOwn, kTarget, 0, 0, 0}));
}

TEST_F(TractorTest, ATargetBehindAWildWeaselIsNotEngagedAndWarns)
{
    Make(3);
    fServices.fShips[kTarget].fWildWeasel = true;
    fTractor->SetOnLine();
    // One pass is enough to charge level 1, so after four it can only be the weasel that keeps the
    // engage back.
    Pay(4);
    EXPECT_FALSE(fTractor->IsLocked());
    EXPECT_TRUE(Sent().empty());
    ASSERT_FALSE(fServices.fScrollingMessages.empty());
    EXPECT_EQ(fServices.fScrollingMessages.back(), (tFakeShipServices::tScrolling{"TractorWarn", 0, 0.25f}));
}

TEST_F(TractorTest, ARaisedLevelSendsTheEngageAgain)
{
    Make(3);
    fTractor->SetOnLine();
    Pay(1);
    ASSERT_TRUE(fTractor->IsLocked());
    fTractor->SetPowerLevel(2);
    // Four passes are more than level 2 needs, yet a single further engage is expected: it is sent
    // on the change of level and not repeated while the hold lasts.
    Pay(4);
    EXPECT_EQ(Sent(), (std::vector<tChange>{{kOwn, kTarget, 1, 1, 0}, {kOwn, kTarget, 1, 2, 0}}));
    EXPECT_EQ(fTractor->GetSentLevel(), 2);
}

TEST_F(TractorTest, AReleaseThatRanEndsTheHoldWithoutASecondRelease)
{
    Make(3);
    fTractor->SetOnLine();
    Pay(1);
    ASSERT_EQ(Sent().size(), 1u);
    // Stands for the moment the release message is executed. The count of messages stays at 1, as
    // a release sent from here would answer a release.
    fTractor->HoldReleased();
    EXPECT_FALSE(fTractor->IsLocked());
    EXPECT_FALSE(fTractor->IsOnLine());
    EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(TractorTest, ModeOneReleasesItsHoldOnceAndKeepsTheSystemOnLine)
{
    Make(3);
    fTractor->SetOnLine();
    Pay(1);
    ASSERT_TRUE(fTractor->IsLocked());
    fTractor->SetTractorMode(1);
    EXPECT_TRUE(fTractor->IsOnLine());
    EXPECT_EQ(fTractor->GetCharge(), 0.0f);
    // Nobody holds the own ship, so mode 1 has nothing to break and the further passes send
    // nothing.
    Pay(4);
    EXPECT_EQ(Sent(), (std::vector<tChange>{{kOwn, kTarget, 1, 1, 0}, {kOwn, kTarget, 0, 0, 0}}));
}

// The held ship's side: what AcceptHold answers and queues.
TEST_F(TractorTest, AStrongerHolderTakesOverAndAWeakerOneIsRefused)
{
    Make(3);
    // The first holder is accepted silently; messages arise only when somebody has to be told that
    // a hold ended or was refused.
    EXPECT_TRUE(fTractor->AcceptHold(30, 2));
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(fTractor->AcceptHold(31, 3));
    EXPECT_EQ(fTractor->GetHeldByID(), 31);
    EXPECT_EQ(fTractor->GetHeldByLevel(), 3);
    // A level equal to the present holder's is refused: 3 against 3 does not take over, where 3
    // against 2 did.
    EXPECT_FALSE(fTractor->AcceptHold(32, 3));
    // The present holder may change its own level, even downwards from 3 to 1, without a contest.
    EXPECT_TRUE(fTractor->AcceptHold(31, 1));
    EXPECT_EQ(fTractor->GetHeldByLevel(), 1);
    // Holder 30 gets a plain release because it lost the ship to 31, and 32 gets one with the
    // refused field set. Both go to the other ship and name the own ship.
    EXPECT_EQ(Sent(), (std::vector<tChange>{{30, kOwn, 0, 0, 0}, {32, kOwn, 0, 0, 1}}));
    fTractor->DropHold();
    EXPECT_EQ(fTractor->GetHeldByID(), -1);
    EXPECT_EQ(fTractor->GetHeldByLevel(), -1);
}

TEST_F(TractorTest, OnlyTheHeldShipsDriverQueuesTheRefusal)
{
    Make(3);
    // The answers stay the same on a machine that does not drive the ship, so all machines agree
    // on the holder, but only the driving one may send; otherwise the refusal would go out several
    // times.
    fServices.fDrivenHere = false;
    EXPECT_TRUE(fTractor->AcceptHold(30, 3));
    EXPECT_FALSE(fTractor->AcceptHold(31, 2));
    EXPECT_EQ(fTractor->GetHeldByID(), 30);
    EXPECT_TRUE(Sent().empty());
}

struct tBreakCase {
    const char* fName;
    int8_t fHoldLevel;
    bool fBreaks;
};

class TractorBreakFree : public TractorTest, public testing::WithParamInterface<tBreakCase> {};

// A level 3 charge of 4 covers a level 3 hold, which costs 4, but not a level 4 hold, which costs
// 8.
TEST_P(TractorBreakFree, ModeOneAtLevelThreeBreaksHoldsItsChargeCovers)
{
    Make(3);
    // Breaking free is aimed at the holder, so it has to work without any target.
    fServices.fTargetID = -1;
    ASSERT_TRUE(fTractor->AcceptHold(40, GetParam().fHoldLevel));
    fTractor->SetPowerLevel(3);
    fTractor->SetTractorMode(1);
    fTractor->SetOnLine();
    // Four passes fill the charge from 0 to 4 and still send nothing; the break goes out with the
    // fifth.
    Pay(4);
    EXPECT_TRUE(Sent().empty());
    Pay(1);
    if (GetParam().fBreaks) {
        EXPECT_EQ(Sent(), (std::vector<tChange>{{40, kOwn, 0, 0, 0}}));
        EXPECT_EQ(fTractor->GetHeldByID(), -1);
    } else {
        // Eight more passes would bring 8 points at a higher level, so this shows that waiting
        // longer at level 3 does not wear the stronger hold down.
        Pay(8);
        EXPECT_TRUE(Sent().empty());
        EXPECT_EQ(fTractor->GetHeldByID(), 40);
    }
}

INSTANTIATE_TEST_SUITE_P(Holds, TractorBreakFree,
                         testing::Values(tBreakCase{"LevelThree", 3, true}, tBreakCase{"LevelFour", 4, false}),
                         nShipSysTest::CaseName<tBreakCase>);

TEST_F(TractorTest, SeekerBeamsAskForTheRoundedCountUpToTheWorkingBeams)
{
    Make(3);
    fTractor->SetSeekerBeams(1.6f);
    // 1.6 + 0.5 is cut to 2, but the value's maximum has not been raised yet and holds it at 1.
    // Once the maximum is 3, the same request gives 2.
    EXPECT_EQ(fTractor->SeekerBeamsWanted().Get(), 1.0f);
    fTractor->SeekerBeamsWanted().mSetMax(3.0f);
    fTractor->SetSeekerBeams(1.6f);
    EXPECT_EQ(fTractor->SeekerBeamsWanted().Get(), 2.0f);
    fTractor->SetSeekerBeams(9.0f);
    EXPECT_EQ(fTractor->SeekerBeamsWanted().Get(), 3.0f);
    // Comparisons with NaN are false, so a plain clamp could let it through. Asking for the
    // holding cost also tidies the wanted count, which is why its result is not used.
    fTractor->SeekerBeamsWanted().mSetValue(std::numeric_limits<float>::quiet_NaN());
    fTractor->GetHoldingCost();
    EXPECT_EQ(fTractor->SeekerBeamsWanted().Get(), 0.0f);
}

// Three threats wait at distance 4, inside the seeker reach of 5, with two beams asked for and
// charged. The tractor is never put on line, since the seeker beams run on their own energy.
class TractorSeekers : public TractorTest {
protected:
    TractorSeekers()
    {
        fServices.fTargetID = -1;
        for (int32_t id : {50, 51, 52}) {
            fServices.fOthers[id] = {{0, 0, 0}, 3, 1};
            fServices.fPhysical.insert(id);
            fServices.fTractorable.insert(id);
            fServices.fThreatEntities[id] = {};
            fServices.fSurfaceDistances[id] = 4.0f;
            fServices.fShipThreats.push_back(id);
        }
        Make(3);
        // The maximum comes before the request, as 1.6 would otherwise end up as one beam.
        fTractor->SeekerBeamsWanted().mSetMax(3.0f);
        fTractor->SetSeekerBeams(1.6f);
        Pay(2);
    }
};

TEST_F(TractorSeekers, AtPowerTwoTwoHostileSeekersWithinFiveAreCaught)
{
    EXPECT_FLOAT_EQ(fTractor->GetSeekerBeamPower(), 2.0f);
    Tick();
    // Three seekers are in reach but power 2 pays for two, taken in the order of the threat list.
    // They are engaged at level 0.
    EXPECT_EQ(Sent(), (std::vector<tChange>{{kOwn, 50, 1, 0, 0}, {kOwn, 51, 1, 0, 0}}));
    EXPECT_EQ(fServices.fSounds, (std::vector<int32_t>{112, 112}));
}

struct tSeekerRelease {
    const char* fName;
    void (*fApply)(tFakeShipServices&, nShipSysTest::tServicesOwner&);
};

class TractorSeekerRelease : public TractorSeekers, public testing::WithParamInterface<tSeekerRelease> {};

TEST_P(TractorSeekerRelease, LetsEverySeekerGo)
{
    // The links are entered by hand, because the test only queues engages and does not execute
    // them.
    fServices.fShipLinks = {50, 51};
    fServices.fHeld = {50, 51};
    GetParam().fApply(fServices, fOwner);
    Tick();
    // The links are let go from the last to the first, so 51 comes before 50.
    EXPECT_EQ(Sent(), (std::vector<tChange>{{kOwn, 51, 0, 0, 0}, {kOwn, 50, 0, 0, 0}}));
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, TractorSeekerRelease,
    testing::Values(
        tSeekerRelease{"Cloak", [](tFakeShipServices& s, nShipSysTest::tServicesOwner&) { s.fCloaked = true; }},
        tSeekerRelease{"Breakdown", [](tFakeShipServices&, nShipSysTest::tServicesOwner& o) { o.fBrokenDown = true; }}),
    nShipSysTest::CaseName<tSeekerRelease>);

TEST_F(TractorSeekers, AWildWeaselReleasesEveryLink)
{
    fServices.fShipLinks = {50, 51};
    fServices.fWildWeasel = 90;
    Tick();
    // Here the links go in list order, unlike the cloak and breakdown cases, and no seeker is
    // caught anew in the same tick although all three are in reach.
    EXPECT_EQ(Sent(), (std::vector<tChange>{{kOwn, 50, 0, 0, 0}, {kOwn, 51, 0, 0, 0}}));
}

TEST_F(TractorTest, TicksComeAQuarterToHalfAThrottlePeriodApart)
{
    Make(3);
    fServices.fSequence.ScriptFraction(0.5);
    fServices.fEngineTime = 25000.0;
    fTractor->Update(0.01f);
    EXPECT_TRUE(fTractor->IsUpdateSeen());
    // A tick draws one random number for the pacing, so the count of draws tells whether Update
    // really ran.
    const uint32_t draws = fServices.fSequence.fScaledDraws;
    // The next check is 12 500 µs after the tick: the next tick comes 25 000 µs later.
    fServices.fEngineTime = 62000.0;
    fTractor->Update(0.01f);
    EXPECT_EQ(fServices.fSequence.fScaledDraws, draws);
    // The first tick was at 25 000, and 25 000 + 12 500 + 25 000 = 62 500. Hence nothing happens
    // at 62 000 and a tick comes at 63 000.
    fServices.fEngineTime = 63000.0;
    fTractor->Update(0.01f);
    EXPECT_EQ(fServices.fSequence.fScaledDraws, draws + 1);
}

TEST_F(TractorTest, TheRotateModeKeepsZeroToTwo)
{
    Make(3);
    // The refused values come last, so the 2 must survive both 3 and -1.
    for (int32_t mode : {0, 2, 3, -1})
        fTractor->SetRotateMode(mode);
    EXPECT_EQ(fTractor->GetRotateMode(), 2);
}

// The AI's hold: mode 0, engage (on line, the engage out once the level's charge is in),
// engaged while it holds, and a release that lets go once and puts the tractor off line.
TEST_F(TractorTest, TheAIsEngageHoldsTheTargetOnceChargedAndReleaseLetsGoOnce)
{
    Make(3);
    fTractor->SetPowerLevel(2);
    fTractor->SetHoldMode(1);
    EXPECT_EQ(fTractor->GetTractorMode(), 1);
    fTractor->SetHoldMode(0);
    EXPECT_EQ(fTractor->GetTractorMode(), 0);
    EXPECT_FALSE(fTractor->IsEngaged());
    fTractor->Engage();
    EXPECT_TRUE(fTractor->IsOnLine());
    EXPECT_EQ(fTractor->GetLockTarget(), kTarget);
    // Level 2 costs 2 points, so one pass leaves it half charged and not yet engaged.
    Pay(1);
    EXPECT_FLOAT_EQ(fTractor->GetCharge(), 1.0f);
    EXPECT_FALSE(fTractor->IsEngaged());
    // A second engage keeps the charge.
    fTractor->Engage();
    EXPECT_FLOAT_EQ(fTractor->GetCharge(), 1.0f);
    Pay(1);
    EXPECT_TRUE(fTractor->IsEngaged());
    EXPECT_EQ(Sent(), (std::vector<tChange>{{kOwn, kTarget, 1, 2, 0}}));
    fTractor->Release();
    EXPECT_FALSE(fTractor->IsEngaged());
    EXPECT_FALSE(fTractor->IsOnLine());
    // A second release finds no hold, so it must not add another message.
    fTractor->Release();
    EXPECT_EQ(Sent(), (std::vector<tChange>{{kOwn, kTarget, 1, 2, 0}, {kOwn, kTarget, 0, 0, 0}}));
}
