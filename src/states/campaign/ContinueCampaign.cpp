/*
 * Runs the debriefing on top of the briefing screen's UI set-up. Enter copies what it needs from
 * the battle, starts the result's music, fills the texts, then ends the mission and closes the
 * session. Update turns events into a film replay or a call of Leave, which forwards campaign
 * results and picks the next screen. Exit undoes the UI and settles the battle's remaining state.
 */
#include "states/campaign/ContinueCampaign.h"

#include "MetaClient/ClientUI.h"
#include "MetaClient/MetaClientBriefing.h"
#include "app/GameStateMgr.h"
#include "missions/Debriefing.h"
#include "network/NetControl.h"
#include "states/AftermathServices.h"
#include "states/FrontEndScreen.h"
#include "states/campaign/CampaignBattle.h"

#include <algorithm>
#include <string>

namespace tState_Namespace_ContCampaign {

namespace {

using nMetaClient::ClientUI;
using tState_Namespace_RunCampaign::tState_RunCampaign;

constexpr const char* kReleaseLine = "Stop Meta message caching";

// The debriefing goes into the briefing's named texts; a name it does not bind is
// skipped.
class tNamedTexts final : public tDebriefingControls {
public:
    bool SetControlText(const std::string& name, const std::string& text) override
    {
        const auto& texts = tState_RunCampaign::kTexts;
        if (std::find(texts.begin(), texts.end(), name) == texts.end())
            return false;
        ClientUI().mSetText(name.c_str(), text);
        return true;
    }
};

// The screen a mission type leads to after its debriefing; null for the previous one.
const char* NextScreenOf(int32_t missionType)
{
    switch (missionType) {
    case 2:
    case 3:
        return "TutorialSelector";
    case 4:
        return "skirmish";
    case 5:
        return "GameConnections";
    case tCampaignBattle::kNoMission:
        return "SelectGame";
    default:
        // Leave pops on null, so a type such as 6 returns to whatever state is stacked below.
        return nullptr;
    }
}

// Calling Instance here builds the state when this file's globals are initialised, not at its
// first use.
const tState_ContCampaign& kInstance = tState_ContCampaign::Instance();

}  // namespace

tState_ContCampaign& tState_ContCampaign::Instance()
{
    static tState_ContCampaign state;
    return state;
}

uint16_t tState_ContCampaign::MusicOf(int32_t victoryLevel)
{
    if (victoryLevel == 0 || victoryLevel == 1)
        return kVictoryMusic;
    if (victoryLevel >= 2 && victoryLevel <= 4)
        return kDefeatMusic;
    // Reached by levels outside 0 to 4, such as -1 or 5.
    return kMenuMusic;
}

bool tState_ContCampaign::Enter()
{
    tCampaignBattle& battle = CampaignBattle();
    tFrontEndAftermath& aftermath = FrontEndAftermath();
    // These three are copied because Update, Leave and Exit still need them after mEndMission
    // below.
    fMissionType = battle.mGetMissionType();
    fCampaignGame = battle.mIsCampaignGame();
    fOnline = battle.mGetGameType() == tCampaignBattle::kOnlineCampaign;
    // Stopped at once; the result's track follows from a frame task.
    fMusic.mStart(MusicOf(battle.mGetVictoryLevel()), 0.0, true);
    SetUpBriefingUI();
    // Cleared first, so an earlier debriefing's text does not remain when none can be prepared.
    ClientUI().mSetText("DebriefingText", std::string());
    fCurrentScene = fOnline ? tMetaClientBriefing::GetOnlineDebriefingScene()
                            : tMetaClientBriefing::GetSinglePlayerDebriefingScene();
    ShowCurrentScene();
    if (aftermath.mPrepareDebriefing()) {
        tNamedTexts texts;
        aftermath.mShowDebriefing(texts);
    }
    // Comes after the texts have been taken, and runs whether or not there was a debriefing.
    aftermath.mEndMission();
    ClientUI().mSetControlAvailableById(static_cast<int32_t>(kPlayAgain), false);
    // Game type 1 with filming on and mission type 4 offers the replay; mission type 5 or a
    // campaign game withholds it.
    const bool replay = aftermath.mGetAutoFilm() && fMissionType != 5 && !fCampaignGame;
    ClientUI().mSetControlAvailableById(static_cast<int32_t>(kViewReplay), replay);
    battle.mNet().mCloseSession();
    return true;
}

void tState_ContCampaign::Update()
{
    tFrontEndAftermath& aftermath = FrontEndAftermath();
    tGameEvent event;
    while (tGameStateMgr::GetNextEvent(event)) {
        switch (event.fType) {
        case kViewReplay:
            // The playback script is made current before the film starts. If the film does not
            // start, the screen stays and the loop goes on to the next event.
            aftermath.mMakeMissionCurrent(kPlaybackScript);
            if (aftermath.mStartFilmPlayback(aftermath.mFilmFolder() + "/" + kAutoFilm)) {
                tGameStateMgr::PushStateByName("tactical");
                return;
            }
            break;
        case kPlayAgain:
            return;
        case kEscapeEvent:
        case kNextOne:
            // After a successful switch the events still queued are left alone, as this screen is
            // no longer current. A refused switch keeps the loop running.
            if (Leave())
                return;
            break;
        default:
            break;
        }
    }
    // Queued after the loop has emptied the queue, so the command is handled on the next frame. It
    // is queued again on each frame that the screen stays.
    if (CampaignBattle().mIsAutoRunMultiPlayer()) {
        tGameEvent next;
        next.fType = kNextOne;
        tGameStateMgr::QueueEvent(next);
    }
}

bool tState_ContCampaign::Leave()
{
    tCampaignBattle& battle = CampaignBattle();
    if (battle.mNet().GetLobbyFlag()) {
        battle.mNet().mCloseSession();
        QuitGameFromScreen();
    }
    // Has to precede the switch: Exit releases held packets in an online campaign, and the results
    // must be forwarded before that.
    if (fCampaignGame)
        battle.mForwardMissionResults();
    const char* next = NextScreenOf(fMissionType);
    if (next == nullptr)
        return tGameStateMgr::PopState();
    // Pushing first means that a refused push leaves the debriefing current and the stack as it
    // was. Once it succeeds, dropping the stacked debriefing makes the new screen return to the
    // state below, such as "PanelMgr".
    if (!tGameStateMgr::PushStateByName(next))
        return false;
    tGameStateMgr::DropStackedState();
    return true;
}

void tState_ContCampaign::DrawOverlay(tGLSurface* /*surface*/) {}

bool tState_ContCampaign::Exit()
{
    tCampaignBattle& battle = CampaignBattle();
    fMusic.mStart(kMenuMusic, kExitFadeMillis, false);
    // The flag is cleared afterwards because the same instance serves the next debriefing.
    if (!fBattleStarted)
        battle.mPostAwayRequest(0);
    fBattleStarted = false;
    battle.mSaveFleet();
    UnloadCurrentScene();
    TearDownBriefingUI();
    if (fCampaignGame) {
        // The order is fixed: the pool option goes to 0 and the line is logged before the packets
        // are released.
        if (fOnline) {
            battle.mSetPoolOption(0);
            battle.mLog(kReleaseLine);
            battle.mReleaseHeldPackets();
        }
        battle.mClearPlaySelected();
    }
    return true;
}

}  // namespace tState_Namespace_ContCampaign
