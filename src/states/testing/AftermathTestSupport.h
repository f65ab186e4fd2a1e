#pragma once
// Test support of the screens after a battle: a fake of the player record's films and
// fleet, the mission log and script, the clock and the network control's films, which
// records every call. Its debriefing writes the eight texts it is given.
#include "missions/Debriefing.h"
#include "states/AftermathServices.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace nScreenTest {

class tFakeAftermath : public tFrontEndAftermath {
public:
    bool mGetAutoFilm() override { return fAutoFilm; }
    void mSetAutoFilm(bool on) override
    {
        fAutoFilm = on;
        Note(on ? "autofilm on" : "autofilm off");
    }
    int32_t mGetPlayMode() override { return fPlayMode; }
    void mSaveFleet() override { Note("save fleet"); }
    void mRestoreFleet() override { Note("restore fleet"); }
    bool mPrepareDebriefing() override
    {
        Note("prepare debriefing");
        return fHasLog;
    }
    bool mShowDebriefing(tDebriefingControls& controls) override
    {
        Note("show debriefing");
        if (!fHasLog)
            return false;
        for (const auto& [name, text] : fDebriefing)
            fAccepted[name] = controls.SetControlText(name, text);
        return true;
    }
    void mEndMission() override { Note("end mission"); }
    bool mCanRestartMission() override { return fHasMission; }
    void mRestartMission() override { Note("restart mission"); }
    void mSetGameSpeedIndex(int32_t index) override { Note("speed " + std::to_string(index)); }
    std::string mFilmFolder() override { return fFolder; }
    bool mStartFilmPlayback(const std::string& path) override
    {
        Note("play " + path);
        return fPlayable.count(path) > 0;
    }
    void mStopFilmPlayback() override { Note("stop playback"); }
    void mMakeMissionCurrent(const std::string& file) override { Note("mission " + file); }

    size_t mCount(const std::string& call) const
    {
        size_t n = 0;
        for (const std::string& line : fLog)
            n += line == call;
        return n;
    }

    bool fAutoFilm = false;
    int32_t fPlayMode = 0;
    bool fHasLog = true;
    bool fHasMission = true;
    std::string fFolder = "/films";
    // The films that start playing, by path.
    std::map<std::string, bool> fPlayable;
    // What the debriefing writes, by control name, and whether the screen took it.
    std::map<std::string, std::string> fDebriefing;
    std::map<std::string, bool> fAccepted;
    std::vector<std::string> fLog;

private:
    void Note(const std::string& line) { fLog.push_back(line); }
};

}  // namespace nScreenTest
