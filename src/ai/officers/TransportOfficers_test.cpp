// The transport officers: the raids the boarding parties aboard allow, the shields and
// targets that rule a raid or a bomb out, the bystanders that cancel a bomb, and the
// raid and the bomb sent once the planner has served the bids.
#include "ai/officers/TransportOfficers.h"

#include "ai/officers/DutyOfficerTestSupport.h"
#include "ai/officers/WeaponOfficerTestSupport.h"
#include "entity/specs/TeamRelation.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/systems/TransporterSystem.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace nTransportOfficersTest {

using nAI::tAIHitAndRunOfficer;
using nAI::tAITBombOfficer;

constexpr int32_t kBox = tIndividualShipSystem::kHealthPerBox;
constexpr int32_t kTeamShip = 2;
constexpr int32_t kTeamTarget = 3;

// Sets up a raid and a bomb that both succeed, so each test can spoil a single condition and see
// the effect. The ship has four transporter units and two bombs, and the target is at war with it,
// 20 away and moving fast enough.
class TransportOfficers : public nAITest::tDutyOfficerFixture {
protected:
    TransportOfficers()
    {
        tDutySetOf(fOwn).fSensorLockActive = true;
        // Four boxes of health give four units, which the first test confirms before it relies on
        // them.
        const tSystemDescriptor descriptor = WholeSystem(kKindTransporters, 4 * kBox);
        fTransporters = fOwn.fSet.Add(new tTransporterSystem(&fOwn.fSet, nullptr, &descriptor, 1));
        fOwn.fSet.fTransporters = fTransporters;
        fBridge = fOwn.fSet.Add(new tBridgeGroupSystem(&fOwn.fSet, nullptr, nullptr, 0));
        fOwn.fSet.fBridgeGroup = fBridge;
        fMines = fOwn.fSet.Add(new tWeaponsOfficerSystem(&fOwn.fSet, nullptr, nullptr, 0));
        fOwn.fSet.SetWeaponsOfficer(fMines);
        fMines->SetTransporterBombs(2);
        // The clock is moved on before Update, and the units are expected to be ready afterwards.
        fOwn.fServices.fEngineTime += 200000.0;
        fTransporters->Update(1.0f);
        fTeams.GetTeam(kTeamShip);
        fTeams.GetTeam(kTeamTarget);
        // The teams have to be at war: the target itself is close to the drop point and would
        // otherwise count as a bystander and cancel every bomb.
        fTeams.SetRelation(kTeamShip, kTeamTarget, 6);
        fShip->SetTeam(kTeamShip, 0);
        fTarget->SetTeam(kTeamTarget, 0);
        // Ten times 5 is 50, above the least speed of 39 for a bomb.
        fTheirs.fSet.DesiredSpeedValue()->mSetValue(5.0f);
        PlaceTarget(20.0f);
        fRaid = std::make_unique<tAIHitAndRunOfficer>(*fAI, kShip);
        fBomb = std::make_unique<tAITBombOfficer>(*fAI, kShip);
        // Replaces the target's own firing solution in Assess, so the threat does not depend on
        // weapons the target may carry.
        fRaid->SetThreatSolution(&fNoThreat);
        fBomb->SetThreatSolution(&fNoThreat);
    }
    static nAITest::tDutySet& tDutySetOf(nAITest::tDutyShip& ship) { return ship.fSet; }
    // The transports wanted with that many parties aboard, after skipping draws.
    int32_t RaidWanted(int16_t parties, int32_t skip)
    {
        fBridge->SetBoardingParties(parties, true);
        // Every call restarts the sequence, so the skip count alone decides which draws the raid
        // meets and a run can be repeated exactly.
        fAI->Random().Reset();
        for (int32_t i = 0; i < skip; ++i)
            fAI->Random().NextBelow(100);
        fRaid->Act(fPlan, kTarget);
        return fRaid->Wanted();
    }

    tTransporterSystem* fTransporters = nullptr;
    tBridgeGroupSystem* fBridge = nullptr;
    tWeaponsOfficerSystem* fMines = nullptr;
    nAITest::tFakeSolution fNoThreat;
    std::unique_ptr<tAIHitAndRunOfficer> fRaid;
    std::unique_ptr<tAITBombOfficer> fBomb;
};

// Walks through 40 places in the random sequence, so that the different reserves come up.
TEST_F(TransportOfficers, TheRaidKeepsAReserveOfPartiesAboard)
{
    ASSERT_EQ(fTransporters->CountReadyTransporters(), 4);
    std::set<int32_t> withFive;
    for (int32_t skip = 0; skip < 40; ++skip) {
        // Three parties are not more than kFewestParties, so no unit is counted whatever the draws
        // are.
        EXPECT_EQ(RaidWanted(3, skip), 0) << skip;
        EXPECT_FLOAT_EQ(fRaid->GetPriority(), 0.0f);
        // The first unit's reserve: two and the draw after the weight's.
        nAI::tAILocalRandom twin;
        for (int32_t i = 0; i < skip; ++i)
            twin.NextBelow(100);
        // Stands for the draw that the chance test in Act uses up. Without it the twin would be
        // one draw ahead of the raid and predict the wrong reserve.
        twin.NextFraction();
        const int32_t reserve = tAIHitAndRunOfficer::kLeastReserve + twin.NextBelow(tAIHitAndRunOfficer::kReserveDraws);
        const int32_t four = RaidWanted(4, skip);
        // With four parties and a reserve of 4 or 5, 1 < 0 or 1 < -1 fails, so the count ends at
        // the first unit.
        if (reserve >= 4)
            EXPECT_EQ(four, 1) << skip;
        EXPECT_GE(four, 1);
        // The least reserve of 2 leaves two parties to send, so a third unit is never counted.
        EXPECT_LE(four, 2);
        const int32_t five = RaidWanted(5, skip);
        EXPECT_GE(five, 1) << skip;
        EXPECT_LE(five, 3) << skip;
        EXPECT_FLOAT_EQ(fRaid->GetPriority(), 0.6f * static_cast<float>(five));
        withFive.insert(five);
    }
    // With five parties, first draws giving reserves of 2 can lead to 3 units, while a reserve of
    // 4 gives 1. All three results must turn up, which shows that the draws matter.
    EXPECT_EQ(withFive, (std::set<int32_t>{1, 2, 3}));
}

TEST_F(TransportOfficers, AFacingShieldUpRulesOutTheRaidAndTheBomb)
{
    // Ten parties less the largest reserve of 5 still leave more than the four units, so the
    // parties do not limit this raid.
    fBridge->SetBoardingParties(10, true);
    fRaid->Act(fPlan, kTarget);
    fBomb->Act(fPlan, kTarget);
    // Both bids must stand first, or the zeros after the shields go up would prove nothing.
    ASSERT_GT(fRaid->Wanted(), 0);
    ASSERT_GT(fBomb->Wanted(), 0.0f);
    EXPECT_FLOAT_EQ(fBomb->GetPriority(), fBomb->Wanted() * 50.0f);
    // Every facing is raised, so the result does not depend on which one lies toward the ship.
    for (float& strength : fTheirs.fSet.fFacingStrengths)
        strength = 10.0f;
    fRaid->Act(fPlan, kTarget);
    fBomb->Act(fPlan, kTarget);
    EXPECT_EQ(fRaid->Wanted(), 0);
    EXPECT_EQ(fBomb->Wanted(), 0.0f);
    EXPECT_FLOAT_EQ(fBomb->GetPriority(), 0.0f);
}

TEST_F(TransportOfficers, NoBombAtAStationOrASlowTarget)
{
    struct tCase {
        int32_t fClass;
        float fSpeedValue;
        bool fBomb;
    };
    // Classes 13 and 17 lie just outside the station range on either side. The last case keeps an
    // allowed class and fails on speed alone: 3.9 gives 39, which does not exceed 39.
    for (const tCase c : {tCase{13, 4.0f, true}, tCase{14, 4.0f, false}, tCase{15, 4.0f, false}, tCase{16, 4.0f, false},
                          tCase{17, 4.0f, true}, tCase{13, 3.9f, false}}) {
        fTarget->SetClassType(c.fClass);
        fTheirs.fSet.DesiredSpeedValue()->mSetValue(c.fSpeedValue);
        fBomb->Act(fPlan, kTarget);
        EXPECT_EQ(fBomb->Wanted() > 0.0f, c.fBomb) << c.fClass << " " << c.fSpeedValue;
    }
}

TEST_F(TransportOfficers, AShipNotAtWarNearTheDropPointCancelsTheBomb)
{
    EXPECT_FLOAT_EQ(tAITBombOfficer::DangerRadius(), 15.0f);
    fBomb->Act(fPlan, kTarget);
    // Four units are ready but only two bombs are aboard, so the bombs set the number.
    ASSERT_EQ(fBomb->Wanted(), 2.0f);
    const tVector3 drop = fBomb->DropPoint();
    // Placed 14 from the drop point, just within the radius of 15 checked above.
    tEntityShip* bystander = fWorld.AddShip(1040, {drop.fX, drop.fY + 14.0f, 0.0f});
    // The hostile ship is passed over and the bomb stands; the neutral one at the same spot
    // cancels it.
    for (const int32_t relation : {kRelationHostile, kRelationNeutral}) {
        bystander->SetTeam(kTeamTarget + 1, 0);
        fTeams.GetTeam(kTeamTarget + 1);
        fTeams.SetRelation(kTeamShip, kTeamTarget + 1, relation);
        fBomb->Act(fPlan, kTarget);
        EXPECT_EQ(fBomb->Wanted() > 0.0f, relation == kRelationHostile) << relation;
    }
}

TEST_F(TransportOfficers, TheBomberItselfNearTheDropPointCancelsTheBomb)
{
    fShip->SetRadius(2.0f);
    fTarget->SetRadius(2.0f);
    // Four apart instead of 20, the bomber is inside the danger radius of its own bomb, and it is
    // not at war with its own team.
    PlaceTarget(4.0f);
    fBomb->Act(fPlan, kTarget);
    EXPECT_EQ(fBomb->Wanted(), 0.0f);
}

TEST_F(TransportOfficers, TheServedRaidWrecksTheMostImportantDamagedSystem)
{
    fBridge->SetBoardingParties(10, true);
    // Mounted at index 3 so that the later check of the raid's target can tell it from a default
    // of zero.
    auto* weapon = fTheirs.fSet.AddWeapon(new nWeaponTest::tHandSetWeapon(&fTheirs.fSet, nAITest::kDisruptor),
                                          tShipSystems::kFirstWeaponIndex + 3);
    weapon->SetHealthAndMaximum(4 * kBox);
    // Half health makes the weapon damaged; the importance must not be zero, or the officer drops
    // the raid.
    weapon->SetHealth(2 * kBox);
    weapon->SetRepairImportance(5);
    // The transporters' view of the target.
    nShipSysTest::tFakeShipServices& services = fOwn.fServices;
    services.fShips[kTarget] = {};
    services.fOthers[kTarget] = {};
    services.fSurfaceDistances[kTarget] = 20.0f;
    fRaid->Act(fPlan, kTarget);
    // More than one must be wanted for the first AddEnergy to answer true.
    ASSERT_GT(fRaid->Wanted(), 1);
    EXPECT_TRUE(fRaid->AddEnergy(0.0f));
    EXPECT_EQ(fRaid->Granted(), 1);
    fRaid->OnEnergyDistributed();
    EXPECT_EQ(fTransporters->GetTransporterMission(), tTransporterSystem::kHitAndRun);
    EXPECT_TRUE(fTransporters->IsHitAndRunTargetWeapon());
    EXPECT_EQ(fTransporters->GetHitAndRunTarget(), 3);
    // The number of men follows the one step granted, not the larger number wanted.
    EXPECT_EQ(fTransporters->GetNumberOfMen(), 1);
    std::size_t sent = 0;
    for (const auto& queued : fOwn.fServices.fNet.fQueued)
        sent += queued.fId == tNetMsgId::kTransportMen ? 1u : 0u;
    EXPECT_EQ(sent, 1u);

    // Nothing damaged: the transporters point at nothing.
    weapon->SetHealth(4 * kBox);
    // Act is not run again, so the priority is still above zero and the call gets as far as
    // choosing a system, finds none and resets the target.
    fRaid->OnEnergyDistributed();
    EXPECT_EQ(fTransporters->GetTransportTarget(), -1);
}

}  // namespace nTransportOfficersTest
