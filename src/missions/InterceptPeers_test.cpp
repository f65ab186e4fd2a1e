// The sample skirmish "Intercept" on two loopback machines in one process, A the host
// and B the guest, each with its own copy of the plug-in in its own tree, its own set-up,
// script manager, game information, player record, mission log and game events. A sets
// the game up as the skirmish screen does and puts the mission's checksum into the
// session's parameters; B selects its own entry by that checksum. Both play the mission
// with equal frame hashes while both battles run, each machine ends its own battle and
// shows its debriefing, and a second run gives the same again. A guest that stops
// answering delays the host's start by SynchWait only, and the host's battle still ends.
#include "QvTestPaths.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "app/GameEvent.h"
#include "app/PauseClock.h"
#include "app/ShellHooks.h"
#include "entity/binding/ShipSetHooks.h"
#include "entity/core/WorldHash.h"
#include "entity/ship/EntityNameManager.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/testing/BattleProcessState.h"
#include "entity/testing/EntityFakes.h"
#include "missions/Debriefing.h"
#include "missions/GameInfo.h"
#include "missions/GameTokenSources.h"
#include "missions/MissionCatalogue.h"
#include "missions/MissionScriptMgr.h"
#include "missions/NameLists.h"
#include "missions/NarrowText.h"
#include "missions/ProgramScripts.h"
#include "missions/ScriptNet.h"
#include "missions/ScriptTexts.h"
#include "missions/SetupScript.h"
#include "missions/log/MissionLog.h"
#include "network/GameClock.h"
#include "network/NetControl.h"
#include "network/VQXPlayer.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/testing/PeerWire.h"
#include "network/session/BattleSetUp.h"
#include "network/session/GameSession.h"
#include "network/session/SessionScriptHost.h"
#include "network/session/testing/MissionMachine.h"
#include "network/session/testing/SessionBattleSetUp.h"
#include "network/transport/LoopbackNet.h"
#include "platform/testing/FolderTestSupport.h"
#include "weapons/FactoryWeaponMaker.h"

#include <algorithm>
#include <array>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace nInterceptPeersTest {

namespace {

constexpr const char* kMission = "Intercept";
constexpr const char* kClass = "CA-V";
// The game clock's speed, as the battle screen sets it: the script's 300 game seconds
// pass in about a thousand frames.
constexpr float kMultiplier = 420.0f;
constexpr int32_t kFrameLimit = 4000;
// A debriefing's controls, as "name: text" lines.
using tLines = std::vector<std::string>;

int64_t gMicros = 1;
int64_t Micros()
{
    return gMicros;
}

using nSessionTest::tMissionMachine;

// One machine of the mission, in its own tree.
struct tMachine : tMissionMachine {
    tMachine(int32_t player, tLoopbackNet& end, const std::string& tree, int32_t synchWait)
        : tMissionMachine(Settings(player, tree, synchWait), end)
    {
    }
    static tSettings Settings(int32_t player, const std::string& tree, int32_t synchWait)
    {
        tSettings settings;
        settings.fPlayer = player;
        settings.fTree = tree;
        settings.fShipList = std::string(QV_SAMPLE_DATA_DIR) + "/Assets/Specs/ShipList.txt";
        settings.fSynchWait = synchWait;
        settings.fMultiplier = kMultiplier;
        settings.fMicros = Micros;
        return settings;
    }
};

struct tRun {
    std::vector<uint64_t> fHashes;
    int32_t fFramesApart = 0;
    int32_t fFramesCompared = 0;
    // The host's first frame of the running battle.
    int32_t fStartFrame = -1;
    std::array<tLines, 2> fDebriefings;
    std::array<bool, 2> fEnded{};
    // What each set-up reported (a map it could not open).
    std::array<std::vector<std::string>, 2> fReports;
    std::string fSelected;
    // Each machine's player and the ships its fleet holds at the end, by name.
    std::array<std::string, 2> fPlayers;
    std::array<std::vector<std::string>, 2> fFleets;
};

// A tree under folder/name holding a copy of the sample plug-in.
std::string MakeTree(const nPlatform::tTestFolder& folder, const std::string& name)
{
    folder.Write(name + "/assets/scripts/Intercept.scr",
                 nPlatform::ReadFileText(std::string(QV_SAMPLE_DATA_DIR) + "/assets/scripts/Intercept.scr"));
    return folder / name;
}

// The mission from A's set-up; with guestAnswers false B stops after joining (its
// machine runs no frame).
tRun RunMission(bool guestAnswers, int32_t synchWait)
{
    nEntityTest::ResetBattleProcessState();
    AnchorFactoryWeaponMaker();
    SetCRTFileRootForTesting(QV_SAMPLE_DATA_DIR);
    ShipSpecManager().SetProgramFolder(QV_SAMPLE_DATA_DIR);
    gMicros = 1;
    tRun run;
    nPlatform::tTestFolder folder;
    tSteppingNetClock netClock;
    netClock.mSet(5000);
    tLoopbackHub hub{netClock};
    tLoopbackNet* hostEnd = hub.mAddEnd();
    tLoopbackNet* guestEnd = hub.mAddEnd();
    const std::array<uint8_t, tNetControl::tSessionParams::kSize> empty = tNetControl::tSessionParams{}.mWrite();
    hostEnd->mCreateSession("battle", 0, "", 6, empty.data(), static_cast<uint32_t>(empty.size()));
    guestEnd->mJoinSession(nullptr, 0, "");
    tMachine a(1, *hostEnd, MakeTree(folder, "a"), synchWait);
    tMachine b(2, *guestEnd, MakeTree(folder, "b"), synchWait);
    std::array<tMachine*, 2> machines{&a, &b};
    for (tMachine* machine : machines) {
        machine->fNet.mRefreshPlayers();
        // Both players on the player's team, as the lobby's team messages leave them.
        machine->fNet.SetPlayerTeam(a.fNet.GetLocalPlayerId(), 0);
        machine->fNet.SetPlayerTeam(b.fNet.GetLocalPlayerId(), 0);
    }

    // A chooses the mission; the session's parameters carry its checksum.
    a.fScripts->Catalogue().RefreshCatalogue();
    const std::string* file = a.fScripts->Catalogue().FindFileByTitle(kMission, 4);
    EXPECT_NE(file, nullptr);
    if (file == nullptr)
        return run;
    tNetControl::tSessionParams params;
    params.fScenarioId = tMissionCatalogue::NameChecksum(*file);
    EXPECT_TRUE(a.fNet.SetSessionParams(params, 6));
    tNetControl::tSessionParams hosted;
    EXPECT_TRUE(a.fNet.GetCurrentSessionParams(hosted));
    EXPECT_TRUE(b.fNet.SetSessionParams(hosted, 6));

    tShipSpecs spec;
    EXPECT_TRUE(ShipSpecManager().FindSpec(kClass, spec));
    for (tMachine* machine : machines) {
        const tMissionLogBinding bound(machine->fLog);
        machine->fSetUp->SetUpBattle();
        tSetupScript& setup = machine->fSetupScript;
        // The record has read its settings, as the front end's has by now.
        machine->fRecord.GetPlayerName();
        setup.ClearTeams();
        setup.SetLocalPlayer(tString(machine == &a ? "Player1" : "Player2"), 0, 0);
        setup.SetLocalShip(kClass, 0, "", spec.fHullType, 0, 0);
        // The ship's own name, as the front end shows it the player.
        machine->fRecord.SetShipCallName(tString(machine == &a ? "Vigilant" : "Resolute"), 0);
        // The host starts the mission of its choice; the guest takes the entry of the
        // session's checksum and waits for the host's map.
        machine->fScripts->Catalogue().RefreshCatalogue();
        EXPECT_EQ(setup.StartLocalGame(machine == &a ? kMission : nullptr, false, 4), 0);
    }
    // The guest's lobby has the entry of the session's checksum selected with its module
    // loaded, so that its machine runs the script as the host's does.
    tMissionCatalogue& guestMissions = b.fScripts->Catalogue();
    const std::string* selected =
        guestMissions.Instance() != nullptr ? guestMissions.SelectByChecksum(hosted.fScenarioId) : nullptr;
    run.fSelected = selected != nullptr ? *selected : "";
    guestMissions.SelectMission(guestMissions.Instance());
    EXPECT_NE(b.fScripts->Module(), nullptr);

    // Each machine ends its own battle; the frames are compared while both run.
    for (int32_t frame = 0; frame < kFrameLimit && !(a.fEnded && (b.fEnded || !guestAnswers)); ++frame) {
        netClock.mStep(nSessionBattle::kFrameMillis);
        gMicros += nSessionBattle::kFrameMillis * 1000;
        if (!a.fEnded)
            a.RunFrame();
        if (guestAnswers && !b.fEnded)
            b.RunFrame();
        const uint64_t hashA = WorldStateHash(a.World(), kWorldHashMotion);
        if (!a.fEnded)
            run.fHashes.push_back(hashA);
        if (guestAnswers && !a.fEnded && !b.fEnded) {
            ++run.fFramesCompared;
            run.fFramesApart += hashA != WorldStateHash(b.World(), kWorldHashMotion) ? 1 : 0;
        }
        if (run.fStartFrame < 0 && a.fSession->IsSimulationRunning())
            run.fStartFrame = frame;
    }
    run.fDebriefings = {a.fDebriefing, b.fDebriefing};
    for (std::size_t m = 0; m < machines.size(); ++m) {
        tVQXPlayer& record = machines[m]->fRecord;
        run.fPlayers[m] = nMissions::NarrowText(record.GetPlayerName());
        for (uint32_t i = 0; i < record.GetNumOfShips(); ++i)
            run.fFleets[m].push_back(nMissions::NarrowText(record.GetShipCallName(i)));
    }
    run.fEnded = {a.fEnded, b.fEnded};
    run.fReports = {a.fReports, b.fReports};
    return run;
}

std::string Joined(const tLines& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The line with the player's name in it put back as the token it came from.
std::string ForPlayer(std::string line, const std::string& player)
{
    for (std::size_t at = line.find(player); at != std::string::npos; at = line.find(player, at))
        line.replace(at, player.size(), "[PLAYER_NAME]");
    return line;
}

// The four controls, in order, the title first.
void ExpectTheFourControls(const std::string& debriefing)
{
    const std::size_t title = debriefing.find("DebriefingMissionTitle: Intercept\n");
    const std::size_t text = debriefing.find("\nDebriefingText: ");
    const std::size_t area = debriefing.find("\nDebriefingMapArea: ");
    const std::size_t personal = debriefing.find("\nDebriefingPersonalData: ");
    EXPECT_EQ(title, 0u) << debriefing;
    EXPECT_NE(personal, std::string::npos) << debriefing;
    EXPECT_TRUE(title < text && text < area && area < personal) << debriefing;
}

// The guest is on the player's team, as the lobby leaves a second player of a mission
// with one human team: the script's ships of the team go to the team's first machine,
// the host's, which flies them, so the guest watches the battle without a ship of its
// own, reports none ready and the start waits SynchWait on both machines. The script's
// debriefing and status go to every player of the team.
TEST(InterceptPeers, BothMachinesPlayTheMissionAlikeToTheirDebriefingsAndASecondRunGivesTheSame)
{
    constexpr int32_t kSynchWait = 10;
    const tRun first = RunMission(true, kSynchWait);
    EXPECT_EQ(first.fSelected, "Intercept.scr");
    ASSERT_TRUE(first.fEnded[0]);
    ASSERT_TRUE(first.fEnded[1]);
    EXPECT_TRUE(first.fReports[0].empty() && first.fReports[1].empty());
    // The battle ran for the script's 300 game seconds on both machines, alike.
    EXPECT_GT(first.fFramesCompared - first.fStartFrame, 900);
    EXPECT_EQ(first.fFramesApart, 0);
    EXPECT_GE(first.fStartFrame, kSynchWait * 1000 / nSessionBattle::kFrameMillis);
    for (const tLines& lines : first.fDebriefings)
        ExpectTheFourControls(Joined(lines));
    // The host flies the team's ships, the guest's among them; the guest none.
    EXPECT_EQ(first.fPlayers, (std::array<std::string, 2>{"Player1", "Player2"}));
    EXPECT_EQ(first.fFleets[0], (std::vector<std::string>{"Vigilant", "Resolute"}));
    EXPECT_TRUE(first.fFleets[1].empty());
    // The shared lines are alike: the title, the battle report but for the player it is
    // written for, and the mission time.
    const tLines& host = first.fDebriefings[0];
    const tLines& guest = first.fDebriefings[1];
    ASSERT_EQ(host.size(), 4u);
    ASSERT_EQ(guest.size(), 4u);
    EXPECT_EQ(host[0], "DebriefingMissionTitle: Intercept");
    EXPECT_EQ(guest[0], host[0]);
    EXPECT_EQ(ForPlayer(guest[2], "Player2"), ForPlayer(host[2], "Player1"));
    EXPECT_EQ(guest[3], host[3]);
    // The script's lines, each machine's with its own player's name and ship: the host's
    // flagship; the guest flew none, so its token stays as its keyword.
    const auto text = [](const std::string& player, const std::string& ship) {
        return "DebriefingText: \nThe raiders got past " + player + ".\n\n" + ship + " falls back.\n";
    };
    EXPECT_EQ(host[1], text("Player1", "Vigilant"));
    EXPECT_EQ(guest[1], text("Player2", "PLAYER_SHIP_NAME"));

    const tRun second = RunMission(true, kSynchWait);
    EXPECT_EQ(second.fFramesApart, 0);
    EXPECT_EQ(second.fFramesCompared, first.fFramesCompared);
    EXPECT_EQ(second.fHashes, first.fHashes);
    EXPECT_EQ(second.fDebriefings, first.fDebriefings);
}

// A guest that joined and then answers nothing: the host starts SynchWait after its own
// ready report, as it does when the guest answers, and its battle runs to its end and its
// debriefing. The battle itself need not be the answered run's: a start a frame earlier
// (the host no longer waits for the guest's ready report) is another battle.
TEST(InterceptPeers, AGuestThatStopsAnsweringDelaysTheStartBySynchWaitOnly)
{
    constexpr int32_t kSynchWait = 10;
    const tRun answered = RunMission(true, kSynchWait);
    const tRun silent = RunMission(false, kSynchWait);
    ASSERT_TRUE(silent.fEnded[0]);
    EXPECT_FALSE(silent.fEnded[1]);
    const int32_t wait = kSynchWait * 1000 / nSessionBattle::kFrameMillis;
    EXPECT_GE(silent.fStartFrame, wait);
    EXPECT_LT(silent.fStartFrame, wait + 40);
    EXPECT_LE(silent.fStartFrame, answered.fStartFrame);
    EXPECT_GE(silent.fStartFrame, answered.fStartFrame - 1);
    // The battle runs on after its start to its end.
    EXPECT_GT(static_cast<int32_t>(silent.fHashes.size()) - silent.fStartFrame, 900);
    ExpectTheFourControls(Joined(silent.fDebriefings[0]));
    ASSERT_FALSE(answered.fDebriefings[0].empty());
    EXPECT_EQ(silent.fDebriefings[0].front(), answered.fDebriefings[0].front());
}

}  // namespace

}  // namespace nInterceptPeersTest
