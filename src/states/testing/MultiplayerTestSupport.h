#pragma once
// Test support of the multiplayer lobby: machines on loopback ends offering "IP", each
// with its own network control (the three checksums bound), game clock, world and
// session dispatcher; the lobby's services over a real player record, game information,
// set-up object and ship-name manager, recording the rest; a ship table of race 0 with
// a class of each hull type and a heavy cruiser later than every era but the last; and
// a network mission "Clash" (three ships per player, the supply dock allowed).
#include "app/INIMgr.h"
#include "app/PauseClock.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityNameManager.h"
#include "entity/specs/ShipSpecManager.h"
#include "missions/GameInfo.h"
#include "missions/MissionCatalogue.h"
#include "missions/SetupScript.h"
#include "network/GameClock.h"
#include "network/NetControl.h"
#include "network/VQXPlayer.h"
#include "network/msg/NetMsgHandlers.h"
#include "network/session/GameSession.h"
#include "network/session/SessionPlayerList.h"
#include "network/testing/NetControlTestSupport.h"
#include "network/transport/LoopbackNet.h"
#include "network/transport/NetClock.h"
#include "platform/testing/FolderTestSupport.h"
#include "states/FrontEndServices.h"
#include "states/MultiplayerServices.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace nMultiplayerTest {

constexpr uint32_t kScriptChecksum = 0x5C5C;
constexpr uint32_t kModelSizeChecksum = 0x3D3D;
constexpr const char* kMissionScript = "Clash.scr";

inline std::string ShipTableLine(const std::vector<std::string>& cells)
{
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i)
        line += (i > 0 ? "\t" : "") + cells[i];
    return line + "\n";
}

// Race 0 (Vehlani): VFF frigate 60, VCL light cruiser 100, VCA heavy cruiser 140, VDN
// dreadnought 200 (year 0), VCX heavy cruiser 160 of year 30; race 1: DCA heavy cruiser;
// race 2: only SCX, a heavy cruiser of year 30.
inline int32_t LoadLobbyShipTable()
{
    std::string table = ShipTableLine({"Race", "Hull Type", "Class", "Class Type", "BPV", "Year First Available",
                                       "Turn mode", "Move Cost", "Size Class", "End", ""});
    table += ShipTableLine({"Vehlani", "FF", "VFF", "FRIGATE", "60", "0", "A", "0.5", "4"});
    table += ShipTableLine({"Vehlani", "CL", "VCL", "LIGHT_CRUISER", "100", "0", "B", "0.75", "3"});
    table += ShipTableLine({"Vehlani", "CA", "VCA", "HEAVY_CRUISER", "140", "0", "B", "1.0", "3"});
    table += ShipTableLine({"Vehlani", "CA", "VCX", "HEAVY_CRUISER", "160", "30", "B", "1.0", "3"});
    table += ShipTableLine({"Vehlani", "DN", "VDN", "DREADNOUGHT", "200", "0", "C", "1.5", "2"});
    table += ShipTableLine({"Draketh", "CA", "DCA", "HEAVY_CRUISER", "142", "0", "B", "1.0", "3"});
    table += ShipTableLine({"Sevrani", "CA", "SCX", "HEAVY_CRUISER", "150", "30", "B", "1.0", "3"});
    ShipSpecManager().Reset();
    ShipSpecManager().ParseTableText(table, "shiplist.txt", false);
    return ShipSpecManager().GetSpecCount();
}

inline tFrontEndMission ClashMission(int32_t flags = 1, int32_t shipsPerPlayer = 3)
{
    tFrontEndMission mission;
    mission.fName = "Clash";
    mission.fScriptName = kMissionScript;
    mission.fDescription = "Hold the gate";
    mission.fType = 5;
    mission.fRaceMask = ~0u;
    mission.fMaxPlayers = 6;
    mission.fShipsPerPlayer = shipsPerPlayer;
    mission.fMissionFlags = flags;
    return mission;
}

inline tNetControl::tSessionParams ClashRecord(uint8_t flags = 0, uint8_t era = 1, uint16_t limit = 500)
{
    tNetControl::tSessionParams params;
    params.fScenarioId = MissionNameHash(kMissionScript);
    params.fMapIndex = 0;
    params.fGameSpeed = 7;
    params.fEra = era;
    params.fPointLimit = limit;
    params.fVersion = tNetControl::kNetVersion;
    params.fFlags = flags;
    return params;
}

// One machine: its network control on a loopback end, with a dispatcher that runs what
// the session receives.
struct tLobbyMachine {
    tLobbyMachine(tLoopbackNet& end, const std::string& settings) : fEnd(end)
    {
        fSettingsOpen = fSettings.mOpen(settings.c_str()) != nullptr;
        fNet.mSetSettings(&fSettings);
        fNet.mSetTransport(&end);
        fNet.mBindWorld(&fEntities, nullptr);
        fNet.mSetScriptChecksum([] { return kScriptChecksum; });
        fNet.mSetModelSizeChecksum([] { return kModelSizeChecksum; });
        fNet.mInit();
        fNet.mConnect();
        tSessionParts parts;
        parts.fNet = &fNet;
        parts.fClock = &fClock;
        parts.fEntities = &fEntities;
        parts.fHandlers = &fHandlers;
        parts.fPlayers = &fPlayers;
        fSession = std::make_unique<tGameSession>(std::move(parts));
    }

    const tNetPlayerEntry* Entry(int32_t id) { return fNet.FindPlayer(id); }

    tLoopbackNet& fEnd;
    tINIMgr fSettings;
    bool fSettingsOpen = false;
    tPauseClock fTimer{nNetControlTest::SteppedMicros};
    tNetControl fNet{&fTimer};
    tGameClock fClock{&fTimer, [](const char*, float) {}};
    tEntityMgr fEntities;
    tNetMsgHandlers fHandlers;
    // The states a refusal sent this machine to.
    std::vector<std::string> fPushed;
    tNetSessionPlayers fPlayers{fNet, [this](const char* state) { fPushed.emplace_back(state); }, [] { return true; }};
    std::unique_ptr<tGameSession> fSession;
};

// The lobby's world: a real player record over the process's ship table, game
// information, set-up object and name manager; the rest recorded.
class tLobbyServices : public tMultiplayerServices {
public:
    tLobbyServices()
    {
        tVQXPlayerWorld world;
        world.fShips = &ShipSpecManager();
        world.fNames = &fNames;
        fPlayer.SetWorld(world);
        fSetup.SetPlayer(&fPlayer);
        fSetup.SetGameInfo(&fInfo);
    }
    tVQXPlayer& mPlayer() override { return fPlayer; }
    tGameInfo& mGameInfo() override { return fInfo; }
    tSetupScript& mSetupScript() override { return fSetup; }
    tEntityNameManager& mShipNames() override { return fNames; }
    int32_t mPlayerIdBase() override { return 1024; }
    void mSetClockSpeed(int32_t index) override { fSpeeds.push_back(index); }
    void mSelectCursorSet(const char* name) override { fCursors.emplace_back(name); }
    void mSetCharacterTeam(int32_t team) override { fCharacterTeams.push_back(team); }
    std::array<int32_t, 6> mRefitCosts() override { return fRefitCosts; }
    int32_t mStartGame(bool host) override
    {
        fStarts.push_back(host);
        return 0;
    }

    tEntityNameManager fNames;
    tVQXPlayer fPlayer;
    tGameInfo fInfo;
    tSetupScript fSetup;
    std::vector<int32_t> fSpeeds;
    std::vector<std::string> fCursors;
    std::vector<int32_t> fCharacterTeams;
    std::array<int32_t, 6> fRefitCosts{};
    std::vector<bool> fStarts;
};

// Up to six machines named Ann (the host), Bob, Cid ... on one stepping clock, in one
// session.
class tLobbyNetwork {
public:
    explicit tLobbyNetwork(std::size_t machines, const tNetControl::tSessionParams& params = ClashRecord())
    {
        nNetControlTest::gMicros = 1;
        fClock.mSet(5000);
        const char* names[] = {"Ann", "Bob", "Cid", "Dee", "Eve", "Fay"};
        for (std::size_t i = 0; i < machines && i < 6; ++i) {
            const std::string file = std::string(names[i]) + ".ini";
            fFolder.Write(file, "[Network]\r\nPlayerName=" + std::string(names[i]) + "\r\nSessionName=Lobby\r\n");
            fMachines.push_back(std::make_unique<tLobbyMachine>(*fHub.mAddEnd(), fFolder / file));
            fMachines.back()->fNet.mSelectConnection(tNetControl::kConnectionIP);
            fMachines.back()->fNet.SetFastLink(1);
        }
        fOpen = fMachines[0]->fNet.mOpenSession();
        fMachines[0]->fNet.SetSessionParams(params, 6);
        for (std::size_t i = 1; i < fMachines.size(); ++i)
            fOpen = fOpen && fMachines[i]->fNet.mJoinSession() == 0;
        fMachines[0]->fEntities.SetHost();
        for (auto& machine : fMachines) {
            machine->fNet.GetPlayerCount();
            machine->fEntities.SetHostPlayer(1);
            machine->fNet.TakePlayerListChangedFlag();
        }
    }

    tLobbyMachine& operator[](std::size_t i) { return *fMachines[i]; }
    std::size_t mSize() const { return fMachines.size(); }
    bool mOpen() const { return fOpen; }

    // Every machine dispatches until what was sent has run everywhere.
    void Run()
    {
        for (int round = 0; round < 3; ++round) {
            for (auto& machine : fMachines)
                machine->fSession->DispatchNetMessages();
            fClock.mStep(1);
        }
    }

private:
    nPlatform::tTestFolder fFolder;
    tSteppingNetClock fClock;
    tLoopbackHub fHub{fClock, 0, "IP"};
    std::vector<std::unique_ptr<tLobbyMachine>> fMachines;
    bool fOpen = false;
};

}  // namespace nMultiplayerTest
