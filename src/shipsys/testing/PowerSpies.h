#pragma once
// Test support of the energy of a step: a full set whose systems of chosen kinds come
// from the test, systems and a shield group that write what the set asks of them into
// one log, and a battery that counts its switches.
#include "shipsys/power/BatterySystem.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/systems/ShieldGroup.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nShipSysTest {

using tPowerLog = std::vector<std::string>;

// A full set over the services whose CreateSystems asks fMake first (null: the kind's
// own class).
class tSpySet : public tShipSystemsExt {
public:
    using tMake = std::function<tIndividualShipSystem*(tShipSystems* owner, tSystemKind kind,
                                                       const tSystemDescriptor* descriptors, int32_t count)>;

    explicit tSpySet(tShipServices& services) : tShipSystemsExt(nullptr, services) {}

    tMake fMake;

protected:
    tIndividualShipSystem* MakeSystem(tSystemKind kind, const tSystemDescriptor* descriptors, int32_t count) override
    {
        if (fMake)
            if (tIndividualShipSystem* made = fMake(this, kind, descriptors, count))
                return made;
        return tShipSystemsExt::MakeSystem(kind, descriptors, count);
    }
};

// A whole system of one power class that logs "update <class>", "tick <class>" and
// "hold <class>".
class tSpySystem : public tIndividualShipSystem {
public:
    tSpySystem(tShipSystems* owner, int32_t kind, int32_t powerClass, tPowerLog& log) : fClass(powerClass), fLog(log)
    {
        fKind = kind;
        fOwner = owner;
        SetHealthAndMaximum(kHealthPerBox);
    }
    int32_t GetPowerCategory() const override { return fClass; }
    void Update(float) override { fLog.push_back("update " + std::to_string(fClass)); }
    void Tick(float) override { fLog.push_back("tick " + std::to_string(fClass)); }
    float PayHolding(float amount, float step) override
    {
        fLog.push_back("hold " + std::to_string(fClass));
        return tIndividualShipSystem::PayHolding(amount, step);
    }

private:
    int32_t fClass;
    tPowerLog& fLog;
};

// A shield group without shields whose answers the test sets; it logs "need" when asked
// for its upkeep, "reinforce <v>", "shields <power given>", and "update 4" and "tick 4"
// for its own step.
class tSpyShieldGroup : public tShieldGroup {
public:
    tSpyShieldGroup(tShipSystems* owner, tPowerLog& log) : tShieldGroup(owner, nullptr, nullptr, 0), fLog(log) {}

    float GetTotalDesiredEnergy() const override
    {
        fLog.push_back("need");
        return fNeed;
    }
    float SetDesiredReinforcementLevel(float level) override
    {
        fLog.push_back("reinforce " + Text(level));
        fReinforcement = level;
        return fNeed;
    }
    float GetRequestedChargePerTurn() const override { return fCharge; }
    void UpdateShields(float power, float step) override
    {
        fLog.push_back("shields " + Text(power));
        fGiven.push_back(power);
        fSteps.push_back(step);
    }
    float GetReinforcementCapacitor() const override { return fCapacitor; }
    void Update(float) override { fLog.push_back("update 4"); }
    void Tick(float) override { fLog.push_back("tick 4"); }

    static std::string Text(float value)
    {
        std::string text = std::to_string(value);
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.')
            text.pop_back();
        return text;
    }

    float fNeed = 0.0f;
    float fCharge = 0.0f;
    float fCapacitor = 0.0f;
    float fReinforcement = -1.0f;
    std::vector<float> fGiven;
    std::vector<float> fSteps;

private:
    tPowerLog& fLog;
};

// A battery that counts its switches off line.
class tSpyBattery : public tBatterySystem {
public:
    using tBatterySystem::tBatterySystem;
    void SetOffLine() override
    {
        ++fSwitchedOff;
        tBatterySystem::SetOffLine();
    }
    int32_t fSwitchedOff = 0;
};

}  // namespace nShipSysTest
