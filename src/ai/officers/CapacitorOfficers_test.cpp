// The Lumenar and QRB officers: the capacitor's shortfall, their one bid per plan, the
// energy they spend and the rates they set, the QRB's radius and its forced fire.
#include <gtest/gtest.h>

#include <memory>

#include "ai/officers/CapacitorOfficers.h"
#include "ai/officers/WeaponOfficerTestSupport.h"
#include "weapons/QRB2.h"

namespace {

using nAITest::kLumenar;
using nAITest::kQRB;

using nAI::tAILumenarOfficer;
using nAI::tAIQRBOfficer;

class CapacitorOfficersTest : public nAITest::tWeaponOfficerFixture {
protected:
    CapacitorOfficersTest()
    {
        fSet.SetMaxLumenarCapacity(4.0f);
        fSet.SetLumenarCharge(4.0f);
        fSet.SetMaxQRBCapacity(4.0f);
        fSet.SetQRBCharge(4.0f);
    }
    ~CapacitorOfficersTest() override { fFamily.reset(); }
    template <class tOfficer>
    tOfficer& Make()
    {
        auto officer = std::make_unique<tOfficer>(*fAI, *fPlanner, kShip);
        tOfficer& made = *officer;
        made.SetSolution(&fSolution);
        fFamily = std::move(officer);
        return made;
    }
    void At(double seconds) { fWorld.fGameSeconds = seconds; }

    std::unique_ptr<nAI::tAIWeaponOfficer> fFamily;
};

// Drained to half, then recharged to three quarters: the shortfall stays 0.5 until the
// capacitor is full; the capacitor is read once per game-time value.
TEST_F(CapacitorOfficersTest, TheShortfallOnlyGrowsUntilTheCapacitorIsFull)
{
    Mount(0, kLumenar);
    auto& officer = Make<tAILumenarOfficer>();
    struct tStep {
        double fTime;
        float fCharge;
        float fShortfall;
    };
    const tStep steps[] = {{1.0, 4.0f, 0.0f}, {2.0, 2.0f, 0.5f}, {2.0, 1.0f, 0.5f},
                           {3.0, 3.0f, 0.5f}, {4.0, 4.0f, 0.0f}, {5.0, 1.0f, 0.75f}};
    for (const tStep& step : steps) {
        At(step.fTime);
        fSet.SetLumenarCharge(step.fCharge);
        EXPECT_EQ(officer.UpdateCharge(), step.fShortfall) << step.fTime << " " << step.fCharge;
        EXPECT_EQ(officer.Needed(), step.fShortfall * 4.0f) << step.fTime;
    }
}

// The bid is one need of the shortfall's energy in the family's category, not all or
// nothing; the grant pays the plan's level.
TEST_F(CapacitorOfficersTest, TheGrantPaysThePlansLevelAndPowersEveryWeapon)
{
    Mount(0, kQRB);
    Mount(1, kQRB);
    auto& officer = Make<tAIQRBOfficer>();
    At(1.0);
    fSet.SetQRBCharge(2.0f);
    struct tCase {
        float fEnergy;
        float fLevel;
        float fPowered;
        float fLeft;
    };
    // Shortfall 0.5, needed 2.0.
    const tCase cases[] = {{5.0f, 0.5f, 1.0f, 3.0f}, {2.0f, 0.5f, 1.0f, 0.0f}, {1.0f, 0.25f, 0.5f, 0.0f}};
    for (const tCase& c : cases) {
        EXPECT_EQ(officer.ApplyEnergy(fPlan, kEnemyID, c.fEnergy), c.fLeft) << c.fEnergy;
        EXPECT_EQ(officer.PlanLevel(fPlan), c.fLevel) << c.fEnergy;
        EXPECT_EQ(officer.Record(fPlan).fPowered[0], c.fPowered) << c.fEnergy;
        EXPECT_EQ(officer.Record(fPlan).fPowered[1], c.fPowered) << c.fEnergy;
    }
    // A full capacitor needs nothing: level 0.
    At(2.0);
    fSet.SetQRBCharge(4.0f);
    EXPECT_EQ(officer.ApplyEnergy(fPlan, kEnemyID, 3.0f), 3.0f);
    EXPECT_EQ(officer.PlanLevel(fPlan), 0.0f);
}

// A capacitor of maximum 0 is left alone: the energy comes back and the level stays.
TEST_F(CapacitorOfficersTest, AnEmptyCapacitorReturnsTheEnergyAndKeepsTheLevel)
{
    Mount(0, kLumenar);
    auto& officer = Make<tAILumenarOfficer>();
    At(1.0);
    fSet.SetLumenarCharge(2.0f);
    ASSERT_EQ(officer.ApplyEnergy(fPlan, kEnemyID, 1.0f), 0.0f);
    ASSERT_EQ(officer.PlanLevel(fPlan), 0.25f);
    At(2.0);
    fSet.SetMaxLumenarCapacity(0.0f);
    EXPECT_EQ(officer.ApplyEnergy(fPlan, kEnemyID, 7.0f), 7.0f);
    EXPECT_EQ(officer.PlanLevel(fPlan), 0.25f);
    EXPECT_EQ(officer.Shortfall(), 0.5f);
    EXPECT_EQ(officer.Needed(), 0.0f);
}

// Act sets the family's rate: the Lumenar's the level, the QRB's with its floor.
TEST_F(CapacitorOfficersTest, ActSetsTheDesiredRates)
{
    EXPECT_EQ(tAIQRBOfficer::RateOf(0.3f), 0.5f);
    EXPECT_EQ(tAIQRBOfficer::RateOf(0.005f), 0.0f);
    EXPECT_EQ(tAIQRBOfficer::RateOf(0.01f), 0.5f);
    EXPECT_EQ(tAIQRBOfficer::RateOf(0.5f), 0.5f);
    EXPECT_EQ(tAIQRBOfficer::RateOf(0.75f), 0.75f);
    Mount(0, kLumenar);
    Mount(1, kQRB);
    At(1.0);
    fSet.SetLumenarCharge(3.0f);
    fSet.SetQRBCharge(3.0f);
    auto& lumenar = Make<tAILumenarOfficer>();
    lumenar.AddEnergy(0.5f);
    lumenar.Act(fPlan, kEnemyID);
    EXPECT_EQ(fSet.GetDesiredLumenarRate(), 0.125f);
    auto& qrb = Make<tAIQRBOfficer>();
    qrb.AddEnergy(0.5f);
    qrb.Act(fPlan, kEnemyID);
    EXPECT_EQ(fSet.DesiredQRBRateValue()->GetFloatValue(), 0.5f);
}

// The QRB fires only when forced.
TEST_F(CapacitorOfficersTest, AnUnforcedQRBFireFiresNothing)
{
    auto& weapon = Mount(0, kQRB);
    fSolution.fDamage[{0, 0}] = 4.0f;
    auto& officer = Make<tAIQRBOfficer>();
    ASSERT_EQ(officer.Evaluate(fPlan, kEnemyID, Samples({0.0f}), false), 4.0f);
    EXPECT_EQ(officer.Fire(fPlan, false, 1000), 0);
    EXPECT_EQ(weapon.GetShotCount(), 0);
    EXPECT_EQ(officer.Fire(fPlan, true, 1000), 4);
    EXPECT_GT(weapon.GetShotCount(), 0);
}

}  // namespace
