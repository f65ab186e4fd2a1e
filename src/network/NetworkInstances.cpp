#include "network/NetworkInstances.h"

#include "app/PauseClock.h"
#include "network/FilmRecorder.h"
#include "network/GameClock.h"
#include "network/NetControl.h"
#include "network/VQXPlayer.h"
#include "network/transport/NullNet.h"
#include "ui/MessagePool.h"

tNetControl& NetControl()
{
    // The recorder is made first, so that it outlives the control.
    FilmRecorder();
    static tNetControl sControl;
    static const bool sBound = [] {
        sControl.mSetFilm(&FilmRecorder());
        // The program's chat is the process's chat pool, which the chat boxes show.
        sControl.mSetChatPool(&ChatPool());
        tNetControl::tFilmSeams seams;
        seams.fAutoFilm = [] { return ProgramPlayer().GetAutoFilm(); };
        sControl.mSetFilmSeams(std::move(seams));
        return true;
    }();
    (void)sBound;
    return sControl;
}

tFilmRecorder& FilmRecorder()
{
    static tFilmRecorder sRecorder(&ProgramPlayer());
    return sRecorder;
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
