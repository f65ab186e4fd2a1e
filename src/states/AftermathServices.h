#pragma once
// What the screens after a battle (the debriefing "EndSkirmish" and the film room
// "FilmRoom") need of the player record, the mission log and script, the game clock and
// the network control's films, an interface over the program's objects. A test installs
// a fake (null puts the program's back). Main thread only.
#include <cstdint>
#include <string>

class tDebriefingControls;

class tFrontEndAftermath {
public:
    virtual ~tFrontEndAftermath() = default;
    // The player record's automatic filming ([UI] AutoFilm; setting it writes the key).
    virtual bool mGetAutoFilm() = 0;
    virtual void mSetAutoFilm(bool on) = 0;
    // 2: a tutorial is played.
    virtual int32_t mGetPlayMode() = 0;
    virtual void mSaveFleet() = 0;
    virtual void mRestoreFleet() = 0;
    // The debriefing built on the current mission-log page, then written into the
    // controls; each false (nothing done) without a page.
    virtual bool mPrepareDebriefing() = 0;
    virtual bool mShowDebriefing(tDebriefingControls& controls) = 0;
    virtual void mEndMission() = 0;
    // Whether a mission was started that can begin again, and its start.
    virtual bool mCanRestartMission() = 0;
    virtual void mRestartMission() = 0;
    virtual void mSetGameSpeedIndex(int32_t index) = 0;
    // The folder the film recorder writes its films into (native path).
    virtual std::string mFilmFolder() = 0;
    // The film at the path starts playing; false when it does not open or is damaged.
    virtual bool mStartFilmPlayback(const std::string& path) = 0;
    virtual void mStopFilmPlayback() = 0;
    // The catalogue's mission of the file made current.
    virtual void mMakeMissionCurrent(const std::string& file) = 0;
};

tFrontEndAftermath& FrontEndAftermath();
void SetFrontEndAftermath(tFrontEndAftermath* aftermath);
