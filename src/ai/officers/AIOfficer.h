#pragma once
// The base of every duty officer of a captain: the ship it works for, whether it is
// enabled, the weight of its chance decisions (an officer acting by chance acts only
// when a fresh fraction of the machine-local generator does not exceed it) and the
// fleet group the ship acts in, and how often it has worked the ship's panels (a
// machine-local count, for the battle programs' lines).
#include <cstdint>

class tEntityShip;
class tSequencePart;

namespace nAI {

class tFiringSolution;
class tFleetGroup;
struct tAIPlan;

class tAIOfficer {
public:
    explicit tAIOfficer(int32_t shipId) : fShipID(shipId) {}
    virtual ~tAIOfficer() = default;
    tAIOfficer(const tAIOfficer&) = delete;
    tAIOfficer& operator=(const tAIOfficer&) = delete;

    // Once per cycle, on the captain's plan; target -1 for none.
    virtual void Act(const tAIPlan& plan, int32_t targetId) = 0;
    virtual bool CanAct() { return true; }
    virtual void SetEnabled(uint8_t enabled) { fEnabled = enabled; }
    virtual void SetFleetGroup(tFleetGroup* group) { fFleetGroup = group; }

    void SetWeight(float weight) { fWeight = weight; }
    // An officer that acts by chance: a fresh fraction of the machine-local generator
    // not above the weight.
    bool ActsByChance(tSequencePart& random) const;

    // The damage the solution's ship can deal to the target's aspect at the range by
    // the time: for every mounted weapon with a damage there, that damage once for each
    // charge unit ready by then. allUnits, when given, receives the sum over all units,
    // ready or not. A range beyond every bracket of the aspect gives 0 (allUnits 0).
    float PotentialDamage(int32_t aspect, float range, float time, const tFiringSolution& own,
                          const tEntityShip& target, float* allUnits) const;

    int32_t ShipID() const { return fShipID; }
    uint8_t Enabled() const { return fEnabled; }
    float Weight() const { return fWeight; }
    tFleetGroup* FleetGroup() const { return fFleetGroup; }
    int32_t PanelOperations() const { return fPanelOperations; }

protected:
    // Each call of a panel operation of the ship's systems.
    void NotePanelOperation() { ++fPanelOperations; }

    int32_t fShipID;
    uint8_t fEnabled = 1;
    float fWeight = 1.0f;
    tFleetGroup* fFleetGroup = nullptr;
    int32_t fPanelOperations = 0;
};

}  // namespace nAI
