#pragma once
// What the screens around a campaign battle (the briefing "RunCampaign" and the
// debriefing "ContinueCampaign") need of the program: the game type, the mission
// controller's matched mission, the catalogue's script of its mission name and what the
// loaded script tells, the battle's start, the player record, the chat state, the
// session's network control, the message switch's holding of campaign packets and the
// mission panel. An interface over the program's objects; a test installs a fake (null
// puts the program's back). Main thread only.
#include "Meta/MetaDatabase/MatchedMission.h"
#include "Vantor/UI/Core/Rect16.h"
#include "missions/records/MissionMapDescription.h"

#include <cstdint>
#include <string>
#include <vector>

class tNetControl;

class tCampaignBattle {
public:
    static constexpr int32_t kSinglePlayerCampaign = 4;
    static constexpr int32_t kOnlineCampaign = 5;
    static constexpr int32_t kNoMission = 8;

    virtual ~tCampaignBattle() = default;

    virtual int32_t mGetGameType() = 0;
    virtual bool mIsCampaignGame()
    {
        return mGetGameType() == kSinglePlayerCampaign || mGetGameType() == kOnlineCampaign;
    }
    // A copy of the mission the controller holds, and whether this machine hosts it.
    virtual tMatchedMission mGetMatchedMission() = 0;
    virtual bool mIsHost() = 0;
    // The characters the ready-to-play answer listed as not coming.
    virtual int32_t mGetMissingCount() = 0;
    // The controller's human slot of that index is absent (state 2).
    virtual void mMarkSlotAbsent(int32_t slotIndex) = 0;

    // The catalogue's script of that title made current and loaded; false (nothing
    // loaded) when the catalogue has none.
    virtual bool mLoadMission(const std::string& title) = 0;
    virtual bool mIsScriptLoaded() = 0;
    // Of the loaded script: its map areas, briefing text, title, type (kNoMission without
    // a script) and the checksum of its file name.
    virtual std::vector<tMissionMapDescription> mMapAreas() = 0;
    virtual std::string mBriefingText() = 0;
    virtual std::string mMissionTitle() = 0;
    virtual int32_t mGetMissionType() = 0;
    virtual uint16_t mScriptChecksum() = 0;
    virtual void mSuspendScripts() = 0;
    // The mission log's victory level of the battle just played.
    virtual int32_t mGetVictoryLevel() = 0;
    // The set-up's start of the named mission: 0, or -1 when it could not start.
    virtual int32_t mStartMission(const std::string& title) = 0;

    // The area of the named object of the shown scene, in the scene's own 640 x 480
    // coordinates; false when it has none.
    virtual bool mObjectRect(const char* scene, const char* object, tRect16& rect) = 0;

    virtual void mReserveShipNames() = 0;
    virtual void mSaveFleet() = 0;
    virtual int32_t mGetPlayerTeam() = 0;
    virtual uint8_t mGetNetVersion() = 0;
    // The entity manager's local player and whether the first block of ids is this
    // player's.
    virtual void mSetLocalPlayer(int32_t player, bool ownsFirstBlock) = 0;

    // The chat's away request (0: no mission).
    virtual void mPostAwayRequest(uint32_t value) = 0;
    virtual tNetControl& mNet() = 0;
    // The thread pool's byte option.
    virtual void mSetPoolOption(uint8_t option) = 0;
    // The message switch holds arriving campaign packets, or delivers the held ones in
    // their order.
    virtual void mHoldPackets() = 0;
    virtual void mReleaseHeldPackets() = 0;
    // The mission panel tells the matcher the player's character forfeits the mission.
    virtual void mForfeitMission() = 0;
    // With the panel manager running: the mission's results to the mission controller.
    virtual void mForwardMissionResults() = 0;
    // The mission panel's play choice is cleared (no panel: nothing).
    virtual void mClearPlaySelected() = 0;
    // [DebugScripts] AutoRunScript and MultiPlayer both set.
    virtual bool mIsAutoRunMultiPlayer() = 0;
    // A line of the common log.
    virtual void mLog(const std::string& line) = 0;
};

tCampaignBattle& CampaignBattle();
void SetCampaignBattle(tCampaignBattle* battle);
