/*
 * Counts open rounds per thread and remembers which resets have run, so the outermost round starts
 * afresh and an inner one shares its set.
 */
#include "platform/ResetRound.h"

#include <set>

namespace nPlatform {

namespace {

struct tRoundState {
    int fDepth = 0;
    std::set<tReset> fDone;
};

tRoundState& Round()
{
    thread_local tRoundState state;
    return state;
}

}  // namespace

tResetRound::tResetRound()
{
    tRoundState& state = Round();
    if (state.fDepth++ == 0)
        state.fDone.clear();
}

tResetRound::~tResetRound()
{
    --Round().fDepth;
}

bool ResetBelowFirst(tReset reset, std::initializer_list<tReset> below)
{
    tRoundState& state = Round();
    if (state.fDepth == 0)
        return true;
    // Marked before the lower resets run, so one that leads back here stops.
    if (!state.fDone.insert(reset).second)
        return false;
    for (tReset lower : below)
        lower();
    return true;
}

}  // namespace nPlatform
