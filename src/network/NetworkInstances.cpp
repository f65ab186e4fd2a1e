#include "network/NetworkInstances.h"

#include "app/PauseClock.h"
#include "network/GameClock.h"
#include "network/NetControl.h"
#include "network/transport/NullNet.h"

tNetControl& NetControl()
{
    static tNetControl sControl;
    return sControl;
}

tGameClock& GameClock()
{
    static tGameClock sClock;
    return sClock;
}

tNetBase& ProcessTransport()
{
    static tFunctionNetClock sClock([] { return static_cast<uint32_t>(GetRealTimer().Now() / 1000.0); });
    static tNullNet sNull(sClock);
    return sNull;
}
