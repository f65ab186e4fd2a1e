/*
 * Fades out the current music and starts the next track from the frame list once silence or the
 * time limit comes.
 */
#include "states/MusicChange.h"

#include "app/PauseClock.h"
#include "sound/SndMgr.h"

void tMusicChange::mStart(uint16_t track, double fadeMilliseconds, bool immediate)
{
    fTrack = track;
    fStarted = GetRealTimer().Now();
    SndMgr()->mFadeMusic(fadeMilliseconds, immediate);
    if (!SndMgr()->mIsMusicPlaying()) {
        mFinish();
        return;
    }
    // A pending change is already listed, so a second call just replaces its track and start time.
    if (!fPending) {
        fPending = true;
        tFrameCallList::Instance()->Add(this);
    }
}

void tMusicChange::mOnFrame()
{
    if (SndMgr()->mIsMusicPlaying() && GetRealTimer().Now() - fStarted < kMaxWaitMicros)
        return;
    mFinish();
}

void tMusicChange::mResetForTesting()
{
    if (fPending)
        tFrameCallList::Instance()->Remove(this);
    fPending = false;
}

void tMusicChange::mFinish()
{
    // Nothing is pending when the start found silence, so there is no entry to remove.
    if (fPending) {
        fPending = false;
        tFrameCallList::Instance()->Remove(this);
    }
    SndMgr()->mPlayMusic(fTrack);
}
