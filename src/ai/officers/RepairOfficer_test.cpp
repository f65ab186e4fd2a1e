// The repair officer: the damaged weapon or system it hands to the engineering
// officer's emergency repairs, and when it hands none.
#include "ai/officers/RepairOfficer.h"

#include "ai/officers/DutyOfficerTestSupport.h"
#include "ai/officers/WeaponOfficerTestSupport.h"
#include "shipsys/officers/EngineeringOfficerSystem.h"
#include "weapons/testing/WeaponTestSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace nRepairOfficerTest {

using nAI::tAIRepairOfficer;

// Damage in these tests is counted in whole boxes: a system has four, so one missing leaves 3 *
// kBox health.
constexpr int32_t kBox = tIndividualShipSystem::kHealthPerBox;

// A plain repairable system of the table.
class tTableSystem : public tRepairableShipSystem {
public:
    explicit tTableSystem(int32_t kind) { SetKind(kind); }
};

// Builds a ship with damage control, an engineering officer holding three repairs and an empty
// queue, so that Act has nothing to stop it unless a test takes one of these away.
class RepairOfficer : public nAITest::tDutyOfficerFixture {
protected:
    RepairOfficer()
    {
        const tSystemDescriptor descriptor = WholeSystem(kKindDamageControl, 4 * kBox);
        fOwn.fSet.fDamageControl = fOwn.fSet.Add(new tDamageControlSystem(&fOwn.fSet, nullptr, &descriptor));
        fEngineering = fOwn.fSet.Add(new tEngineeringOfficerSystem(&fOwn.fSet, nullptr, nullptr, 0));
        fEngineering->SetEmergencyRepairs(3);
        fOwn.fSet.fEngineeringOfficer = fEngineering;
        fOfficer = std::make_unique<tAIRepairOfficer>(*fAI, kShip);
    }
    // A weapon at the mount of the importance, missing that many boxes of four.
    tRepairableShipSystem* Weapon(int32_t mount, int32_t importance, int32_t missing)
    {
        // The mount is an offset from the first weapon index, while System takes the table index
        // itself.
        auto* weapon = fOwn.fSet.AddWeapon(new nWeaponTest::tHandSetWeapon(&fOwn.fSet, nAITest::kDisruptor),
                                           tShipSystems::kFirstWeaponIndex + mount);
        return Prepare(*weapon, importance, missing);
    }
    // A system of the table at the index, likewise.
    tRepairableShipSystem* System(int32_t index, int32_t kind, int32_t importance, int32_t missing)
    {
        return Prepare(*fOwn.fSet.Add(new tTableSystem(kind), index), importance, missing);
    }
    // The maximum is set before the health, so missing 0 gives an intact system and missing 2 one
    // at half health. The same pointer comes back for comparing with the queue.
    static tRepairableShipSystem* Prepare(tRepairableShipSystem& system, int32_t importance, int32_t missing)
    {
        system.SetHealthAndMaximum(4 * kBox);
        system.SetHealth((4 - missing) * kBox);
        system.SetRepairImportance(importance);
        return &system;
    }
    // The head of the queue, null while no repair is under way.
    tRepairableShipSystem* Queued() const { return fEngineering->GetQueued(0); }

    tEngineeringOfficerSystem* fEngineering = nullptr;
    std::unique_ptr<tAIRepairOfficer> fOfficer;
};

TEST_F(RepairOfficer, TheMostImportantDamagedWeaponThenAMoreImportantSystem)
{
    Weapon(0, 3, 1);
    tRepairableShipSystem* chosen = Weapon(1, 5, 2);
    Weapon(2, 5, 1);  // as important: the first keeps its place
    Weapon(3, 9, 0);  // intact
    // Sensors at 4 lose to the weapon at 5, and the scanners at 8 are intact, so the choice stays
    // with mount 1.
    System(10, kKindSensors, 4, 1);
    System(11, kKindScanners, 8, 0);
    EXPECT_EQ(tAIRepairOfficer::ChooseRepair(fOwn.fSet), chosen);

    // Importance 6 beats the weapon's 5, so the same set now yields a system of the table.
    tRepairableShipSystem* system = System(12, kKindTractors, 6, 1);
    fOfficer->Act(fPlan, kTarget);
    EXPECT_EQ(Queued(), system);
    EXPECT_EQ(fEngineering->GetQueueLength(), 1);
}

TEST_F(RepairOfficer, ADamagedShieldGeneratorIsRepairedWhileNoWeaponIsDamaged)
{
    // The intact weapon at 9 must not hide the damaged shield generator at 2.
    Weapon(0, 9, 0);
    tRepairableShipSystem* shield = System(20, kKindForeShield, 2, 1);
    fOfficer->Act(fPlan, kTarget);
    EXPECT_EQ(Queued(), shield);
}

// Each case spoils one condition and the last spoils none, which shows that the weapon would have
// been handed over but for that condition.
TEST_F(RepairOfficer, HandsNothingWithoutStockWhileARepairRunsOrWhenNothingMatters)
{
    struct tCase {
        const char* fName;
        int32_t fStock;
        bool fRunning;
        int32_t fImportance;
        uint8_t fEnabled;
        bool fHanded;
    };
    tRepairableShipSystem* weapon = Weapon(0, 5, 1);
    // Intact, so the officer would not choose it; it serves only to occupy the queue by hand.
    tRepairableShipSystem* running = System(30, kKindSensors, 1, 0);
    for (const tCase c : {tCase{"no stock", 0, false, 5, 1, false}, tCase{"running", 3, true, 5, 1, false},
                          tCase{"importance 0", 3, false, 0, 1, false}, tCase{"disabled", 3, false, 5, 0, false},
                          tCase{"ready", 3, false, 5, 1, true}}) {
        // Both are taken out on every pass. Otherwise the repair left by the running case would
        // block the later ones, and they would pass for the wrong reason or, for the ready case,
        // fail.
        for (tRepairableShipSystem* queued : {weapon, running})
            fEngineering->RemoveEmergencyRepair(queued);
        fEngineering->SetEmergencyRepairs(c.fStock);
        if (c.fRunning)
            ASSERT_TRUE(fEngineering->QueueEmergencyRepair(running));
        weapon->SetRepairImportance(c.fImportance);
        fOfficer->SetEnabled(c.fEnabled);
        fOfficer->Act(fPlan, kTarget);
        // The second place is checked too, because in the running case a wrongly added weapon
        // would stand behind the running repair.
        const bool handed = Queued() == weapon || fEngineering->GetQueued(1) == weapon;
        EXPECT_EQ(handed, c.fHanded) << c.fName;
    }
}

TEST_F(RepairOfficer, CanActOnlyWithDamageControl)
{
    EXPECT_TRUE(fOfficer->CanAct());
    // Only damage control goes; the engineering officer and its stock of three remain, so the
    // empty queue below comes from this alone.
    fOwn.fSet.fDamageControl = nullptr;
    EXPECT_FALSE(fOfficer->CanAct());
    // Damaged and important enough to be chosen, so Act has a candidate that it must still leave
    // alone.
    Weapon(0, 5, 1);
    fOfficer->Act(fPlan, kTarget);
    EXPECT_EQ(Queued(), nullptr);
}

}  // namespace nRepairOfficerTest
