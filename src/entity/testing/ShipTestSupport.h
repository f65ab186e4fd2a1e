#pragma once
// Test support for ships: a test system set that records the calls a ship makes on it
// and gives the answers a test sets, and a maker scope that hands such sets out and
// records the kinds asked. Not used by the programs.
#include "entity/binding/ShipSystemsFactory.h"
#include "entity/ship/EntityShip.h"
#include "network/msg/NetMsgHeader.h"
#include "shipsys/testing/TestShipSystems.h"
#include "weapons/StandInWeapon.h"

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace nShipTest {

// A breakdown target of a level the test sets.
class tLevelTarget : public tBreakDownTarget {
public:
    explicit tLevelTarget(int32_t level) : fLevel(level) {}
    int32_t GetLevel() override { return fLevel; }
    void SetLevel(int32_t level) override { fLevel = level; }
    int32_t fLevel;
};

class tRecordingShipSystems : public tTestShipSystems {
public:
    tRecordingShipSystems(tShipServices& services, std::vector<std::string>& log)
        : tTestShipSystems(services),
          fLog(log)
    {
        HealthValue()->mSetRange(0.0f, 1.0f);
        HealthValue()->mSetValue(1.0f);
    }
    void Update() override { fLog.push_back("step 1"); }
    void UpdateManagers() override { fLog.push_back("step 2"); }
    void RefreshHealth() override { fLog.push_back("step 3"); }
    void SetWeaponsTarget(int32_t target) override { fLog.push_back("target " + std::to_string(target)); }
    void SelectAllWeapons(bool selected) override { fLog.push_back("select " + std::to_string(selected)); }
    void FireWeapons(bool wholeMount, bool allWeapons) override
    {
        fLog.push_back("fire " + std::to_string(wholeMount) + " " + std::to_string(allWeapons));
    }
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
    // The allocation: each call as "facing amount key kind source"; answers fShieldAnswer.
    bool TakeVolley(int16_t facing, int32_t amount, uint16_t key, int32_t kind, int32_t source) override
    {
        fVolleys.push_back(std::to_string(facing) + " " + std::to_string(amount) + " " + std::to_string(key) + " " +
                           std::to_string(kind) + " " + std::to_string(source));
        return fShieldAnswer;
    }
    tBreakDownTarget* GetBreakDownTarget1() override { return fBreakDownTargets[0]; }
    tBreakDownTarget* GetBreakDownTarget2() override { return fBreakDownTargets[1]; }
    tBreakDownTarget* GetBreakDownTarget3() override { return fBreakDownTargets[2]; }
    void SetTractorRotation(uint8_t direction) override { fTractorRotations.push_back(direction); }
    // Each manager records the ids offered to it and consumes those of its set.
    bool OfferToSystemManager(const tNetMsg_Header& header, std::span<const uint8_t>) override
    {
        fOffered.push_back("system " + std::to_string(header.mId()));
        return fSystemManagerTakes.count(header.mId()) != 0;
    }
    bool OfferToStoresManager(const tNetMsg_Header& header, std::span<const uint8_t>) override
    {
        fOffered.push_back("stores " + std::to_string(header.mId()));
        return fStoresManagerTakes.count(header.mId()) != 0;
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
    std::vector<std::string> fVolleys;
    bool fShieldAnswer = false;
    // Owned by the test; null for none.
    std::array<tBreakDownTarget*, 3> fBreakDownTargets{};
    std::vector<int32_t> fTractorRotations;
    std::vector<std::string> fOffered;
    std::set<int32_t> fSystemManagerTakes, fStoresManagerTakes;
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
