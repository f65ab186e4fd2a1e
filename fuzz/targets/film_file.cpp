// Arbitrary bytes as a film, played to its end through the session's dispatch over a
// small world of two ships and a body on the null connection: nothing may read past a
// record, crash or hang, and the film must end (or stop coming due) within the rounds.
#include "BattleBodies.h"
#include "FuzzSupport.h"
#include "NullHostSession.h"
#include "network/FilmRecorder.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = nFuzz::WriteFile(data, size, "film.rec");
    nFuzz::tNullHostSession host;
    tSteppingNetClock& clock = host.fClock;
    tNetControl& net = host.fNet;
    tGameClock& gameClock = host.fGameClock;
    tEntityMgr& manager = host.fManager;
    const int32_t ids[] = {5, 1024, 3584};
    for (const int32_t id : ids)
        manager.AddEntity(nFuzz::NewBodyOrShip(manager, id));
    tGameSession session(host.Parts());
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
