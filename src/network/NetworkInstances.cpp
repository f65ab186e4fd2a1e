#include "network/NetworkInstances.h"

#include "app/App3dBase.h"
#include "app/PauseClock.h"
#include "network/FilmRecorder.h"
#include "network/GameClock.h"
#include "network/NetControl.h"
#include "network/VQXPlayer.h"
#include "network/transport/DirectPlay.h"
#include "network/transport/NetClock.h"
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
    // The program's one transport, the first it makes and so the recorded instance (a test
    // that made its own first keeps its own); its waits on the game thread keep the
    // "Please Wait" painter going.
    static direct_play::tDirectPlay sTransport(&sClock);
    static const bool sBound = [] {
        sTransport.mSetWaitPass([] { RunPleaseWaitPass(); });
        return true;
    }();
    (void)sBound;
    return sTransport;
}
