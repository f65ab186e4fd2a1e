/*
 * Remembers ids for a single game time and holds the weapons state shared across the process. Call
 * RefreshAt before Contains or Add, or ids from an earlier time still count.
 */
#include "shipsys/set/MachineWeaponsState.h"

#include <algorithm>

void tTimedIDList::RefreshAt(double gameTime)
{
    if (gameTime == fLastClearing)
        return;
    fIDs.clear();
    fLastClearing = gameTime;
}

bool tTimedIDList::Contains(int32_t id) const
{
    return std::find(fIDs.begin(), fIDs.end(), id) != fIDs.end();
}

void tTimedIDList::Add(int32_t id)
{
    fIDs.push_back(id);
}

void tTimedIDList::Clear()
{
    // The clearing time stays, so RefreshAt at that same time keeps ids added afterwards.
    fIDs.clear();
}

void tMachineWeaponsState::Reset()
{
    fPlasmaEngaged = {};
    fDRackTargets = {};
    // Renewed first, because the sequence is built on its address.
    fJudgingState = tCrtState{};
    fJudging = tCRandomSequence(kJudgingBits, kJudgingSeed, 0, &fJudgingState);
}

tMachineWeaponsState& ProcessWeaponsState()
{
    static tMachineWeaponsState state;
    return state;
}
