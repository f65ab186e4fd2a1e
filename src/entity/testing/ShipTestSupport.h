#pragma once
// Test support for ships: a test system set that records the calls a ship makes on it
// and gives the answers a test sets, and a maker scope that hands such sets out and
// records the kinds asked. Not used by the programs.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "entity/EntityShip.h"
#include "entity/ShipSystemsFactory.h"
#include "shipsys/testing/TestShipSystems.h"
#include "weapons/StandInWeapon.h"

namespace nShipTest {

class tRecordingShipSystems : public tTestShipSystems {
public:
    tRecordingShipSystems(tShipServices& services, std::vector<std::string>& log) : tTestShipSystems(services), fLog(log)
    {
        HealthValue()->mSetRange(0.0f, 1.0f);
        HealthValue()->mSetValue(1.0f);
    }
    void Update() override { fLog.push_back("step 1"); }
    void UpdateManagers() override { fLog.push_back("step 2"); }
    void RefreshHealth() override { fLog.push_back("step 3"); }
    void SetWeaponsTarget(int32_t target) override { fLog.push_back("target " + std::to_string(target)); }
    void SetPowerLevel(float level) override { fLog.push_back("power " + std::to_string(level)); }
    int32_t GetSquadronCount() override { return fSquadronCount; }
    uint8_t DestroyBoxes(int32_t index, uint8_t count) override
    {
        fLog.push_back("destroy " + std::to_string(index) + " " + std::to_string(count));
        return tTestShipSystems::DestroyBoxes(index, count);
    }
    bool AddTransporterItem(int32_t kind, int32_t count) override
    {
        if (!fHasTransporter)
            return false;
        fLog.push_back("hold " + std::to_string(kind) + " " + std::to_string(count));
        return true;
    }
    bool ResetTargetTracker() override
    {
        if (!fHasTargetTracker)
            return false;
        fLog.push_back("tracker reset");
        return true;
    }
    // A stand-in weapon of weaponType at mount 0 to 24.
    tBaseWeapon* AddWeaponAt(int32_t mount, int32_t weaponType)
    {
        return AddWeapon(new tStandInWeapon(this, tBaseWeapon::tSpecRecord{weaponType, 0, 0}),
                         kFirstWeaponIndex + mount);
    }

    std::vector<std::string>& fLog;
    int32_t fSquadronCount = 0;
    bool fHasTransporter = false;
    bool fHasTargetTracker = false;
};

// Hands out recording sets (or none for the kinds in fNone) while it lives.
struct tRecordingMaker {
    tRecordingMaker()
        : fScope([this](tEntityShip&, int32_t kind, tShipServices& services) -> tShipSystems* {
              fKinds.push_back(kind);
              if (kind == tEntityShip::kSystemsFighter && fNoFighterSet)
                  return nullptr;
              auto* set = new tRecordingShipSystems(services, fLog);
              fLast = set;
              return set;
          })
    {
    }
    std::vector<int32_t> fKinds;
    std::vector<std::string> fLog;
    tRecordingShipSystems* fLast = nullptr;
    bool fNoFighterSet = false;
    tShipSystemsMakerScope fScope;
};

}  // namespace nShipTest
