#pragma once
// Test kit of the battle panels: the battle kit with the player's ship of a flight world,
// over a test system set the test fills, and a recording area-6 seam.
#include "battle/panels/Area6Panel.h"
#include "battle/panels/Area6PanelSeam.h"
#include "battle/panels/PlayerShadow.h"
#include "battle/screen/testing/BattleKit.h"
#include "entity/testing/EntityShipTestAccess.h"
#include "entity/testing/FlightTestSupport.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/officers/ScienceOfficerSystem.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/systems/SensorGroupSystem.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/TestShipSystems.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace nPanelKit {

class tRecordingSeam : public tArea6PanelSeam {
public:
    void ShowArea6Panel(tBaseWeapon* weapon) override { fShown.push_back(weapon); }
    std::vector<tBaseWeapon*> fShown;
};

// The kit's set with the systems the test gives it.
class tPanelSet : public tTestShipSystems {
public:
    using tTestShipSystems::tTestShipSystems;
    tEngineGroupSystem* GetEngineGroup() override { return fEngines; }
    tScienceOfficerSystem* GetScienceOfficer() override { return fScience; }
    tBatterySystem* GetBattery() override { return fBattery; }
    tProbeSystem* GetProbes() override { return fProbes; }
    tTractorSystem* GetTractor() override { return fTractor; }
    // The sensors are the sensor group's, as the game's set finds them.
    tSensorSystem* GetSensors() override { return fSensorGroup != nullptr ? fSensorGroup->GetSensors() : nullptr; }
    tDamageControlSystem* GetDamageControl() override { return fDamageControl; }
    tSecurityOfficerSystem* GetSecurityOfficer() override { return fSecurity; }
    tCommunicationsOfficerSystem* GetCommunicationsOfficer() override { return fComm; }
    void SelectAllWeapons(bool selected) override
    {
        for (int32_t mount = kFirstWeaponIndex; mount <= kLastWeaponIndex; ++mount)
            if (tBaseWeapon* weapon = GetWeapon(mount))
                weapon->SetSelected(selected);
    }
    tEngineGroupSystem* fEngines = nullptr;
    tScienceOfficerSystem* fScience = nullptr;
    tBatterySystem* fBattery = nullptr;
    tProbeSystem* fProbes = nullptr;
    tTractorSystem* fTractor = nullptr;
    tDamageControlSystem* fDamageControl = nullptr;
    tSecurityOfficerSystem* fSecurity = nullptr;
    tCommunicationsOfficerSystem* fComm = nullptr;
};

// What the conversion orders take from, given to the set: a shuttle bay of 4 shuttles
// (at most 6), the weapons officer (kept by the caller) with one transporter bomb, and
// a bridge group of 30 friendly parties. Answers the bay.
inline tShuttleBaySystem* AddConversionSystems(tPanelSet& set, std::unique_ptr<tWeaponsOfficerSystem>& officer)
{
    auto* bay = set.Add(new tShuttleBaySystem(&set, nullptr, nullptr, 0));
    set.fShuttleBay = bay;
    bay->SetMaxShuttles(6);
    bay->GetShuttleCountValue()->Set(4);
    officer = std::make_unique<tWeaponsOfficerSystem>(&set, nullptr, nullptr, 0);
    officer->SetTransporterBombs(1);
    set.SetWeaponsOfficer(officer.get());
    set.fBridgeGroup = set.Add(new tBridgeGroupSystem(&set, nullptr, nullptr, 0));
    set.fBridgeGroup->SetBoardingParties(30, true);
    return bay;
}

class tPanelKit : public nBattleKit::tBattleKit {
protected:
    static constexpr int32_t kShip = nShipTest::tFlightWorld::kLocalID;

    void SetUp() override
    {
        tBattleKit::SetUp();
        fShip = fWorld.AddShip(kShip, {0, 0, 0});
        fOwnSet = tEntityShipTestAccess::Systems(*fShip);
        tEntityShipTestAccess::Systems(*fShip) = &fSet;
        ASSERT_TRUE(fWorld.fManager.SetPlayersShip(kShip));
        fServices.fEntityMgr = &fWorld.fManager;
        fServices.fGameRunning = true;
        SetArea6PanelSeam(&fSeam);
    }
    void TearDown() override
    {
        ResetArea6ForTesting();
        DestroyActualPlayer();
        SetArea6PanelSeam(nullptr);
        tEntityShipTestAccess::Systems(*fShip) = fOwnSet;
        tBattleKit::TearDown();
    }

    nShipTest::tFlightWorld fWorld;
    nShipSysTest::tFakeShipServices fSetServices;
    tPanelSet fSet{fSetServices};
    tEntityShip* fShip = nullptr;
    tShipSystems* fOwnSet = nullptr;
    tRecordingSeam fSeam;
};

}  // namespace nPanelKit
