#pragma once
// The session of a target on the null connection: this machine the host and its only
// player, on a stepped application timer and a stepping network clock at 5000 ms, with
// an empty world and a table of executors; the session itself is made by the target
// over Parts(), to which it adds its own seams.
#include "SteppedTimer.h"
#include "app/PauseClock.h"
#include "entity/core/EntityMgr.h"
#include "network/GameClock.h"
#include "network/NetControl.h"
#include "network/msg/NetMsgHandlers.h"
#include "network/session/GameSession.h"
#include "network/transport/NullNet.h"

#include <cstdint>

namespace nFuzz {

struct tNullHostSession {
    tNullHostSession()
    {
        fClock.mSet(5000);
        fNull.mCreateSession("s", 0, "", 1, nullptr, 0);
        fNet.mSetReport([](const tErrInfo&) {});
        fNet.mOpenSession(fNull, kNetConnectionNull);
        fManager.SetPlayer(fNet.mLocalPlayer());
        fManager.SetHost();
    }
    tNullHostSession(const tNullHostSession&) = delete;
    tNullHostSession& operator=(const tNullHostSession&) = delete;

    tSessionParts Parts()
    {
        tSessionParts parts;
        parts.fNet = &fNet;
        parts.fClock = &fGameClock;
        parts.fEntities = &fManager;
        parts.fHandlers = &fHandlers;
        return parts;
    }

    // The timer starts at 1 before it is made.
    bool fTimerReset = (gSteppedMicros = 1, true);
    tPauseClock fTimer{SteppedMicros};
    tSteppingNetClock fClock;
    tNullNet fNull{fClock};
    tNetControl fNet{&fTimer};
    tGameClock fGameClock{&fTimer, [](const char*, float) {}};
    tEntityMgr fManager;
    tNetMsgHandlers fHandlers;
};

}  // namespace nFuzz
