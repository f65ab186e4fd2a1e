#include "network/session/SessionProgram.h"

#include <algorithm>
#include <array>
#include <cstdint>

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
#include "entity/widgets/WidgetBinding.h"
#include "fx/FxSystem.h"
#include "network/GameClock.h"
#include "network/NetControl.h"
#include "network/NetworkInstances.h"
#include "network/VQXPlayer.h"
#include "network/msg/NetMsgHandlers.h"
#include "network/session/GameSession.h"
#include "network/session/SessionPlayerList.h"
#include "network/session/SessionScriptHost.h"
#include "ui/WidgetServices.h"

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

void BindWidgetsToProgramWorld(bool bound)
{
    tWidgetServices& services = WidgetServices();
    if (!bound) {
        UnbindWidgetServices();
        services.fSessionState = nullptr;
        services.fGameSpeedStep = nullptr;
        services.fPostScriptEvent = nullptr;
        return;
    }
    BindWidgetServices(EntityMgr());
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
        // The AI reads the script's relations of the mission's teams.
        static tScriptAIWorld sWorld(ProgramScriptManager());
        parts.fAIWorld = &sWorld;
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
        // The mission scripts act on the session's world and ship table and run their
        // messages through the process's executors.
        tMissionScriptMgr& scripts = ProgramScriptManager();
        static tScriptBattleHost sHost(scripts, session, EntityMgr(), &PlayerRecord());
        BindScriptsToSession(scripts, session, EntityMgr(), &sHost, [] {
            if (tCoopThreadPart* threads = tCoopThreadPart::Find())
                threads->mRest();
        });
        scripts.Parts().fShips = &ShipSpecManager();
        scripts.RegisterHandlers(NetMsgHandlers());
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
        BindWidgetsToProgramWorld(false);
        BindEffectsToGameClock(false);
        ProgramScriptManager().UnloadScript();
        UnbindScriptsFromSession(ProgramScriptManager());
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
