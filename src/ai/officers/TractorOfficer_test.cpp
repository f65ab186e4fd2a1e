// The tractor officer: the beams it wants when forced or holding, the chase it scores
// over two scorings, the holds it leaves alone and the tractor it engages and releases.
#include "ai/officers/TractorOfficer.h"

#include "ai/officers/DutyOfficerTestSupport.h"
#include "ai/officers/WeaponOfficerTestSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace nTractorOfficerTest {

using nAI::tAITractorOfficer;

constexpr int32_t kTeamShip = 2;
constexpr int32_t kTeamTarget = 3;
// Half of the 8192 units in a full turn.
constexpr uint16_t kFacingBack = 4096;

class TractorOfficer : public nAITest::tDutyOfficerFixture {
protected:
    TractorOfficer()
    {
        auto* weapon = fOwn.fSet.AddWeapon(new nWeaponTest::tHandSetWeapon(&fOwn.fSet, nAITest::kDisruptor),
                                           tShipSystems::kFirstWeaponIndex);
        weapon->SetCharges(100.0f);
        // Only the ship has damage to deal, so out-gunning succeeds and the priority is simply 100
        // divided by the beams.
        fOwnSolution.fDamage[{0, 0}] = 100.0f;
        fOwnSolution.fOwner = fShip;
        fTheirSolution.fOwner = fTarget;
        // A turn of half the circle within the forecast horizon, at a standstill.
        fShip->SetMaxSpeedYaw(1000.0f);
        fTeams.GetTeam(kTeamShip);
        fTeams.GetTeam(kTeamTarget);
        fShip->SetTeam(kTeamShip, 0);
        fTarget->SetTeam(kTeamTarget, 0);
        // The clock starts away from zero because a chase start of zero means that no chase is
        // running.
        fWorld.fGameSeconds = 10.0;
        // Three working beams make an unforced, non-holding bid ask for 4.
        MakeTractor(3);
        fOfficer = std::make_unique<tAITractorOfficer>(*fAI, kShip);
        fOfficer->SetSolutions(&fOwnSolution, &fTheirSolution);
    }
    // Points the set at a fresh tractor, which the officer finds at its next call because it looks
    // the tractor up each time.
    void MakeTractor(int32_t boxes)
    {
        const tSystemDescriptor descriptor = WholeSystem(kKindTractors, boxes * tIndividualShipSystem::kHealthPerBox);
        fOwn.fSet.fTractor = fOwn.fSet.Add(new tTractorSystem(&fOwn.fSet, nullptr, &descriptor, 1));
    }
    // The target ahead at that surface distance, facing the ship or turned away, with
    // the plan aiming behind the ship.
    void PlaceForChase(float surface, bool facingShip)
    {
        PlaceTarget(surface);
        fTarget->SetHeading(facingShip ? kFacingBack : 0);
        fPlan.fAimPoint = {-100.0f, 0.0f, 0.0f};
    }
    // The tractor holds the target at the level, as the set engages it.
    void Hold(int32_t level)
    {
        tTractorSystem& tractor = *fOwn.fSet.fTractor;
        nShipSysTest::tFakeShipServices& services = fOwn.fServices;
        // The tractor takes a lock only through its services, so the fake ones must first present
        // the target as a physical, tractorable ship close by.
        fOwn.fSet.fSensorLockActive = true;
        services.fTargetID = kTarget;
        services.fOthers[kTarget] = {};
        services.fShips[kTarget] = {};
        services.fPhysical.insert(kTarget);
        services.fTractorable.insert(kTarget);
        services.fSurfaceDistances[kTarget] = 10.0f;
        tractor.SetPowerLevel(level);
        tractor.SetOnLine();
        // The lock may need several payments; the loop stops at the lock or after one payment more
        // than the level.
        for (int32_t pay = 0; pay <= level && !tractor.IsLocked(); ++pay)
            tractor.PayHolding(100.0f, 0.25f);
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(tractor.IsLocked());
        ASSERT_EQ(tractor.GetLockTarget(), kTarget);
    }

    nAITest::tShipSolution fOwnSolution;
    nAITest::tShipSolution fTheirSolution;
    std::unique_ptr<tAITractorOfficer> fOfficer;
};

TEST_F(TractorOfficer, ForcedWantsTheWorkingBeamsAtOnceAndNeverMoreThanFive)
{
    struct tCase {
        int32_t fBoxes;
        float fWanted;
    };
    PlaceTarget(50.0f);
    // At weight zero the unforced officer bids nothing, so the bids below come from forcing alone.
    fOfficer->SetWeight(0.0f);
    fOfficer->Act(fPlan, kTarget);
    EXPECT_EQ(fOfficer->GetEnergyWanted(), 0.0f);
    fOfficer->ForceOn();
    // Boxes plus one until the cap: 1 gives 2, 3 gives 4, 4 gives 5, and 8 would give 9 but stays
    // at 5.
    for (const tCase c : {tCase{1, 2.0f}, tCase{3, 4.0f}, tCase{4, 5.0f}, tCase{8, 5.0f}}) {
        MakeTractor(c.fBoxes);
        fOfficer->Act(fPlan, kTarget);
        EXPECT_EQ(fOfficer->GetEnergyWanted(), c.fWanted) << c.fBoxes;
        EXPECT_EQ(fOfficer->GetMinimumEnergy(), c.fWanted) << c.fBoxes;
    }
    // The limit is exclusive: at exactly 100 even a forced tractor wants nothing.
    PlaceTarget(100.0f);
    fOfficer->Act(fPlan, kTarget);
    EXPECT_EQ(fOfficer->GetEnergyWanted(), 0.0f);
    fOfficer->ForceOff();
    EXPECT_FALSE(fOfficer->IsForced());
}

TEST_F(TractorOfficer, TheChaseNeedsTwoScoringsHalfASecondApart)
{
    PlaceForChase(10.0f, true);
    // The first scoring only notes the time.
    fOfficer->Act(fPlan, kTarget);
    EXPECT_EQ(fOfficer->ChaseStart(), 10.0f);
    EXPECT_EQ(fOfficer->GetEnergyWanted(), 0.0f);
    // 0.4 seconds have passed, which is still short of the delay.
    fWorld.fGameSeconds = 10.4;
    fOfficer->Act(fPlan, kTarget);
    EXPECT_EQ(fOfficer->GetEnergyWanted(), 0.0f);
    // Exactly half a second is enough, since only a shorter wait is turned away.
    fWorld.fGameSeconds = 10.5;
    fOfficer->Act(fPlan, kTarget);
    EXPECT_EQ(fOfficer->ChaseStart(), 10.0f);
    EXPECT_EQ(fOfficer->GetEnergyWanted(), 4.0f);
    // (100 - 0.8 * 0) / 4 beams, with nothing to subtract for a target that deals no damage.
    EXPECT_FLOAT_EQ(fOfficer->GetPriority(), 100.0f / 4.0f);
}

TEST_F(TractorOfficer, NoChaseOfATargetTurnedAwayOrWithoutATurnRate)
{
    // The ship now lies behind the target, so each scoring resets the start and waiting longer
    // does not help.
    PlaceForChase(10.0f, false);
    for (const double seconds : {10.0, 11.0, 12.0}) {
        fWorld.fGameSeconds = seconds;
        fOfficer->Act(fPlan, kTarget);
        EXPECT_EQ(fOfficer->ChaseStart(), 0.0f);
        EXPECT_EQ(fOfficer->GetEnergyWanted(), 0.0f);
    }
    PlaceForChase(10.0f, true);
    // The geometry is right again, but without a turn rate the officer stops after the delay,
    // before weighing damage.
    fShip->SetMaxSpeedYaw(0.0f);
    for (const double seconds : {13.0, 14.0}) {
        fWorld.fGameSeconds = seconds;
        fOfficer->Act(fPlan, kTarget);
    }
    // The start remains from the first of the two scorings: the chase was timed but led to no bid.
    EXPECT_EQ(fOfficer->ChaseStart(), 13.0f);
    EXPECT_EQ(fOfficer->GetEnergyWanted(), 0.0f);
}

TEST_F(TractorOfficer, AHoldIsKeptAtItsLevelUnlessTheHeldEntityIsLeftAlone)
{
    Hold(2);
    PlaceTarget(10.0f);
    // Relation 6 is not among those left alone, so the hold is kept.
    fTeams.SetRelation(kTeamShip, kTeamTarget, 6);
    fOfficer->Act(fPlan, kTarget);
    // A hold asks for the level it was sent, 2, and not for the 4 that three working beams would
    // give.
    EXPECT_EQ(fOfficer->GetEnergyWanted(), 2.0f);
    fTeams.SetRelation(kTeamShip, kTeamTarget, 3);
    // Forcing does not override the relation: the check on the held entity returns before the
    // forced flag is read.
    fOfficer->ForceOn();
    fOfficer->Act(fPlan, kTarget);
    EXPECT_EQ(fOfficer->GetEnergyWanted(), 0.0f);
}

TEST_F(TractorOfficer, TheGrantedEnergyEngagesTheTractorAndNoneReleasesIt)
{
    tTractorSystem& tractor = *fOwn.fSet.fTractor;
    // Neither energy nor an engaged beam: the call changes nothing.
    fOfficer->OnEnergyDistributed();
    EXPECT_FALSE(fOfficer->IsEngaged());
    EXPECT_FALSE(tractor.IsOnLine());
    fOfficer->AddEnergy(3.7f);
    fOfficer->OnEnergyDistributed();
    EXPECT_TRUE(fOfficer->IsEngaged());
    EXPECT_TRUE(tractor.IsOnLine());
    // 3.7 is cut to the whole level 3.
    EXPECT_EQ(tractor.GetPowerLevel(), 3);
    // Act has not run, so the hold flag still has its initial zero, which becomes the mode.
    EXPECT_EQ(tractor.GetTractorMode(), 0);
    // The earlier grant was used up by the first call, so this round counts as one without energy.
    fOfficer->OnEnergyDistributed();
    EXPECT_FALSE(fOfficer->IsEngaged());
    EXPECT_FALSE(tractor.IsOnLine());
}

}  // namespace nTractorOfficerTest
