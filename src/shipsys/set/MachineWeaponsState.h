#pragma once
// The weapons state one machine keeps for all its ships: the entities its plasma
// launchers have just engaged and those its D-racks have just taken, each list with
// the game time of its last clearing, and its generator for judging weapons. One per
// process in the game; a test or a peer of the harness keeps its own.
#include "lockstep/RandomSequence.h"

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
    tMachineWeaponsState() = default;
    tMachineWeaponsState(const tMachineWeaponsState&) = delete;
    tMachineWeaponsState& operator=(const tMachineWeaponsState&) = delete;

    tTimedIDList& GetPlasmaEngaged() { return fPlasmaEngaged; }
    tTimedIDList& GetDRackTargets() { return fDRackTargets; }
    // The generator of the thresholds of the expected damage that the AI and the panels
    // read: this machine's own (linear, 31 bits, seed 1), so that judging a weapon moves
    // no battle sequence and a new state judges as the first did.
    tCRandomSequence& GetJudgingSequence() { return fJudging; }
    // A judging die, 0 to faces - 1.
    int32_t JudgeBelow(int32_t faces) { return fJudging.mRandomBelow(faces); }
    // Both lists empty, their clearing times 0, the judging generator as made.
    void Reset();

private:
    static constexpr uint8_t kJudgingBits = 31;
    static constexpr uint32_t kJudgingSeed = 1;

    tTimedIDList fPlasmaEngaged;
    tTimedIDList fDRackTargets;
    tCrtState fJudgingState;
    tCRandomSequence fJudging{kJudgingBits, kJudgingSeed, 0, &fJudgingState};
};

// The process's state, which the game's services answer.
tMachineWeaponsState& ProcessWeaponsState();
