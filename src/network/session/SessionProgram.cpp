#include "network/session/SessionProgram.h"

#include "missions/MissionScriptMgr.h"
#include "missions/NameLists.h"
#include "missions/ProgramScripts.h"

#include "Vantor/Base/Thread/CoopThreadPart.h"
#include "ai/manager/AIManager.h"
#include "app/GameStateMgr.h"
#include "app/ShellHooks.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityNameManager.h"
#include "entity/specs/ShipSpecManager.h"
#include "fx/FxSystem.h"
#include "network/GameClock.h"
#include "network/NetControl.h"
#include "network/NetworkInstances.h"
#include "network/VQXPlayer.h"
#include "network/msg/NetMsgHandlers.h"
#include "network/session/GameSession.h"
#include "network/session/SessionPlayerList.h"

tVQXPlayer& PlayerRecord() { return ProgramPlayer(); }

void BindEffectsToGameClock(bool bound)
{
    if (bound) {
        tFxSystem::SetGameTime([] { return GameClock().GetGameTime(); });
        tFxSystem::SetGameRate([] { return GameClock().ReadRate(); });
    } else {
        tFxSystem::SetGameTime({});
        tFxSystem::SetGameRate({});
    }
}

tGameSession& GameSession()
{
    // There is no multiplayer lobby state yet to answer a player's poll.
    static tNetSessionPlayers sPlayers(
        NetControl(), [](const char* state) { tGameStateMgr::PushStateByName(state); }, [] { return false; });
    static tGameSession sSession([] {
        tSessionParts parts;
        parts.fNet = &NetControl();
        parts.fClock = &GameClock();
        parts.fEntities = &EntityMgr();
        parts.fPlayer = &PlayerRecord();
        parts.fPlayers = &sPlayers;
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
        const bool started = session.Initialize();
        // The mission scripts act on the session's teams and ship table and run their
        // messages through the process's executors.
        tMissionScriptMgr& scripts = ProgramScriptManager();
        scripts.Parts().fTeams = session.Teams();
        scripts.Parts().fEntities = &EntityMgr();
        scripts.Parts().fShips = &ShipSpecManager();
        scripts.RegisterHandlers(NetMsgHandlers());
        // The entities' events and the scripted ships reach the script.
        EntityMgr().Services().fScripts = &ProgramEntityScripts();
        BindEffectsToGameClock(true);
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
        BindEffectsToGameClock(false);
        ProgramScriptManager().UnloadScript();
        ProgramScriptManager().Parts().fTeams = nullptr;
        ProgramScriptManager().Parts().fEntities = nullptr;
        EntityMgr().Services().fScripts = nullptr;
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
