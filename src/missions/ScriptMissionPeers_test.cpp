// The headline: two loopback machines, A the host and B the guest, each with the test
// plug-ins in its own tree. A selects the accepting mission from its catalogue and puts
// its checksum into the session parameters; B selects its own entry by that checksum
// (no name travels); both start it from a set-up record. Once both teams are ready the
// script plays its mission on both machines: its relation (73), messages (68),
// debriefing (70, 71), status (72) and end (79) reach both, both managers hold the same
// state and queue the same end, the worlds agree frame by frame, and a second run in
// the same process gives the same frames. Every result the guest's script sends is
// dropped on both machines.
#include "QvTestPaths.h"
#include "entity/teams/TeamMgr.h"
#include "entity/testing/BattleProcessState.h"
#include "missions/MissionScriptMgr.h"
#include "missions/ScriptNet.h"
#include "missions/log/MissionLog.h"
#include "missions/testing/ScriptHostTestSupport.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgScript.h"
#include "network/msg/NetMsgSession.h"
#include "network/session/testing/SessionPeers.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using nScriptHostTest::tReportedCalls;
using nSessionTest::tSessionMachine;
using nSessionTest::tSessionPeers;

constexpr int32_t kMissionFrames = 600;

struct tMissionMachine {
    tMissionMachine(tSessionMachine& machine, const nPlatform::tTestFolder& folder, const std::string& name)
        : fNet(machine.fNet)
    {
        fContext.fDataRoot = nScriptHostTest::MakeTree(
            folder, name, {{"accepting.scr", "accepting.scr"}, {"refusing.scr", "refusing.scr"}});
        tScriptMgrParts parts;
        parts.fNet = &fNet;
        parts.fContext = &fContext;
        parts.fTeams = machine.fSession->Teams();
        parts.fClock = &machine.fClock;
        parts.fShared = &fShared;
        parts.fTopText = [this](const std::string& text, uint32_t colour) {
            fShown.push_back("top " + text + " " + std::to_string(colour));
        };
        parts.fBottomText = [this](const std::string& text, uint32_t) { fShown.push_back("bottom " + text); };
        parts.fGameEvent = [this](int32_t kind, int32_t seconds) {
            fEnds.push_back(std::to_string(kind) + " " + std::to_string(seconds));
        };
        parts.fSoundCue = [this](int32_t cue) { fEnds.push_back("cue " + std::to_string(cue)); };
        fManager = std::make_unique<tMissionScriptMgr>(parts);
        fManager->SetCalls(&fCalls);
        fManager->RegisterHandlers(machine.fPeer.fHandlers);
    }

    // What both machines must agree on.
    std::string State() const
    {
        std::string state =
            std::to_string(fManager->GetMissionStatus()) + " " + std::to_string(fManager->GetVictoryLevel()) + " " +
            std::to_string(fManager->GetPrestigeGained()) + " " + std::to_string(fManager->GetBonusPrestige()) + " |";
        for (int32_t i = 0; i < fManager->GetDebriefingCount(); ++i)
            state += " " + fManager->GetDebriefingLine(i);
        state += " | drawing " + std::to_string(fManager->GetScriptEntity(3) != nullptr);
        return state;
    }

    tCrtState fCrt;
    tCRandomSequence fShared{11, 0, &fCrt};
    tScriptContext fContext;
    tNetControlScriptNet fNet;
    tReportedCalls fCalls;
    std::vector<std::string> fShown;
    std::vector<std::string> fEnds;
    std::unique_ptr<tMissionScriptMgr> fManager;
};

struct tMissionRun {
    std::vector<uint64_t> fHashes;
    int32_t fFramesApart = 0;
    std::array<std::string, 2> fStates;
    std::array<std::vector<std::string>, 2> fShown;
    std::array<std::vector<std::string>, 2> fEnds;
    std::array<int32_t, 2> fRelations{};
    std::array<uint32_t, 2> fRefused{};
    std::string fSelected;
    std::array<std::string, 2> fSlots;
};

// Both machines' player lists: A plays team 0, B team 1 (what the lobby's team messages
// leave in them).
void SetTeams(tSessionPeers& peers)
{
    for (tSessionMachine* machine : {&peers.A(), &peers.B()}) {
        machine->fNet.SetPlayerTeam(peers.A().fNet.GetLocalPlayerId(), 0);
        machine->fNet.SetPlayerTeam(peers.B().fNet.GetLocalPlayerId(), 1);
    }
}

tMissionRun RunMission()
{
    nEntityTest::ResetBattleProcessState();
    tMissionRun run;
    nPlatform::tTestFolder folder;
    tSessionPeers peers(QV_SAMPLE_DATA_DIR, 7);
    tMissionMachine a(peers.A(), folder, "a");
    tMissionMachine b(peers.B(), folder, "b");
    EXPECT_TRUE(peers.SetUp()) << peers.Error();
    SetTeams(peers);

    // A chooses; B finds its own entry by the checksum of the session parameters.
    tMissionCatalogue& catalogue = a.fManager->Catalogue();
    catalogue.RefreshCatalogue();
    EXPECT_EQ(catalogue.Count(), 1);
    const std::string* chosen = catalogue.SelectByChecksum(tMissionCatalogue::NameChecksum("accepting.scr"));
    EXPECT_NE(chosen, nullptr);
    tNetControl::tSessionParams params;
    params.fScenarioId = tMissionCatalogue::NameChecksum("accepting.scr");
    EXPECT_TRUE(peers.A().fNet.SetSessionParams(params, 6));
    // The guest's transport describes the host's session: its parameters as the host
    // set them.
    tNetControl::tSessionParams hosted;
    EXPECT_TRUE(peers.A().fNet.GetCurrentSessionParams(hosted));
    EXPECT_TRUE(peers.B().fNet.SetSessionParams(hosted, 6));
    tNetControl::tSessionParams seen;
    EXPECT_TRUE(peers.B().fNet.GetCurrentSessionParams(seen));
    b.fManager->Catalogue().RefreshCatalogue();
    const std::string* found = b.fManager->Catalogue().SelectByChecksum(seen.fScenarioId);
    run.fSelected = found != nullptr ? *found : "";

    for (tMissionMachine* machine : {&a, &b}) {
        EXPECT_TRUE(machine->fManager->LoadScript(machine == &a ? *chosen : run.fSelected));
        tMissionSetup setup;
        EXPECT_TRUE(machine->fManager->StartWithSetup(setup));
        machine->fManager->SetTeamHuman(0, 1);
        machine->fManager->SetTeamHuman(1, 2);
    }
    // Each machine reports its team ready to the host.
    for (auto [machine, team] : {std::pair{&peers.A(), 0}, std::pair{&peers.B(), 1}}) {
        tNetMsg_kTeamReady ready;
        ready.fTeam = team;
        machine->fNet.QueueMsgToPlayer(machine->fNet.GetHostPlayerId(), ready, tNetMsgId::kTeamReady, -1, -1.0);
    }
    for (int32_t frame = 0; frame < kMissionFrames; ++frame) {
        const std::array<uint64_t, 2> hashes = peers.RunFrame();
        a.fManager->UpdateTimers();
        b.fManager->UpdateTimers();
        run.fHashes.push_back(hashes[0]);
        run.fFramesApart += hashes[0] != hashes[1] ? 1 : 0;
    }
    run.fStates = {a.State(), b.State()};
    run.fShown = {a.fShown, b.fShown};
    run.fEnds = {a.fEnds, b.fEnds};
    run.fRelations = {peers.A().fSession->Teams()->GetRelation(3, 4), peers.B().fSession->Teams()->GetRelation(3, 4)};
    run.fRefused = {peers.A().fSession->Refused(), peers.B().fSession->Refused()};
    run.fSlots = {a.fCalls.Slots(), b.fCalls.Slots()};
    a.fManager->UnloadScript();
    b.fManager->UnloadScript();
    tMissionLogPage::ClearLog();
    return run;
}

TEST(ScriptMissionPeers, BothMachinesPlayTheMissionAlikeAndOnlyTheHostsResultsCount)
{
    const tMissionRun first = RunMission();
    EXPECT_EQ(first.fSelected, "accepting.scr");
    EXPECT_EQ(first.fSlots[0], first.fSlots[1]);
    EXPECT_NE(first.fSlots[0].find(" 1 "), std::string::npos) << first.fSlots[0];
    EXPECT_NE(first.fSlots[0].find(" 2"), std::string::npos) << first.fSlots[0];
    EXPECT_EQ(first.fRelations, (std::array<int32_t, 2>{2, 2}));
    EXPECT_EQ(first.fStates[0], first.fStates[1]);
    EXPECT_NE(first.fStates[0].find("1 3 "), std::string::npos) << first.fStates[0];
    // The debriefing's lines: the splitter's leading empty piece, then the two words.
    EXPECT_NE(first.fStates[0].find("|  Well done |"), std::string::npos) << first.fStates[0];
    EXPECT_EQ(first.fEnds[0], (std::vector<std::string>{"518 4", "cue 27"}));
    EXPECT_EQ(first.fEnds[1], first.fEnds[0]);
    // Each machine was shown its team's message in its three pieces, the last a second
    // later than the status.
    for (const auto& shown : first.fShown) {
        ASSERT_EQ(shown.size(), 4u);
        EXPECT_EQ(shown[0], "bottom ");
        EXPECT_EQ(shown[1].rfind("bottom Begin ", 0), 0u);
        EXPECT_EQ(shown[2], "top MissionComplete " + std::to_string(0xFF00FF00u));
        EXPECT_EQ(shown[3], "bottom Go");
    }
    EXPECT_EQ(first.fShown[0], first.fShown[1]);
    // The guest's copies of the results were refused on both machines.
    EXPECT_GT(first.fRefused[0], 0u);
    EXPECT_GT(first.fRefused[1], 0u);
    EXPECT_EQ(first.fFramesApart, 0);

    const tMissionRun second = RunMission();
    EXPECT_EQ(second.fFramesApart, 0);
    EXPECT_EQ(second.fHashes, first.fHashes);
    EXPECT_EQ(second.fStates, first.fStates);
}

}  // namespace
