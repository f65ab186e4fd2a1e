/*
 * Stands in for the battle world in tests. Facts are read from fShips and from one fleet entry
 * that serves each ship. Group settings are written back into that entry, so a row reads its own
 * orders on its next look, while the other orders are appended to lists that a test compares.
 */
#pragma once
// Test support of the fleet control row's world: a fleet of ships whose facts the test
// sets, recording every order.
#include "ui/FleetWorld.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace nFleetEntryTest {

// A fleet of ships whose facts the test sets; it records every order.
class tFakeFleetWorld : public tFleetWorld {
public:
    tFleetShip Ship(int32_t id) const override
    {
        // An unknown id gives a default ship with fExists false, and find leaves the map as it
        // was.
        const auto found = fShips.find(id);
        return found != fShips.end() ? found->second : tFleetShip{};
    }
    int32_t LocalRace() const override { return 1; }
    tFleetEntryState FleetEntry(int32_t ship) const override
    {
        tFleetEntryState entry = fEntry;
        // Erasing a ship takes its entry away too, while clearing fEntry.fExists leaves the ship.
        entry.fExists = fEntry.fExists && Ship(ship).fExists;
        return entry;
    }
    void SetOrder(int32_t, int32_t order) override { fEntry.fOrder = order; }
    void SetFormation(int32_t, int32_t formation) override { fEntry.fFormation = formation; }
    void SetInFormation(int32_t, bool in) override { fEntry.fInFormation = in; }
    void SetWeaponMode(int32_t, int32_t mode) override { fEntry.fWeaponMode = mode; }
    void SetStealth(int32_t, bool stealth) override { fEntry.fStealth = stealth; }
    void SetWeapons(int32_t ship, eFleetWeapons action) override { fWeapons.emplace_back(ship, action); }
    void Fire(int32_t ship) override { fFired.push_back(ship); }
    void SelectTarget(int32_t ship, int32_t target) override { fTargets.emplace_back(ship, target); }
    void TakeControl(int32_t ship) override { fTaken.push_back(ship); }
    void MoveTo(int32_t ship, const tVector3&) override { fMoves.push_back(ship); }
    void HudText(const char* key) override { fHud.emplace_back(key); }
    void VoiceCue(int32_t request) override { fVoices.push_back(request); }

    std::map<int32_t, tFleetShip> fShips;
    // A group of 6 in weapon mode 1, out of formation and without stealth.
    tFleetEntryState fEntry{true, 6, 0, 0, false, 1, false};
    std::vector<std::pair<int32_t, eFleetWeapons>> fWeapons;
    std::vector<int32_t> fFired, fTaken, fMoves, fVoices;
    std::vector<std::pair<int32_t, int32_t>> fTargets;
    std::vector<std::string> fHud;
};

}  // namespace nFleetEntryTest
