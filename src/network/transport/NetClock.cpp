/*
 * Each reading comes straight from the platform's tick; no state is kept here.
 */
#include "network/transport/NetClock.h"

#include "platform/Clock.h"

uint32_t tMonotonicNetClock::mMillis()
{
    return nPlatform::TickMillis();
}
