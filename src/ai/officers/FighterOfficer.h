#pragma once
// tAIFighterOfficer: launches the fighters of the ship's shuttle bay once the target
// comes within a distance drawn anew each cycle (250 to 390 in steps of 10), and orders
// them to disengage when the officer is disabled. It bids for no energy.
#include "ai/officers/AIOfficer.h"

#include <cstdint>

class tEntityShip;
class tShuttleBaySystem;

namespace nAI {

class tAIManager;

class tAIFighterOfficer final : public tAIOfficer {
public:
    // The launch distance: (a whole number below kLimitDraw + kLimitBase) x kLimitScale.
    static constexpr int32_t kLimitDraw = 15;
    static constexpr float kLimitBase = 25.0f;
    static constexpr float kLimitScale = 10.0f;

    tAIFighterOfficer(tAIManager& manager, int32_t shipID) : tAIOfficer(shipID), fAI(manager) {}

    void Act(const tAIPlan& plan, int32_t targetId) override;
    // The ship has a bay with at least one craft aboard or out.
    bool CanAct() override;
    bool Launched() const { return fLaunched != 0; }

private:
    tShuttleBaySystem* Bay() const;

    tAIManager& fAI;
    uint8_t fLaunched = 0;
};

}  // namespace nAI
