/*
 * Stands in for the battle behind the briefing and debriefing screens, so a test can drive them
 * without a real mission or real time. Queries answer from public fields that the test may change
 * between frames, and most commands only append a line to fLog. Loading a mission is the one
 * command that changes later answers: it sets fLoaded, on which the map areas, briefing text,
 * title and mission type depend.
 */
#pragma once
// Test support of the screens around a campaign battle: a fake of the program's parts
// that answers a scripted matched mission, catalogue and script, records every call as
// a line, and hands out the test's network control; and a clock the test steps.
#include "common/Timer/Clock.h"
#include "states/campaign/CampaignBattle.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace nCampaignTest {

// Both readings come from fMillis, so they cannot drift apart: 50000 reads as 50.0 seconds. Time
// stands still until the test changes the field.
class tSteppedClock final : public tClock {
public:
    uint32_t GetTime() override { return fMillis; }
    double GetSeconds() override { return fMillis / 1000.0; }
    uint32_t fMillis = 0;
};

class tFakeCampaignBattle final : public tCampaignBattle {
public:
    // Keeps the address of net without owning it, so the network control must outlive this fake.
    explicit tFakeCampaignBattle(tNetControl& net) : fNetControl(&net)
    {
        fMission.fMissionName = "Errand";
        fMission.fValueE = 1;
        fMission.fHumanPlayers = 1;
        fMaps.resize(3);
        // Each area gets its own size, 10 by 10, 11 by 11 and 12 by 12, so a test can tell which
        // one a screen picked.
        for (size_t i = 0; i < fMaps.size(); ++i) {
            fMaps[i].fWidth = static_cast<int32_t>(10 + i);
            fMaps[i].fHeight = static_cast<int32_t>(10 + i);
        }
    }

    int32_t mGetGameType() override { return fGameType; }
    tMatchedMission mGetMatchedMission() override { return fMission; }
    bool mIsHost() override { return fHost; }
    int32_t mGetMissingCount() override { return fMissing; }
    void mMarkSlotAbsent(int32_t slotIndex) override { Note("absent " + std::to_string(slotIndex)); }
    bool mLoadMission(const std::string& title) override
    {
        Note("load " + title);
        // The flag is overwritten on every call, so a title missing from fScripts also unloads the
        // script loaded before it. The default mission name, Errand, is in the set and loads.
        fLoaded = fScripts.count(title) > 0;
        return fLoaded;
    }
    bool mIsScriptLoaded() override { return fLoaded; }
    std::vector<tMissionMapDescription> mMapAreas() override
    {
        return fLoaded ? fMaps : std::vector<tMissionMapDescription>{};
    }
    std::string mBriefingText() override { return fLoaded ? "Escort the tender." : ""; }
    std::string mMissionTitle() override { return fLoaded ? "The Errand" : ""; }
    // Without a loaded script the answer is kNoMission, whatever fMissionType holds.
    int32_t mGetMissionType() override { return fLoaded ? fMissionType : kNoMission; }
    uint16_t mScriptChecksum() override { return 0xBEEF; }
    void mSuspendScripts() override { Note("suspend"); }
    int32_t mGetVictoryLevel() override { return fVictory; }
    int32_t mStartMission(const std::string& title) override
    {
        Note("start " + title);
        return 0;
    }
    bool mObjectRect(const char*, const char* object, tRect16& rect) override
    {
        // Only this object name is known, and the first argument is ignored. For another name rect
        // keeps what the caller put there. The name must not be null, as a std::string is built
        // from it.
        if (std::string(object) != "cMapArea")
            return false;
        rect = tRect16{100, 50, 300, 250};
        return true;
    }
    void mReserveShipNames() override { Note("reserve names"); }
    void mSaveFleet() override { Note("save fleet"); }
    int32_t mGetPlayerTeam() override { return 3; }
    uint8_t mGetNetVersion() override { return 0x42; }
    void mSetLocalPlayer(int32_t player, bool ownsFirstBlock) override
    {
        Note("local player " + std::to_string(player) + (ownsFirstBlock ? " claims" : " clears"));
    }
    void mPostAwayRequest(uint32_t value) override { Note("away " + std::to_string(value)); }
    tNetControl& mNet() override { return *fNetControl; }
    void mSetPoolOption(uint8_t option) override { Note("pool " + std::to_string(option)); }
    void mHoldPackets() override { Note("hold"); }
    void mReleaseHeldPackets() override { Note("release"); }
    void mForfeitMission() override { Note("forfeit"); }
    void mForwardMissionResults() override { Note("forward results"); }
    void mClearPlaySelected() override { Note("clear play"); }
    bool mIsAutoRunMultiPlayer() override { return fAutoRunMultiPlayer; }
    void mLog(const std::string& line) override { Note("log " + line); }

    size_t mCount(const std::string& line) const
    {
        size_t n = 0;
        // Whole lines are compared, so a count for "start" does not include "start Errand". Each
        // match adds one, as true converts to 1.
        for (const std::string& entry : fLog)
            n += entry == line;
        return n;
    }

    tNetControl* fNetControl;
    int32_t fGameType = kSinglePlayerCampaign;
    tMatchedMission fMission;
    bool fHost = true;
    int32_t fMissing = 0;
    // Titles that mLoadMission accepts; a test adds or removes titles to choose whether a load
    // succeeds.
    std::set<std::string> fScripts{"Errand"};
    bool fLoaded = false;
    std::vector<tMissionMapDescription> fMaps;
    int32_t fMissionType = 6;
    int32_t fVictory = 0;
    bool fAutoRunMultiPlayer = false;
    // Calls in the order they were made. The test fixture has a log of its own for its recording
    // states, and clearing that one leaves these lines in place.
    std::vector<std::string> fLog;

private:
    void Note(const std::string& line) { fLog.push_back(line); }
};

}  // namespace nCampaignTest
