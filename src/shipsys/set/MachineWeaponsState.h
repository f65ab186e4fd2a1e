#pragma once
// The weapons state one machine keeps for all its ships: the entities its plasma
// launchers have just engaged and those its D-racks have just taken, each list with
// the game time of its last clearing. One per process in the game; a test or a peer of
// the harness keeps its own.
#include <cstdint>
#include <vector>

// Entity IDs taken within one game time: the list empties whenever the game time
// differs from that of its last clearing.
class tTimedIDList {
public:
    // Clears the list when gameTime is not the time of its last clearing.
    void RefreshAt(double gameTime);
    bool Contains(int32_t id) const;
    void Add(int32_t id);
    void Clear();
    int32_t Count() const { return static_cast<int32_t>(fIDs.size()); }
    double GetLastClearing() const { return fLastClearing; }

private:
    std::vector<int32_t> fIDs;
    double fLastClearing = 0.0;
};

class tMachineWeaponsState {
public:
    tTimedIDList& GetPlasmaEngaged() { return fPlasmaEngaged; }
    tTimedIDList& GetDRackTargets() { return fDRackTargets; }
    // Both lists empty, their clearing times 0.
    void Reset();

private:
    tTimedIDList fPlasmaEngaged;
    tTimedIDList fDRackTargets;
};

// The process's state, which the game's services answer.
tMachineWeaponsState& ProcessWeaponsState();
