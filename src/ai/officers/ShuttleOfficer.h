#pragma once
// tAIShuttleOfficer: prepares special shuttles in the ship's bay by queueing conversion
// orders: a sensor decoy when the target carries seeking weapons, and a scatter pack
// when the ship itself carries drones. It bids for no energy. The orders come from the
// conversion maker it is given; without one it orders nothing. An order that fails its
// checks is destroyed; a queued one belongs to the bay.
#include "ai/officers/AIOfficer.h"
#include "ai/officers/EnergyRequests.h"

#include <cstdint>

class tEntityShip;
class tShuttleBaySystem;

namespace nAI {

class tAIConversionMaker;
class tAIManager;

class tAIShuttleOfficer final : public tAIOfficer, public tExtraEnergyRequest {
public:
    static constexpr float kMinimumWeight = 0.3f;
    // Drones in the target's racks that make it a threat, and in the ship's that arm a
    // scatter pack.
    static constexpr int32_t kThreateningDrones = 2;
    static constexpr int32_t kArmingDrones = 6;
    // Weapon kinds of the plasma-type launchers.
    static constexpr int32_t kLastPlasmaKind = 5;

    tAIShuttleOfficer(tAIManager& manager, int32_t shipID, const tAIConversionMaker* maker)
        : tAIOfficer(shipID),
          fAI(manager),
          fMaker(maker)
    {
    }

    void Act(const tAIPlan& plan, int32_t targetId) override;
    // The ship has a system set with a shuttle bay.
    bool CanAct() override;

    void OnEnergyDistributed() override {}
    float GetMinimumEnergy() override { return 0.0f; }
    float GetEnergyWanted() override { return 0.0f; }
    float GetPriority() override { return 0.0f; }
    float GetPriorityBonus() override { return 0.0f; }
    tRating Rating() override { return RatingOf(*this); }

    // The ship's drone racks hold at least n drones (loaded and reloads), summed in
    // mount order.
    static bool HasDrones(const tEntityShip& ship, int32_t n);
    // A weapon of the ship is of a plasma-type kind (0 to 5).
    static bool HasPlasma(const tEntityShip& ship);
    static bool HasPendingConversion(const tShuttleBaySystem& bay, int32_t kind);

private:
    tShuttleBaySystem* Bay(const tEntityShip& ship) const;
    // A new order of the kind, queued when both its checks pass, else destroyed.
    void Order(tEntityShip& ship, tShuttleBaySystem& bay, int32_t kind) const;

    tAIManager& fAI;
    const tAIConversionMaker* fMaker;
};

}  // namespace nAI
