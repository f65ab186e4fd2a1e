#pragma once
// tAICloakOfficer: cloaks the ship when the target is within 400, the ship can pay for
// the cloak and still move, and its heavy weapons are all still charging (a ship whose
// weapons are about to be ready stays visible to fire them); while cloaked it limits the
// helm's speed to what the energy left over pays for. It bids for no energy.
#include "ai/officers/AIOfficer.h"

#include <array>
#include <cstdint>

class tBaseWeapon;
class tCloakSystem;
class tEntityShip;

namespace nAI {

class tAICaptainHelm;
class tAIManager;
class tAIPowerPlanner;

class tAICloakOfficer final : public tAIOfficer {
public:
    static constexpr float kReach = 400.0f;
    // A unit this close to charged keeps a cloaked ship cloaked; twice it keeps a
    // visible ship visible.
    static constexpr float kChargeMargin = 0.1565f;
    static constexpr float kFullSpeed = 31.0f;
    static constexpr int32_t kMounts = 25;

    // helm may be null (no speed limit is given); neither is owned.
    tAICloakOfficer(tAIManager& manager, int32_t shipID, tAICaptainHelm* helm, tAIPowerPlanner& planner);

    void Act(const tAIPlan& plan, int32_t targetId) override;
    // The ship has a cloak and the mission map has not placed its entity (no map: clear).
    bool CanAct() override;
    // The captain's cloak command: orders the cloak on or off, the officer's record left
    // as it is. Nothing without a cloak.
    void SetCloak(bool on);
    bool IsCloakWorthwhile();

    bool CloakOn() const { return fCloakOn != 0; }
    float WeaponsNeed() const { return fWeaponsNeed; }
    int32_t WatchedCount() const { return fWatchedCount; }

private:
    tEntityShip* Ship() const;
    tCloakSystem* Cloak() const;
    void Engage(tCloakSystem& cloak);
    void Disengage(tCloakSystem& cloak);

    tAIManager& fAI;
    uint8_t fCloakOn = 0;
    float fEnergy = 0.0f;
    float fCloakCost = 0.0f;
    float fWeaponsNeed = 0.0f;
    tAICaptainHelm* fHelm;
    tAIPowerPlanner* fPlanner;
    uint8_t fWatchedCount = 0;
    std::array<tBaseWeapon*, kMounts> fWatched{};
};

}  // namespace nAI
