/*
 * Runs the engineering panel against an engineering officer and a damage control system placed in
 * the kit's ship set. One test queues repairs on the officer and reads the panel's slot count
 * after an update. The other sends the repair event straight to the panel and reads the outcome
 * from the officer, damage control and the recorded voice cues.
 */
#include "battle/panels/EngineeringPanel.h"

#include "battle/panels/testing/PanelKit.h"
#include "shipsys/damage/DamageControlSystem.h"
#include "shipsys/officers/EngineeringOfficerSystem.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/set/SystemKind.h"
#include "weapons/StandInWeapon.h"

#include <gtest/gtest.h>
#include <vector>

namespace nEngineeringPanelTest {
namespace {

class EngineeringPanelTest : public nPanelKit::tPanelKit {
protected:
    void SetUp() override
    {
        tPanelKit::SetUp();
        fOfficer = fSet.Add(new tEngineeringOfficerSystem(&fSet, nullptr, nullptr, 0));
        fSet.fEngineeringOfficer = fOfficer;
        const tSystemDescriptor damageControl = WholeSystem(kKindDamageControl, 128);
        fSet.fDamageControl = fSet.Add(new tDamageControlSystem(&fSet, nullptr, &damageControl));
    }
    // Bypasses the scene's buttons: the event carries just its type and goes directly into
    // HandleEvent.
    void Press(tEngineeringPanel& panel, uint32_t code)
    {
        tGameEvent event;
        event.fType = code;
        panel.HandleEvent(event);
    }
    tEngineeringOfficerSystem* fOfficer = nullptr;
};

}  // namespace

TEST_F(EngineeringPanelTest, TheQueueFillsTheRepairSlotsInOrder)
{
    tEngineeringPanel panel;
    EXPECT_EQ(panel.GetPanelNumber(), 4);
    panel.Update();
    EXPECT_EQ(panel.GetOccupiedSlots(), 0);
    fOfficer->SetEmergencyRepairs(5);
    for (int32_t i = 0; i < 3; ++i) {
        tBaseWeapon* weapon = fSet.AddWeapon(new tStandInWeapon(&fSet, tBaseWeapon::tSpecRecord{0, 0, 0}),
                                             tShipSystems::kFirstWeaponIndex + i);
        ASSERT_TRUE(fOfficer->QueueEmergencyRepair(weapon));
    }
    // The queue grew after the first update, so the clock moves on before the second one to get
    // past the panel's throttle.
    AdvanceMillis(400.0);
    panel.Update();
    EXPECT_EQ(panel.GetOccupiedSlots(), 3);
}

TEST_F(EngineeringPanelTest, AnEmergencyRepairNeedsOneLeftAndPlaysItsCue)
{
    tEngineeringPanel panel;
    // With none left the press must leave no trace: no cue and no running repair.
    fOfficer->SetEmergencyRepairs(0);
    Press(panel, tEngineeringPanel::kEmergencyRepair);
    EXPECT_TRUE(fWorld.fVoiceCues.empty());
    EXPECT_FALSE(fSet.fDamageControl->IsEmergencyRepairRunning());

    fOfficer->SetEmergencyRepairs(1);
    Press(panel, tEngineeringPanel::kEmergencyRepair);
    EXPECT_EQ(fOfficer->GetEmergencyRepairs(), 0);
    EXPECT_TRUE(fSet.fDamageControl->IsEmergencyRepairRunning());
    EXPECT_EQ(fWorld.fVoiceCues, std::vector<int32_t>{32});
    // The count goes back up to 2 so that the running repair is the one reason left for the
    // refusal.
    fOfficer->SetEmergencyRepairs(2);
    EXPECT_FALSE(tEngineeringPanel::EmergencyRepairAllowed(*fSet.fDamageControl, *fOfficer))
        << "not while one runs, even with repairs left";

    fServices.fObserverMode = true;
    Press(panel, tEngineeringPanel::kEmergencyRepair);
    EXPECT_EQ(fOfficer->GetEmergencyRepairs(), 2) << "not driven here";
}

}  // namespace nEngineeringPanelTest
