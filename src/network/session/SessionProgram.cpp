#include "network/session/SessionProgram.h"

#include "Vantor/Base/Thread/CoopThreadPart.h"
#include "ai/manager/AIManager.h"
#include "app/GameState.h"
#include "app/GameStateMgr.h"
#include "app/INIMgr.h"
#include "app/ShellHooks.h"
#include "common/Log/Log.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityNameManager.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/widgets/WidgetBinding.h"
#include "fx/FxSystem.h"
#include "fx/ModelMgr.h"
#include "fx/Nebula.h"
#include "fx/SpaceBackground.h"
#include "fx/hud/ScrollText.h"
#include "missions/GameInfo.h"
#include "missions/MissionMap.h"
#include "missions/MissionScriptMgr.h"
#include "missions/NameLists.h"
#include "missions/ProgramScripts.h"
#include "missions/SetupScript.h"
#include "network/FilmRecorder.h"
#include "network/GameClock.h"
#include "network/NetControl.h"
#include "network/NetworkInstances.h"
#include "network/VQXPlayer.h"
#include "network/msg/NetMsgHandlers.h"
#include "network/session/BattleSetUp.h"
#include "network/session/GameSession.h"
#include "network/session/SessionFleetWorld.h"
#include "network/session/SessionPlayerList.h"
#include "network/session/SessionScriptHost.h"
#include "ui/WidgetServices.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>

tVQXPlayer& PlayerRecord()
{
    return ProgramPlayer();
}

void BindEffectsToGameClock(bool bound)
{
    // The message logs' repeat filter runs on game time too.
    if (bound) {
        tFxSystem::SetGameTime([] { return GameClock().GetGameTime(); });
        tFxSystem::SetGameRate([] { return GameClock().ReadRate(); });
        SetScrollTextGameClock([] { return GameClock().GetGameTime(); });
    } else {
        tFxSystem::SetGameTime({});
        tFxSystem::SetGameRate({});
        SetScrollTextGameClock(nullptr);
    }
}

void BindWidgetsToProgramWorld(bool bound)
{
    tWidgetServices& services = WidgetServices();
    static std::unique_ptr<tSessionFleetWorld> fleet;
    if (!bound) {
        if (FleetWorld() == fleet.get())
            SetFleetWorld(nullptr);
        fleet.reset();
        UnbindWidgetServices();
        services.fSessionState = nullptr;
        services.fGameSpeedStep = nullptr;
        services.fPostScriptEvent = nullptr;
        return;
    }
    BindWidgetServices(EntityMgr());
    fleet = std::make_unique<tSessionFleetWorld>(
        EntityMgr(), [] { return GameSession().AI(); }, [] { return GameSession().mLocalRace(); });
    SetFleetWorld(fleet.get());
    services.fSessionState = [] { return static_cast<int32_t>(NetControl().GetSessionState()); };
    services.fGameSpeedStep = [] { return GameClock().GetSpeedIndex(); };
    // A widget's ten values are the event's five whole numbers, then its five reals.
    services.fPostScriptEvent = [](uint32_t event, const std::array<int32_t, 10>& values) {
        std::array<int32_t, 5> ints{};
        std::array<float, 5> floats{};
        std::copy_n(values.begin(), ints.size(), ints.begin());
        std::transform(values.begin() + 5, values.end(), floats.begin(),
                       [](int32_t value) { return static_cast<float>(value); });
        ProgramScriptManager().PostScriptEvent(static_cast<int32_t>(event), ints, floats);
    };
}

namespace {

std::atomic<tCampaignPresetSource> gCampaignPresetSource{nullptr};

}  // namespace

void SetProgramCampaignPresetSource(tCampaignPresetSource source)
{
    gCampaignPresetSource.store(source);
}

int32_t ProgramCampaignPreset()
{
    const tCampaignPresetSource source = gCampaignPresetSource.load();
    return source != nullptr ? source() : 0;
}

namespace {

// The set-up's hands on the program: the window, the text boxes, the log, VQX.INI's
// [Sound], the sound manager, the space background, the game states, the set-up script
// and the film recorder.
tBattleSetUpSeams ProgramSetUpSeams()
{
    tBattleSetUpSeams seams;
    seams.fWindowSize = [](int32_t& width, int32_t& height) {
        width = tGameStateMgr::GetWindowClientWidth();
        height = tGameStateMgr::GetWindowClientHeight();
    };
    seams.fPlaceTextBox = [](bool top, const std::array<int32_t, 4>& rect) {
        tScrollText_Base* box = top ? gScrollTextTop : gScrollTextBottom;
        box->mClear();
        box->mSetRect(rect[0], rect[1], rect[2], rect[3]);
        box->mSetHoldScale(25.0f);
    };
    seams.fReport = [](const std::string& line) {
        gScrollTextTop->mAddLine(line.c_str(), nullptr);
        nLog::tLog::Instance()->Write(nLog::kError, line, 0, nLog::tLog::kDefaultEventId, 0);
    };
    seams.fSoundSetting = [](const char* key, int32_t fallback) {
        return GetINIMgr()->mGetSigned("Sound", key, fallback);
    };
    seams.fSetVolumes = [](int32_t global, int32_t music, int32_t voice) {
        Hook<tSoundHook>().mSetVolumes(global, music, voice);
    };
    seams.fLoadSpaceModel = [] { LoadSpaceModel(); };
    seams.fSetBackgroundPreset = [](int32_t preset) { gNebula->mSetPreset(preset); };
    seams.fCampaignPreset = [] { return ProgramCampaignPreset(); };
    seams.fPushState = [](const char* name) { tGameStateMgr::PushStateByName(name); };
    seams.fDropStackedState = [] { tGameStateMgr::DropStackedState(); };
    seams.fCurrentState = [] { return tGameStateMgr::GetCurrentStateName(); };
    seams.fResetSetupScript = [](bool keepSetup, int32_t mode) { SetupScript().Reset(keepSetup, mode); };
    seams.fClearFilmView = [] { FilmRecorder().ClearFilmView(); };
    seams.fWriteBattleReport = [] { PlayerRecord().WriteBattleReport(); };
    return seams;
}

// The set-up script's start of a set-up mission: the program's battle set-up queues the
// mission map.
class tProgramMissionStarter final : public tSetupMissionStarter {
public:
    void StartSetupMission(const char* mapName) override
    {
        ProgramBattleSetUp().StartSetupMission(mapName != nullptr ? mapName : "");
    }
};

}  // namespace

tBattleSetUp& ProgramBattleSetUp()
{
    static tBattleSetUp sSetUp([] {
        tBattleSetUpParts parts;
        parts.fSession = &GameSession();
        parts.fNet = &NetControl();
        parts.fEntities = &EntityMgr();
        parts.fClock = &GameClock();
        parts.fGameInfo = &GameInfo();
        parts.fPlayer = &PlayerRecord();
        parts.fScripts = &ProgramScriptManager();
        parts.fTeams = [] { return GameSession().Teams(); };
        parts.fSeams = ProgramSetUpSeams();
        return parts;
    }());
    return sSetUp;
}

tNetSessionPlayers& ProgramSessionPlayers()
{
    static tNetSessionPlayers sPlayers(
        NetControl(), [](const char* state) { tGameStateMgr::PushStateByName(state); }, IsLobbyCurrent);
    return sPlayers;
}

bool IsLobbyCurrent()
{
    const tGameState* current = tGameStateMgr::GetCurrentState();
    return current != nullptr && std::strcmp(current->GetName(), "multiplayer") == 0;
}

void BindProgramChecksums(tNetControl& net)
{
    net.mSetScriptChecksum([] { return ProgramScriptManager().GetScriptFileCRC(); });
    net.mSetModelSizeChecksum([] { return gModelMgr.GetModelSizeCrc(); });
}

tGameSession& GameSession()
{
    static tGameSession sSession([] {
        tSessionParts parts;
        parts.fNet = &NetControl();
        parts.fClock = &GameClock();
        parts.fEntities = &EntityMgr();
        parts.fPlayer = &PlayerRecord();
        // The screens set the game's type (1 a skirmish, whose ships take their line-up
        // slots' saved states) in the game information.
        parts.fGameType = [] { return GameInfo().GetGameType(); };
        parts.fPlayers = &ProgramSessionPlayers();
        parts.fScripts = &ProgramSessionScripts();
        parts.fRest = [] { tCoopThreadPart::Find()->mRest(); };
        return parts;
    }());
    return sSession;
}

namespace {

class tProgramSessionHook final : public tSessionHook {
public:
    tProgramSessionHook() { SetHook<tSessionHook>(this); }

    bool mInitialize() override
    {
        tGameSession& session = GameSession();
        BindProgramChecksums(NetControl());
        // Before the AI manager is made: it takes the set-up's facts of the mission.
        session.SetSetUp(&ProgramBattleSetUp());
        const bool started = session.Initialize();
        // A film's playback prepares its battle as the front end does.
        tNetControl::tFilmSeams film = NetControl().mGetFilmSeams();
        film.fPrepareBattle = [] { ProgramBattleSetUp().PrepareBattle(); };
        NetControl().mSetFilmSeams(std::move(film));
        // The mission scripts act on the session's world and ship table and run their
        // messages through the process's executors.
        tMissionScriptMgr& scripts = ProgramScriptManager();
        static tScriptBattleHost sHost(scripts, session, EntityMgr(), &PlayerRecord());
        BindScriptsToSession(scripts, session, EntityMgr(), &sHost, [] {
            if (tCoopThreadPart* threads = tCoopThreadPart::Find())
                threads->mRest();
        });
        scripts.Parts().fShips = &ShipSpecManager();
        // The script's map commands work on the battle's mission map.
        scripts.Parts().fMap = []() -> tScriptMap* { return GameInfo().GetMissionMap(); };
        // The ships the script asks for are placed on the battle's mission map (the host
        // sends them; any other machine sends nothing).
        scripts.Parts().fCreateScriptShip = [](const tScriptShipEntry& entry) {
            if (tMissionMap* map = GameInfo().GetMissionMap())
                GameSession().CreateScriptShip(entry, *map);
        };
        scripts.RegisterHandlers(NetMsgHandlers());
        // The computer teams of the front end's set-up are announced through the manager.
        GameInfo().SetScriptTeamHost(&scripts.TeamHost());
        // The front end sets its games up over the manager's catalogue and the set-up.
        static tManagerSetupCatalogue sCatalogue(scripts);
        static tProgramMissionStarter sStarter;
        SetupScript().SetCatalogue(&sCatalogue);
        SetupScript().SetMissionStarter(&sStarter);
        // The entities' events and the scripted ships reach the script.
        EntityMgr().Services().fScripts = &ProgramEntityScripts();
        BindEffectsToGameClock(true);
        BindWidgetsToProgramWorld(true);
        tVQXPlayerWorld world;
        world.fEntities = &EntityMgr();
        world.fShips = &ShipSpecManager();
        world.fNames = &EntityNameManager();
        world.fTeams = session.Teams();
        world.fNet = &NetControl();
        world.fSetSkill = [](float factor) {
            if (nAI::tAIManager* ai = GameSession().AI()) {
                ai->SetSkill(factor);
            }
        };
        // The rank of a career's prestige and the mission schedule through the scripts.
        BindPlayerRecordSeams(world, scripts);
        PlayerRecord().SetWorld(world);
        return started;
    }
    void mUpdate() override { GameSession().Update(); }
    void mShutdown() override
    {
        PlayerRecord().SetWorld(tVQXPlayerWorld{});
        ProgramBattleSetUp().TearDownBattle();
        GameSession().SetSetUp(nullptr);
        BindWidgetsToProgramWorld(false);
        BindEffectsToGameClock(false);
        ProgramScriptManager().UnloadScript();
        UnbindScriptsFromSession(ProgramScriptManager());
        GameInfo().SetScriptTeamHost(nullptr);
        ProgramScriptManager().Parts().fMap = nullptr;
        ProgramScriptManager().Parts().fCreateScriptShip = {};
        EntityMgr().Services().fScripts = nullptr;
        SetupScript().SetCatalogue(nullptr);
        SetupScript().SetMissionStarter(nullptr);
        GameSession().Shutdown();
    }
    void mShutdownNetwork() override { NetControl().mCloseSession(); }
    bool mIsActive() override { return GameSession().IsSimulationRunning(); }
    bool mIsFilmPlaying() override { return NetControl().mPlayingFilm(); }
    void mPauseGameClock(bool paused) override
    {
        if (paused) {
            GameClock().Pause();
        } else {
            GameClock().Resume();
        }
    }
    void mNotePause(bool paused) override
    {
        if (paused) {
            NetControl().mPollClock();
        } else {
            NetControl().mAdjustClock();
        }
    }
    uint32_t mGameFrameCount() override { return GameSession().FrameCount(); }
};

// Installed when the library is linked.
tProgramSessionHook gProgramSessionHook;

}  // namespace
