/*
 * Holds one state for the whole program: an accumulated time and the tick last read. A reading
 * adds the difference between two ticks, while setting and thawing take a new base tick so that
 * earlier ticks are not counted.
 */
#include "Vantor/UI/Core/UIClock.h"

#include "platform/Clock.h"

#include <optional>

namespace {

struct tUIClockState {
    tUITickSource fSource = nullptr;
    bool fStarted = false;
    uint32_t fLastTick = 0;
    uint32_t fTime = 0;
    std::optional<uint32_t> fFrozen;
};

tUIClockState& State()
{
    static tUIClockState state;
    return state;
}

uint32_t Tick()
{
    const tUIClockState& s = State();
    return s.fSource != nullptr ? s.fSource() : nPlatform::TickMillis();
}

}  // namespace

uint32_t GetUITime()
{
    tUIClockState& s = State();
    if (s.fFrozen)
        return *s.fFrozen;
    const uint32_t now = Tick();
    if (s.fStarted)
        s.fTime += now - s.fLastTick;  // wraps with the tick
    s.fStarted = true;
    s.fLastTick = now;
    return s.fTime;
}

void SetUITime(uint32_t t)
{
    tUIClockState& s = State();
    s.fTime = t;
    s.fLastTick = Tick();
    s.fStarted = true;
}

void FreezeUITime()
{
    tUIClockState& s = State();
    // A second freeze reads back the frozen value and so keeps it.
    s.fFrozen = GetUITime();
}

void ThawUITime()
{
    tUIClockState& s = State();
    if (!s.fFrozen)
        return;
    const uint32_t t = *s.fFrozen;
    s.fFrozen.reset();
    SetUITime(t);
}

bool IsUITimeFrozen()
{
    return State().fFrozen.has_value();
}

void SetUITickSource(tUITickSource source)
{
    tUIClockState& s = State();
    s.fSource = source;
    // Ticks of two sources cannot be compared, so the next reading adds nothing and only takes a
    // base.
    s.fStarted = false;
}
