// Arbitrary bytes as a film, played to its end through the session's dispatch over a
// small world of two ships and a body on the null connection: nothing may read past a
// record, crash or hang, and the film must end (or stop coming due) within the rounds.
#include <cstdint>

#include "BattleBodies.h"
#include "FuzzSupport.h"
#include "SteppedTimer.h"
#include "app/PauseClock.h"
#include "entity/core/EntityMgr.h"
#include "network/FilmRecorder.h"
#include "network/GameClock.h"
#include "network/NetControl.h"
#include "network/msg/NetMsgHandlers.h"
#include "network/session/GameSession.h"
#include "network/transport/NullNet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = nFuzz::WriteFile(data, size, "film.rec");
    nFuzz::gSteppedMicros = 1;
    tPauseClock timer(nFuzz::SteppedMicros);
    tSteppingNetClock clock;
    clock.mSet(5000);
    tNullNet null(clock);
    null.mCreateSession("s", 0, "", 1, nullptr, 0);
    tNetControl net(&timer);
    net.mSetReport([](const tErrInfo&) {});
    net.mOpenSession(null, kNetConnectionNull);
    tGameClock gameClock(&timer, [](const char*, float) {});
    tEntityMgr manager;
    manager.SetPlayer(net.mLocalPlayer());
    manager.SetHost();
    const int32_t ids[] = {5, 1024, 3584};
    for (const int32_t id : ids)
        manager.AddEntity(nFuzz::NewBodyOrShip(manager, id));
    tNetMsgHandlers handlers;
    tSessionParts parts;
    parts.fNet = &net;
    parts.fClock = &gameClock;
    parts.fEntities = &manager;
    parts.fHandlers = &handlers;
    tGameSession session(std::move(parts));
    tFilmRecorder recorder;
    net.mSetFilm(&recorder);
    if (net.mStartPlayback(path.c_str())) {
        session.SetGameStarted(true);
        session.SetDeferShipCreation(false);
        for (int32_t round = 0; round < 64 && !(recorder.AtEnd() && net.mFilmQueued() == 0); ++round) {
            clock.mStep(round < 32 ? 25 : 60000);
            session.SetRunning(round % 4 == 0);
            session.Update();
        }
        if (net.mFilmQueued() > tNetControl::kMaxWaitingPerSender)
            __builtin_trap();
    }
    nFuzz::Observe(session.Refused() + static_cast<uint32_t>(recorder.LastError()) +
                   static_cast<uint32_t>(gameClock.GetSpeedIndex()));
    net.mSetFilm(nullptr);
    return 0;
}
