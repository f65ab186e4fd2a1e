#pragma once
// The fleet control rows' world over a battle world and its AI: a ship's facts (its
// class name, its name as the fleet rows show it, its captain and the captain's
// targets), the ship's entry in its team's fleet group, and the rows' orders. The
// fleet-group settings, the weapons' load and arming, firing, the player's hand-over and
// the move command act only on ships this machine drives; a target goes as a battle
// message (28, with the ship-order delay) that every machine runs, sent only from the
// machine that drives the ship: the ship's target is part of the world's hash. The HUD
// text and the voice are this machine's. Main thread only.
#include "ui/FleetWorld.h"

#include <cstdint>
#include <functional>
#include <utility>

class tEntityMgr;
class tEntityShip;

namespace nAI {
class tAIManager;
class tFleetGroup;
}  // namespace nAI

class tSessionFleetWorld final : public tFleetWorld {
public:
    // ai answers the battle's AI manager (null between battles); localRace the local
    // player's race.
    tSessionFleetWorld(tEntityMgr& world, std::function<nAI::tAIManager*()> ai, std::function<int32_t()> localRace)
        : fWorld(world),
          fAI(std::move(ai)),
          fLocalRace(std::move(localRace))
    {
    }

    tFleetShip Ship(int32_t id) const override;
    int32_t LocalRace() const override;
    tFleetEntryState FleetEntry(int32_t ship) const override;
    void SetOrder(int32_t ship, int32_t order) override;
    void SetFormation(int32_t ship, int32_t formation) override;
    void SetInFormation(int32_t ship, bool in) override;
    void SetWeaponMode(int32_t ship, int32_t mode) override;
    void SetStealth(int32_t ship, bool stealth) override;
    void SetWeapons(int32_t ship, eFleetWeapons action) override;
    void Fire(int32_t ship) override;
    void SelectTarget(int32_t ship, int32_t target) override;
    void TakeControl(int32_t ship) override;
    void MoveTo(int32_t ship, const tVector3& point) override;
    void HudText(const char* key) override;
    void VoiceCue(int32_t request) override;

private:
    // The ship of the id where this machine drives it, else null.
    tEntityShip* DrivenShip(int32_t id) const;
    // The fleet group of the ship's team, where the ship is one of its members.
    nAI::tFleetGroup* GroupOf(int32_t id) const;
    // The same for a ship this machine drives.
    nAI::tFleetGroup* DrivenGroupOf(int32_t id) const;

    tEntityMgr& fWorld;
    std::function<nAI::tAIManager*()> fAI;
    std::function<int32_t()> fLocalRace;
};
