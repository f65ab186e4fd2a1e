#pragma once
// The ship's power plant: the warp engines, the impulse engine and the auxiliary power
// reactor under one group. Every box begun yields one unit of power, the warp boxes two
// while the warp overload runs; the group keeps the set's power capacity in step with the
// engines' maximum boxes. Each turn of overload ends with a hit on the warp engines.
//
// Update is paced on the engine clock and runs on the machine that drives the ship;
// StartWarpOverload and StopWarpOverload run on every machine, on the game clock.
#include "shipsys/set/IndividualShipSystem.h"

#include <cstdint>

class tShipSystems;
struct tSystemDescriptor;
class tWarpEngine;
class tImpulseEngine;
class tAPRSystem;

class tEngineGroupSystem final : public tIndividualShipSystem {
public:
    // Turns of game time in one overload period; an overload stopped after more than
    // kFreeOverloadTurns of its period costs that period's hit.
    static constexpr double kOverloadPeriodTurns = 1.0;
    static constexpr double kFreeOverloadTurns = 0.03;

    // One engine per descriptor of kinds 60 to 64, others skipped; then the set's power
    // capacity follows the engines.
    tEngineGroupSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                       int32_t count);
    ~tEngineGroupSystem() override = default;

    // ((integer part of the warp engines' values) + impulse + APR) / 3 + warp / 10.
    int32_t GetTotalBPV() const override;
    // Paced: keeps the power capacity in step and ends the overload periods.
    void Update(float step) override;
    // The engine power class.
    int32_t GetPowerCategory() const override;

    // Boxes begun: twice the warp boxes under overload, plus impulse and APR; at least 0.
    virtual float GetCurrentEnginePower();
    // The same sum over maximum boxes.
    virtual float GetMaxEnginePower();
    virtual float GetCurrentWarpPower();

    // 0 left warp, 1 right warp, 2 centre warp, 3 APR, 4 impulse; null otherwise.
    tIndividualShipSystem* GetEngine(int32_t index) const;
    tWarpEngine* GetLeftWarp() const { return fLeftWarp; }
    tWarpEngine* GetRightWarp() const { return fRightWarp; }
    tWarpEngine* GetCenterWarp() const { return fCenterWarp; }
    tImpulseEngine* GetImpulse() const { return fImpulse; }
    tAPRSystem* GetAPR() const { return fAPR; }

    // Nothing while it runs already.
    void StartWarpOverload();
    // Nothing while it is off.
    void StopWarpOverload();
    bool IsWarpOverloaded() const { return fOverload; }
    // Game time in turns.
    double GetOverloadPeriodEnd() const { return fOverloadPeriodEnd; }

private:
    // One hit on the warp engines by the ship's size class, then the capacity follows.
    void ApplyOverloadDamage();
    // The set's power capacity from the maximum power, and its derived values.
    void SetCapacity();
    void SetCapacityAndRefresh();
    double GameTime() const;

    tWarpEngine* fLeftWarp = nullptr;
    tWarpEngine* fRightWarp = nullptr;
    tWarpEngine* fCenterWarp = nullptr;
    tImpulseEngine* fImpulse = nullptr;
    tAPRSystem* fAPR = nullptr;
    double fOverloadPeriodEnd = 0.0;
    bool fOverload = false;
    bool fCapacitySet = false;
};
