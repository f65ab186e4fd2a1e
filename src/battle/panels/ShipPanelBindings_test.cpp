/*
 * Presses the repair slots with real player shadow adapters and reads the engineering officer's
 * queue to see what arrived. The fixture gives the ship an officer and two weapons, binds the
 * slots and then the ship, so a button is simply the shadow's adapter for one of those weapons.
 */
#include "battle/panels/ShipPanelBindings.h"

#include "battle/panels/PlayerShadow.h"
#include "battle/panels/testing/PanelKit.h"
#include "shipsys/officers/EngineeringOfficerSystem.h"
#include "shipsys/set/UIShipSystemAdapter.h"
#include "ui/ShipPanelActions.h"
#include "weapons/StandInWeapon.h"

#include <gtest/gtest.h>

namespace nShipPanelBindingsTest {
namespace {

class ShipPanelBindingsTest : public nPanelKit::tPanelKit {
protected:
    void SetUp() override
    {
        tPanelKit::SetUp();
        fOfficer = fSet.Add(new tEngineeringOfficerSystem(&fSet, nullptr, nullptr, 0));
        fSet.fEngineeringOfficer = fOfficer;
        fOfficer->SetEmergencyRepairs(5);
        for (int32_t i = 0; i < 2; ++i)
            fWeapons[i] = fSet.AddWeapon(new tStandInWeapon(&fSet, tBaseWeapon::tSpecRecord{0, 0, 0}),
                                         tShipSystems::kFirstWeaponIndex + i);
        // The slots can be bound before the shadow knows the ship, since they look the system up
        // at each press.
        BindRepairPanelActions();
        GetActualPlayer()->BindShip(fShip);
    }
    void TearDown() override
    {
        // Slots and player shadow are global, so both are cleared here, before the kit takes down
        // the ship they refer to.
        ResetShipPanelActions();
        DestroyActualPlayer();
        tPanelKit::TearDown();
    }
    tUIShipSystem& Button(int32_t i) { return *GetActualPlayer()->SystemAdapter(fWeapons[i]); }

    tEngineeringOfficerSystem* fOfficer = nullptr;
    tBaseWeapon* fWeapons[2] = {};
};

}  // namespace

// A schematic button's press queues the system it watches once, a repair button's takes
// it off again; a button watching no system of the ship driven here, or any press while
// observing, changes nothing.
TEST_F(ShipPanelBindingsTest, SystemButtonsQueueAndRepairButtonsRemoveOnTheShipDrivenHere)
{
    // Weapon 1 is pressed before weapon 0, so the order checked below is that of the presses and
    // not of the mounts; the third press repeats the first and adds nothing.
    PanelQueueRepair(Button(1));
    PanelQueueRepair(Button(0));
    PanelQueueRepair(Button(1));
    ASSERT_EQ(fOfficer->GetQueueLength(), 2) << "a queued system is not queued twice";
    EXPECT_EQ(fOfficer->GetQueued(0), fWeapons[1]);
    EXPECT_EQ(fOfficer->GetQueued(1), fWeapons[0]);

    // This weapon is built on the same set but never added to it, so the search by adapter cannot
    // reach it.
    tStandInWeapon foreign(&fSet, tBaseWeapon::tSpecRecord{0, 0, 0});
    tUIShipSystemAdapter stranger(foreign);
    PanelQueueRepair(stranger);
    PanelRemoveRepair(stranger);
    EXPECT_EQ(fOfficer->GetQueueLength(), 2) << "a system of no button of the ship";

    fServices.fObserverMode = true;
    PanelRemoveRepair(Button(1));
    EXPECT_EQ(fOfficer->GetQueueLength(), 2) << "observing";
    fServices.fObserverMode = false;

    // With observing off, the press that was refused above now works, which shows that only the
    // mode had stopped it.
    PanelRemoveRepair(Button(1));
    ASSERT_EQ(fOfficer->GetQueueLength(), 1);
    EXPECT_EQ(fOfficer->GetQueued(0), fWeapons[0]);
}

}  // namespace nShipPanelBindingsTest
