/*
 * Keeps the script's timers in a list of reusable slots and reports the due ones through a
 * callback. Before the first update a timer's time is a plain duration; that update adds the
 * current clock reading to each, and later timers get it added when armed. From then on, falling
 * due is one comparison with the clock.
 */
#include "missions/ScriptTimers.h"

#include "network/GameClock.h"

#include <algorithm>

namespace {

// The reading of the timer's clock; other clocks add nothing.
double Reading(int32_t clock, double realSeconds, double gameTime)
{
    return clock == tScriptTimers::kRealClock ? realSeconds : clock == tScriptTimers::kGameClock ? gameTime : 0.0;
}

}  // namespace

void tScriptTimers::AddTimer(int32_t key1, int32_t key2, int32_t key3, int32_t clock, float seconds)
{
    if (fStarted) {
        if (clock == kRealClock)
            seconds = static_cast<float>(seconds + fClock.SecondsSinceStart());
        else if (clock == kGameClock)
            seconds = static_cast<float>(seconds + fClock.GetGameTime());
    }
    const tScriptTimer timer{true, key1, key2, key3, clock, seconds};
    auto free = std::find_if(fTimers.begin(), fTimers.end(), [](const tScriptTimer& t) { return !t.fActive; });
    if (free != fTimers.end())
        *free = timer;
    else
        fTimers.push_back(timer);
}

void tScriptTimers::CancelTimer(int32_t key1, int32_t key2, int32_t key3)
{
    // Spent slots with the same keys match too, which does no harm as they are already inactive.
    for (tScriptTimer& t : fTimers)
        if (t.fKey1 == key1 && t.fKey2 == key2 && t.fKey3 == key3)
            t.fActive = false;
}

void tScriptTimers::UpdateTimers(const tDue& due)
{
    const double realSeconds = fClock.SecondsSinceStart();
    const double gameTime = fClock.GetGameTime();
    if (!fStarted) {
        fStarted = true;
        for (tScriptTimer& t : fTimers)
            t.fTime = static_cast<float>(t.fTime + Reading(t.fClock, realSeconds, gameTime));
    }
    // A due timer's handler may arm or cancel timers: index, not iterators.
    for (size_t i = 0; i < fTimers.size(); ++i) {
        tScriptTimer& t = fTimers[i];
        if (!t.fActive || (t.fClock != kRealClock && t.fClock != kGameClock))
            continue;
        if (Reading(t.fClock, realSeconds, gameTime) >= static_cast<double>(t.fTime)) {
            // Freed before the call so that the handler can reuse this slot. The keys are copied
            // because arming a timer may overwrite the slot or reallocate the vector, leaving t
            // dangling.
            t.fActive = false;
            const tScriptTimer fired = t;
            due(fired.fKey1, fired.fKey2, fired.fKey3);
        }
    }
}

void tScriptTimers::Clear()
{
    fTimers.clear();
    fStarted = false;
}
