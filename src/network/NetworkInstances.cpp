#include "network/NetworkInstances.h"

#include "network/GameClock.h"
#include "network/NetControl.h"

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
