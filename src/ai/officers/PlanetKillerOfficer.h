#pragma once
// tAIPlanetKillerOfficer: runs the planet-killer monster (hull type MDM). Every ship
// straight ahead of its maw within reach takes 5000 points of damage; a small ship it
// meets makes it stop and hand control to the mission script. It acts only where the
// monster is driven, through queued messages every machine runs.
#include "ai/officers/AIOfficer.h"

#include <cstdint>

namespace nAI {

class tAIManager;

class tAIPlanetKillerOfficer final : public tAIOfficer {
public:
    // Reach beyond the monster's radius.
    static constexpr float kReach = 9.0f;
    // Straight ahead: a bearing below kAheadLow or above kAheadHigh.
    static constexpr int32_t kAheadLow = 229;
    static constexpr int32_t kAheadHigh = 7963;
    static constexpr int32_t kDamage = 5000;
    // Ships of a size class below this stop the monster.
    static constexpr int32_t kStoppingSize = 4;
    static constexpr double kStopDelay = 300.0;
    static constexpr uint32_t kStopEvent = 1;

    tAIPlanetKillerOfficer(tAIManager& manager, int32_t shipID) : tAIOfficer(shipID), fAI(manager) {}

    void Act(const tAIPlan& plan, int32_t targetId) override;
    // The ship is of hull type 14.
    bool CanAct() override;

private:
    tAIManager& fAI;
};

}  // namespace nAI
