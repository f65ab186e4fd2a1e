// The cloak officer: the reach, the weapons it watches and their charge margins, the
// speed limit the spare energy pays for, the disabled officer and when it can act.
#include "ai/officers/CloakOfficer.h"

#include "ai/captain/AICaptainCrew.h"
#include "ai/officers/DutyOfficerTestSupport.h"
#include "ai/officers/WeaponOfficerTestSupport.h"
#include "ai/planner/AIPowerPlanner.h"
#include "ai/testing/FixedPlannerShip.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using nAI::tAICloakOfficer;

class tSpeedHelm : public nAI::tAICaptainHelm {
public:
    void SetMaxSpeed(float value) override { fLimits.push_back(value); }
    // One entry per call, so a test can tell a limit of 0 from no limit given at all.
    std::vector<float> fLimits;
};

class tPlacedWorld : public nAI::tAIWorld {
public:
    bool PlacedEntityFlag() const override { return true; }
};

class CloakOfficer : public nAITest::tDutyOfficerFixture {
protected:
    CloakOfficer()
    {
        fCloak = &fOwn.AddCloak();
        // The officer reads the cost once, in its constructor, so it has to be set before
        // MakeOfficer.
        fCloak->SetCloakCost(10);
        fOwn.fSet.fEnergy = 100.0f;
        // Act measures the distance through the ship's own target, not through the ID it is given,
        // so both must name the same entity.
        fShip->SetTargetID(kTarget);
        fPlanner = std::make_unique<nAI::tAIPowerPlanner>(kShip, fPlannerShip);
    }
    // A weapon of the kind at the mount whose first unit is charged in that many seconds.
    nWeaponTest::tHandSetWeapon& Mount(int32_t mount, int32_t kind, float timeLeft = 1.0f)
    {
        auto* weapon = fOwn.fSet.AddWeapon(new nWeaponTest::tHandSetWeapon(&fOwn.fSet, kind),
                                           tShipSystems::kFirstWeaponIndex + mount);
        weapon->SetMaxCharge(2.0f);
        weapon->SetChargeRate(1.0f);
        // At a rate of 1 the missing charge equals the seconds left: 0.2 gives a charge of 1.8 out
        // of 2. The default of 1 second is well outside both margins.
        weapon->SetCharges(2.0f - timeLeft);
        return *weapon;
    }
    tAICloakOfficer& MakeOfficer()
    {
        // Weapons must be mounted before this call, since the constructor collects them. Each call
        // also starts with a fresh record, the cloak off.
        fOfficer = std::make_unique<tAICloakOfficer>(*fAI, kShip, &fHelm, *fPlanner);
        return *fOfficer;
    }
    tCloakSystem* fCloak = nullptr;
    nAITest::tFixedPlannerShip fPlannerShip{0.0f};
    std::unique_ptr<nAI::tAIPowerPlanner> fPlanner;
    tSpeedHelm fHelm;
    // Declared last and so destroyed first, while the helm and the planner it points to still
    // exist.
    std::unique_ptr<tAICloakOfficer> fOfficer;
};

TEST_F(CloakOfficer, CloaksWithinReachOnly)
{
    Mount(0, nAITest::kDisruptor);
    // The refused range comes first, so the cloak is still visible when the accepted one is tried.
    for (const float range : {401.0f, 400.0f}) {
        PlaceTarget(range);
        tAICloakOfficer& officer = MakeOfficer();
        ASSERT_EQ(officer.WatchedCount(), 1);
        officer.Act(fPlan, kTarget);
        EXPECT_EQ(officer.CloakOn(), range <= 400.0f) << range;
        EXPECT_EQ(fCloak->GetState() != kCloakVisible, range <= 400.0f) << range;
    }
    // Beyond the reach again: the cloak goes off.
    PlaceTarget(450.0f);
    // This is the officer of the 400 pass, whose record says the cloak is on; a new one would
    // return early and order nothing.
    fOfficer->Act(fPlan, kTarget);
    EXPECT_FALSE(fOfficer->CloakOn());
}

TEST_F(CloakOfficer, AShipWithBeamsOrDronesOnlyNeverCloaks)
{
    Mount(0, nAITest::kLumenar);
    // Kind 25 lies just past the watched range of 11 to 24.
    Mount(1, 25);
    PlaceTarget(100.0f);
    tAICloakOfficer& officer = MakeOfficer();
    EXPECT_EQ(officer.WatchedCount(), 0);
    officer.Act(fPlan, kTarget);
    EXPECT_FALSE(officer.CloakOn());
    EXPECT_EQ(fCloak->GetState(), kCloakVisible);
}

TEST_F(CloakOfficer, AUnitAboutToChargeKeepsAVisibleShipVisibleAndACloakedOneCloaked)
{
    // 0.2 lies between the cloaked limit of 0.1565 and the visible limit of 0.313, so the answer
    // depends on the cloak's state alone.
    Mount(0, nAITest::kDisruptor, 0.2f);
    PlaceTarget(100.0f);
    tAICloakOfficer& officer = MakeOfficer();
    officer.Act(fPlan, kTarget);
    EXPECT_FALSE(officer.CloakOn());
    // Act takes its record from the device, so setting the state is enough to make it use the
    // narrower margin.
    fCloak->SetCloakState(kCloakHidden);
    officer.Act(fPlan, kTarget);
    EXPECT_TRUE(officer.CloakOn());
    EXPECT_EQ(fCloak->GetState(), kCloakHidden);
}

TEST_F(CloakOfficer, TheSpareEnergyLimitsTheSpeed)
{
    struct tCase {
        float fEnergy;
        float fMoveCost;
        std::vector<float> fLimits;
    };
    Mount(0, nAITest::kDisruptor);
    PlaceTarget(100.0f);
    // Spare energy is what remains after the cloak's 10: 0.5 is below speed 1 and becomes 0, 40 is
    // cut to 31, and 20 at a move cost of 2 gives 10. A free move leaves the helm untouched.
    for (const tCase& c : {tCase{10.5f, 1.0f, {0.0f}}, tCase{50.0f, 1.0f, {31.0f}}, tCase{30.0f, 2.0f, {10.0f}},
                           tCase{30.0f, 0.0f, {}}}) {
        // The case before left the cloak on. Without this reset its cost would not be added, and
        // the third case would give 15 instead of 10.
        fCloak->SetCloakState(kCloakVisible);
        fOwn.fSet.fEnergy = c.fEnergy;
        fOwn.fServices.fMoveCost = c.fMoveCost;
        fHelm.fLimits.clear();
        MakeOfficer().Act(fPlan, kTarget);
        EXPECT_TRUE(fOfficer->CloakOn()) << c.fEnergy;
        EXPECT_EQ(fHelm.fLimits, c.fLimits) << c.fEnergy << " " << c.fMoveCost;
    }
    // No spare energy: the cloak goes off and the helm gets its full speed back.
    fOwn.fSet.fEnergy = 0.0f;
    fHelm.fLimits.clear();
    fOfficer->Act(fPlan, kTarget);
    EXPECT_FALSE(fOfficer->CloakOn());
    EXPECT_EQ(fHelm.fLimits, std::vector<float>{31.0f});
}

TEST_F(CloakOfficer, ADisabledOfficerOrdersAHeldCloakOff)
{
    Mount(0, nAITest::kDisruptor);
    PlaceTarget(100.0f);
    tAICloakOfficer& officer = MakeOfficer();
    officer.Act(fPlan, kTarget);
    ASSERT_TRUE(officer.CloakOn());
    // Skips the fade, so that the last check can see the device leave the hidden state.
    fCloak->SetCloakState(kCloakHidden);
    officer.SetEnabled(0);
    officer.Act(fPlan, kTarget);
    EXPECT_FALSE(officer.CloakOn());
    EXPECT_NE(fCloak->GetState(), kCloakHidden);
}

TEST_F(CloakOfficer, CanActWithACloakUnlessTheMapPlacedItsEntity)
{
    tAICloakOfficer& officer = MakeOfficer();
    EXPECT_TRUE(officer.CanAct());
    tPlacedWorld placed;
    // The same ship and entities under another world, so only the map's flag differs between the
    // two officers.
    nAI::tAIManager placedAI(fWorld.fManager, fTeams, &placed);
    tAICloakOfficer onMap(placedAI, kShip, &fHelm, *fPlanner);
    EXPECT_FALSE(onMap.CanAct());
    // The cloak is looked up on each call, so the existing officer notices the loss at once.
    fOwn.fSet.fCloak = nullptr;
    EXPECT_FALSE(officer.CanAct());
    // Passes by returning quietly: with no cloak there is nothing to order.
    officer.SetCloak(true);
}

TEST_F(CloakOfficer, TheCloakCommandSwitchesTheDeviceOnly)
{
    tAICloakOfficer& officer = MakeOfficer();
    officer.SetCloak(true);
    EXPECT_NE(fCloak->GetState(), kCloakVisible);
    // Only Act writes the record, so the command leaves it off although the device is switching.
    EXPECT_FALSE(officer.CloakOn());
}

}  // namespace
