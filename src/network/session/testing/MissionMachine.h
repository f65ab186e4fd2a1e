#pragma once
// Test support: one machine of a mission battle in process, built of the program's own
// parts, each its own: the world of the peer harness (its own sequences, stand-in
// models), network control, game clock, player record, game information, mission log,
// mission-script manager over a tree of its own, battle set-up, session with its team
// and AI managers, the script host and the set-up script, bound as the program's session
// hook binds them. Its frame is the session's, then the battle screen's end handling:
// the mission's end sets a deadline of its delay in game seconds, once it passes the end
// of battle goes to this machine's queue, and the battle's end builds the debriefing.
// The two-machine mission tests and the AI battle benchmark use it. Not used by the
// programs.
#include "app/GameEvent.h"
#include "app/PauseClock.h"
#include "app/ShellHooks.h"
#include "entity/binding/ShipSetHooks.h"
#include "entity/testing/EntityFakes.h"
#include "missions/GameInfo.h"
#include "missions/GameTokenSources.h"
#include "missions/NameLists.h"
#include "missions/ScriptContext.h"
#include "missions/ScriptNet.h"
#include "missions/ScriptTexts.h"
#include "missions/SetupScript.h"
#include "missions/log/MissionLog.h"
#include "network/GameClock.h"
#include "network/NetControl.h"
#include "network/VQXPlayer.h"
#include "network/msg/testing/PeerWire.h"
#include "network/session/BattleSetUp.h"
#include "network/session/GameSession.h"
#include "network/transport/DirectPlay.h"
#include "network/transport/NetClock.h"
#include "network/transport/NullNet.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class tMissionScriptMgr;
class tManagerSessionScripts;
class tManagerEntityScripts;
class tManagerSetupCatalogue;
class tScriptBattleHost;

namespace nSessionTest {

// The session controller's start of the set-up mission; only the host's queues the
// mission map, a guest waits for it.
class tMachineStarter final : public tSetupMissionStarter {
public:
    explicit tMachineStarter(tBattleSetUp* setUp) : fSetUp(setUp) {}
    void StartSetupMission(const char* mapName) override;

private:
    tBattleSetUp* fSetUp;
};

struct tMissionMachine {
    struct tSettings {
        // 1 is the host.
        int32_t fPlayer = 1;
        // The connection type of the transport, as tNetControl::mOpenSession takes it.
        uint32_t fConnectionType = 1;
        // The folder holding the plug-ins (assets/scripts), and the ship table's file.
        std::string fTree;
        std::string fShipList;
        int32_t fSynchWait = 60;
        // The game clock runs this many times real time, as the battle screen may set it.
        float fMultiplier = 1.0f;
        // The application clock.
        int64_t (*fMicros)() = nullptr;
    };
    // end is the machine's open end of the transport.
    tMissionMachine(const tSettings& settings, tNetBase& end);
    ~tMissionMachine();
    tMissionMachine(const tMissionMachine&) = delete;
    tMissionMachine& operator=(const tMissionMachine&) = delete;

    void RunFrame();
    // The debriefing's text controls as "name: text" lines.
    void Debrief();

    tEntityMgr& World() { return fPeer.fManager; }

    nNetMsgTest::tPeerWire fUnusedWire;
    nEntityTest::tPeer fPeer;
    std::vector<std::unique_ptr<nEntityTest::tFakeVisual>> fVisuals;
    tShipSetHooks fHooks{fPeer.fManager};
    tPauseClock fTimer;
    tNetControl fNet{&fTimer};
    tGameClock fClock{&fTimer, [](const char*, float) {}};
    tVQXPlayer fRecord;
    tSoundHook fSound;
    tGameInfo fInfo;
    tMissionLog fLog;
    std::deque<tGameEvent> fEvents;
    tScriptContext fContext;
    tNetControlScriptNet fScriptNet{fNet};
    tGameTokenSources fSources{&fRecord, tGameTokenSources::WorldHooks(fPeer.fManager)};
    tScriptTexts fTexts{fSources, ProgramNameLists()};
    std::unique_ptr<tMissionScriptMgr> fScripts;
    std::unique_ptr<tManagerSessionScripts> fSessionScripts;
    std::unique_ptr<tManagerEntityScripts> fEntityScripts;
    std::unique_ptr<tManagerSetupCatalogue> fCatalogue;
    std::unique_ptr<tBattleSetUp> fSetUp;
    std::unique_ptr<tMachineStarter> fStarter;
    std::unique_ptr<tGameSession> fSession;
    std::unique_ptr<tScriptBattleHost> fHost;
    tSetupScript fSetupScript;
    std::vector<std::string> fReports;
    std::vector<std::string> fDebriefing;
    float fMultiplier = 1.0f;
    double fDeadline = -1.0;
    bool fEnded = false;
};

// One mission machine alone, the host on the null connection, over the tree (its
// plug-ins) and its ship table, each frame 1/30 s of the application and network clocks
// from the start. The null connection is tNullNet's, or with overTransport the program
// transport's (its clock the same network clock). The caller puts the process-wide state
// back first.
class tLocalMission {
public:
    tLocalMission(const std::string& tree, const std::string& shipList, bool overTransport = false);
    ~tLocalMission();
    tLocalMission(const tLocalMission&) = delete;
    tLocalMission& operator=(const tLocalMission&) = delete;

    // The catalogue's mission of the title and type started as the skirmish screen starts
    // it (the local player "Player1" on team 0 with one ship of the class, "Vigilant");
    // false when it does not start.
    bool Start(const char* title, int32_t type, const char* shipClass);
    void Frame();
    // The ships alive in the world.
    int32_t Ships();
    tMissionMachine& Machine() { return *fMachine; }

private:
    static int64_t Micros();
    static constexpr uint32_t kNetStart = 5000;
    static constexpr int64_t kFrameMicros = 1000000 / 30;
    static inline int64_t sMicros = 1;
    tSteppingNetClock fNetClock;
    tNullNet fNull{fNetClock};
    std::unique_ptr<direct_play::tDirectPlay> fTransport;
    std::unique_ptr<tMissionMachine> fMachine;
};

}  // namespace nSessionTest
