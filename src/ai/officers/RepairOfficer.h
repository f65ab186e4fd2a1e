#pragma once
// tAIRepairOfficer: picks the damaged system most worth repairing and hands it to the
// engineering officer's emergency repairs. It acts only while a repair is in stock and
// none is under way: the stock is the engineering officer's count of emergency repairs,
// and a repair is under way while its queue has a head. The most important damaged
// weapon is the first choice; a system of the table that is more important replaces
// it, and the table is scanned even when no weapon is damaged.
#include "ai/officers/AIOfficer.h"

#include <cstdint>

class tRepairableShipSystem;
class tShipSystems;

namespace nAI {

class tAIManager;

class tAIRepairOfficer final : public tAIOfficer {
public:
    tAIRepairOfficer(tAIManager& manager, int32_t shipID) : tAIOfficer(shipID), fAI(manager) {}

    void Act(const tAIPlan& plan, int32_t targetId) override;
    // The ship has damage control.
    bool CanAct() override;

    // The damaged system of the set most worth repairing; null when none matters.
    static tRepairableShipSystem* ChooseRepair(tShipSystems& set);

private:
    tShipSystems* Systems() const;

    tAIManager& fAI;
};

}  // namespace nAI
