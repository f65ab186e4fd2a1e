#pragma once
// The engineering officer: emergency repairs and the warp overload orders. A stock of
// emergency repairs, sized by the ship's damage control, pays one per system; up to six
// damaged systems wait in a queue and the head is repaired at a rate set by the damage
// control's size and the officer's rank.
#include "shipsys/officers/OfficerSystem.h"
#include "values/MinMaxFloat.h"

#include <array>
#include <cstdint>

struct tSystemDescriptor;

class tEngineeringOfficerSystem : public tOfficerSystem {
public:
    static constexpr int32_t kQueueSize = 6;
    static constexpr int32_t kMostRepairs = 8;

    // The descriptors and the count are ignored: an officer is one box of its own kind.
    tEngineeringOfficerSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                              int32_t count);
    ~tEngineeringOfficerSystem() override = default;

    void Update(float dt) override;

    bool QueueEmergencyRepair(tRepairableShipSystem* system);
    bool RemoveEmergencyRepair(tRepairableShipSystem* system);
    int32_t GetEmergencyRepairs() const { return fEmergencyRepairs; }
    void SetEmergencyRepairs(int32_t count);
    bool SpendEmergencyRepair();

    void StartWarpOverload();
    void StopWarpOverload();
    void ToggleWarpOverload();
    void SetWarpOverload(bool flag);
    bool IsWarpOverloadOn() const;

    tMinMaxFloat& EmergencyRepairsValue() { return fEmergencyRepairsValue; }
    tMinMaxFloat& RepairProgress() { return fRepairProgress; }
    float GetRepairRate() const { return fRepairRate; }
    int32_t GetQueueLength() const { return fQueueLength; }
    tRepairableShipSystem* GetQueued(int32_t index) const;

private:
    void ResetProgress();
    void PopHead();
    void QueueOverload(bool flag) const;

    int32_t fEmergencyRepairs = -1;
    tMinMaxFloat fEmergencyRepairsValue;
    tMinMaxFloat fRepairProgress;
    float fRepairRate = 0.0f;
    std::array<tRepairableShipSystem*, kQueueSize> fQueue{};
    int32_t fQueueLength = 0;
};
