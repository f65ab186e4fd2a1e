/*
 * Carries out what the campaign screens ask by forwarding to the mission controller, script
 * manager, player record, entity manager, network control and mission panel. The adapter's one
 * piece of state is the file name that loading a mission records and the script checksum later
 * reads, so the load has to come first. Callers reach the adapter through a replaceable pointer
 * that falls back to the program's own object and is never null.
 */
#include "states/campaign/CampaignBattle.h"

#include "MetaClient/ClientUI.h"
#include "MetaClient/MetaClientChat/ClientChatData.h"
#include "MetaClient/MetaClientMission/MetaClientMissionPanel.h"
#include "MetaClient/MetaClientMission/MissionCtrlC.h"
#include "MetaClient/PanelMgrGlobals.h"
#include "common/Log/LogStream.h"
#include "common/Thread/ThreadPool.h"
#include "entity/core/EntityMgr.h"
#include "missions/GameInfo.h"
#include "missions/MissionCatalogue.h"
#include "missions/MissionScriptMgr.h"
#include "missions/ProgramScripts.h"
#include "missions/SetupScript.h"
#include "missions/records/DebugScriptSettings.h"
#include "missions/records/MissionDescription.h"
#include "network/NetControl.h"
#include "network/NetworkInstances.h"
#include "network/VQXPlayer.h"
#include "states/campaign/CampaignBattleBinding.h"
#include "switch/Switch.h"
#include "ui/UISceneHelpers.h"

namespace {

// The program's game information, mission controller, mission-script manager and its
// catalogue, set-up object, player record, entity manager, chat data, network control,
// thread pool, message switch and mission panel.
class tProgramCampaignBattle final : public tCampaignBattle {
public:
    int32_t mGetGameType() override { return GameInfo().GetGameType(); }
    tMatchedMission mGetMatchedMission() override { return tMissionCtrlC::Instance().GetMatchedMission(); }
    bool mIsHost() override { return tMissionCtrlC::Instance().IsHost(); }
    int32_t mGetMissingCount() override { return tMissionCtrlC::Instance().GetMissingCount(); }
    void mMarkSlotAbsent(int32_t slotIndex) override { tMissionCtrlC::Instance().MarkSlotAbsent(slotIndex); }

    bool mLoadMission(const std::string& title) override
    {
        tMissionCatalogue& catalogue = ProgramScriptManager().Catalogue();
        // Refreshed before the search, so the title is matched against the current catalogue and
        // the pointer found is not one from before the refresh.
        catalogue.RefreshCatalogue();
        const std::string* file = catalogue.FindFileByTitle(title);
        // Cleared before the result is tested, so a title that is not found leaves no earlier
        // mission's name behind for mScriptChecksum.
        fFile.clear();
        if (file == nullptr)
            return false;
        // Copied into the member first; the calls below then work from this copy and not from a
        // pointer into the catalogue.
        fFile = *file;
        // Scheduling and taking follow each other directly, so the mission does not stay pending.
        // True means that the title was found; mIsScriptLoaded tells whether a script module is
        // present.
        catalogue.ScheduleMission(fFile);
        catalogue.TakeScheduledMission();
        return true;
    }
    bool mIsScriptLoaded() override { return ProgramScriptManager().Module() != nullptr; }
    std::vector<tMissionMapDescription> mMapAreas() override
    {
        tMissionDescription description;
        // Without a description the list is empty, which a caller cannot tell from a mission that
        // has no map areas.
        if (!ProgramScriptManager().GetScriptDescription(description))
            return {};
        return description.fMaps;
    }
    std::string mBriefingText() override
    {
        // A null briefing becomes an empty text. Otherwise the tokens are expanded anew on each
        // call, so the result is not stored.
        const std::string* briefing = ProgramScriptManager().GetBriefing(true);
        return briefing != nullptr ? ProgramScriptManager().ExpandTokens(*briefing) : std::string();
    }
    std::string mMissionTitle() override
    {
        tMissionDescription description;
        return ProgramScriptManager().GetScriptDescription(description) ? description.fTitle : std::string();
    }
    int32_t mGetMissionType() override { return ProgramScriptManager().Catalogue().GetMissionType(); }
    // Worked out from the file name alone, as the last mLoadMission left it; a mission made
    // current by another route does not change it.
    uint16_t mScriptChecksum() override { return tMissionCatalogue::NameChecksum(fFile); }
    void mSuspendScripts() override { ProgramScriptManager().SuspendScripts(); }
    int32_t mGetVictoryLevel() override { return ProgramScriptManager().GetVictoryLevel(); }
    int32_t mStartMission(const std::string& title) override
    {
        // The campaign seams are bound before the start, so ships and teams made while the game
        // starts already find them. The mission type comes from the catalogue's current mission
        // and not from the title, so the same mission should be loaded beforehand.
        nCampaignBattleBinding::BindToSession();
        return SetupScript().StartLocalGame(title.c_str(), true, mGetMissionType());
    }

    bool mObjectRect(const char* scene, const char* object, tRect16& rect) override
    {
        int16_t x = 0;
        int16_t y = 0;
        // The scene's origin is asked first; if the scene has none, the object is not looked up at
        // all.
        if (!nMetaClient::ClientUI().mSceneOrigin(scene, x, y) || !UIGetSceneObjectRect(tString(object), rect))
            return false;
        // Moves the rectangle from screen to scene coordinates. With the scene's origin at x = 80,
        // an object from 180 to 240 becomes 100 to 160: both edges shift alike, so its size stays
        // the same. The subtraction is done in int, hence the casts back to 16 bits.
        rect.fLeft = static_cast<int16_t>(rect.fLeft - x);
        rect.fRight = static_cast<int16_t>(rect.fRight - x);
        rect.fTop = static_cast<int16_t>(rect.fTop - y);
        rect.fBottom = static_cast<int16_t>(rect.fBottom - y);
        return true;
    }

    void mReserveShipNames() override { ProgramPlayer().ReserveCallNames(); }
    void mSaveFleet() override { ProgramPlayer().SaveFleet(); }
    int32_t mGetPlayerTeam() override { return ProgramPlayer().GetPlayerTeam(); }
    uint8_t mGetNetVersion() override { return tGameInfo::GetNetVersionByte(); }
    void mSetLocalPlayer(int32_t player, bool ownsFirstBlock) override
    {
        tEntityMgr& entities = EntityMgr();
        // The player is set before the block is claimed or given up. One of the two branches runs
        // on every call, so a claim from an earlier battle does not carry over to a player who
        // does not own the first block.
        entities.SetPlayer(player);
        if (ownsFirstBlock)
            entities.ClaimHostBlock();
        else
            entities.ClearHost();
    }

    void mPostAwayRequest(uint32_t value) override { tClientChatData::Instance().PushAwayRequest(value); }
    tNetControl& mNet() override { return NetControl(); }
    void mSetPoolOption(uint8_t option) override { tThreadPool::Instance()->SetOption(option); }
    void mHoldPackets() override
    {
        // Without a switch instance there is nothing to hold, and the call does nothing.
        if (nSwitch::tSwitch* central = nSwitch::tSwitch::Instance())
            central->HoldPackets();
    }
    void mReleaseHeldPackets() override
    {
        // The instance is looked up again here, so a switch that has gone since mHoldPackets is
        // simply skipped.
        if (nSwitch::tSwitch* central = nSwitch::tSwitch::Instance())
            central->ReleaseHeldPackets();
    }
    void mForfeitMission() override
    {
        // Logged before the panel is looked for, so the forfeit leaves a trace even when there is
        // no panel to send it.
        nLog::GeneralStream << nLog::Warning << "MetaClient: the battle did not start in time; the mission is forfeit"
                            << nLog::EndMessage;
        if (tMetaClientMissionPanel* panel = tMetaClientMissionPanel::Find())
            panel->SendForfeit();
        // Does its own panel lookup and so can be called with or without one; it comes after the
        // forfeit has been handed to the panel.
        mClearPlaySelected();
    }
    void mForwardMissionResults() override { ForwardMissionResultsIfRunning(); }
    void mClearPlaySelected() override
    {
        if (tMetaClientMissionPanel* panel = tMetaClientMissionPanel::Find())
            panel->ClearPlaySelected();
    }
    bool mIsAutoRunMultiPlayer() override
    {
        tDebugScriptSettings& settings = *tDebugScriptSettings::Instance();
        // Both settings are needed: an automatic run of a single-player script gives false.
        return settings.IsAutoRun() && settings.IsMultiPlayer();
    }
    void mLog(const std::string& line) override { nLog::GeneralStream << nLog::Info << line << nLog::EndMessage; }

private:
    // The catalogue's file of the mission last loaded.
    std::string fFile;
};

tProgramCampaignBattle gProgramCampaignBattle;
tCampaignBattle* gCampaignBattle = &gProgramCampaignBattle;

}  // namespace

// Reads the pointer on each call. A reference kept across SetCampaignBattle still names the
// earlier object, so ask again after a change.
tCampaignBattle& CampaignBattle()
{
    return *gCampaignBattle;
}

// The pointer is stored without taking ownership; an installed object has to outlive its use, and
// passing null before destroying it restores the program's own.
void SetCampaignBattle(tCampaignBattle* battle)
{
    gCampaignBattle = battle != nullptr ? battle : &gProgramCampaignBattle;
}
