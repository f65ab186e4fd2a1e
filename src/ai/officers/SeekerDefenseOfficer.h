#pragma once
// tAISeekingWeaponDefenseOfficer: protects its ship against the seekers about to reach
// it. Each cycle it tells the tractor how many of them its spare beams should catch
// (drones, and the drones the target's racks hold ready when the target is near), and
// when the seeker damage coming through is high it sends a wild weasel out of the
// shuttle bay. At construction it puts the ship's beams of kinds 6, 7, 8 and 10 into
// their defence mode, unless the ship is cloaked or cloaking. It bids for no energy.
//
// Its reach estimates draw only the AI manager's machine-local generator; what it sets
// are the tractor's and the bay's own panel operations on the driving machine.
#include "ai/officers/AIOfficer.h"

#include <cstdint>

class tEntityShip;
class tTractorSystem;

namespace nAI {

class tAIManager;

class tAISeekingWeaponDefenseOfficer final : public tAIOfficer {
public:
    static constexpr uint8_t kDefenceMode = 12;
    // A seeker is looked at within kReachBase + (a whole number below kReachDraw).
    static constexpr int32_t kReachBase = 25;
    static constexpr int32_t kReachDraw = 30;
    // The target's ready drones count while the target is nearer than this.
    static constexpr float kTargetDroneRange = 35.0f;
    // The seeker damage through the tractor at which a wild weasel goes out.
    static constexpr float kWeaselThreat = 24.0f;

    tAISeekingWeaponDefenseOfficer(tAIManager& manager, int32_t shipID);

    void Act(const tAIPlan& plan, int32_t targetId) override;
    // The ship exists and has a tractor.
    bool CanAct() override;

    // Of the last Act: the seekers the beams were asked to catch before the cap, the
    // working beams, and the seeker damage expected through.
    int32_t Caught() const { return fCaught; }
    int32_t Cap() const { return fCap; }
    float Threat() const { return fThreat; }

    // Whether a seeker of the kind is a plasma torpedo, which no tractor catches.
    static bool IsPlasmaKind(int32_t kind) { return kind >= 0 && kind <= 5; }
    // Whether a weapon of the kind is a drone rack.
    static bool IsDroneRack(int32_t kind) { return kind >= 25 && kind <= 34; }

private:
    tEntityShip* Ship() const;
    // The reach a seeker at bearing (from its heading to the ship) has in the next turn.
    float Reach(int32_t bearing, float seekerSpeed, float shipSpeed);
    void CountTargetDrones(const tEntityShip& ship, int32_t targetId);
    void LaunchWeasel(tEntityShip& ship);

    tAIManager& fAI;
    int32_t fCaught = 0;
    int32_t fCap = 0;
    float fThreat = 0.0f;
};

}  // namespace nAI
