// Two machines on the loopback connection, A the host and B the guest: A's front end
// sets up a scripted game with two computer teams and starts it; when the map frame
// runs, each machine announces its script teams (only A has any), and both run the
// teams' descriptions in the announced order while their worlds stay equal frame by
// frame.
#include "QvTestPaths.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/testing/BattleProcessState.h"
#include "missions/GameInfo.h"
#include "missions/SetupScript.h"
#include "missions/log/MissionLog.h"
#include "missions/testing/MissionsTestSupport.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgScript.h"
#include "network/session/testing/SessionPeers.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using nMissionsTest::Text;
using nSessionTest::tSessionMachine;

constexpr int32_t kFrames = 240;
constexpr uint16_t kChecksum = 0x2468;

// The session controller's start of the set-up mission, faked: the host sends the
// mission's first frame (a bodiless begin-mission frame), whose run stands for the map's.
class tFakeMissionStart : public nMissionsTest::tFakeCatalogue {
public:
    explicit tFakeMissionStart(tNetControl& net) : fNet(net) {}
    void StartSetupMission(const char* mapName) override
    {
        tFakeCatalogue::StartSetupMission(mapName);
        fNet.QueueMsg(nullptr, nullptr, tNetMsgId::kBeginMission, -1, -1.0);
    }

private:
    tNetControl& fNet;
};

// A machine's game information, announced when the map frame runs, and what its
// dispatch ran of the script teams' messages.
struct tMachineMissions {
    explicit tMachineMissions(tSessionMachine& machine)
    {
        fInfo.SetNet(&machine.fNet);
        fInfo.SetScriptTeamHost(&fHost);
        tNetMsgHandlers& handlers = machine.fPeer.fHandlers;
        handlers.mRegister<tNetMsg_kTeamScriptDescription>(
            tNetMsgId::kTeamScriptDescription, [this](const tNetMsg_Header&, tNetMsg_kTeamScriptDescription& m) {
                fRan.push_back("64 " + std::to_string(m.fTeam) + " " + std::to_string(m.fRace));
            });
        handlers.mRegister<tNetMsg_kShipScriptDescription>(
            tNetMsgId::kShipScriptDescription, [this](const tNetMsg_Header&, tNetMsg_kShipScriptDescription& m) {
                fRan.push_back("65 " + std::to_string(m.fTeam) + " " + Text(m.fClassName) + " " +
                               std::to_string(m.fClassType) + " " + Text(m.fShipName));
            });
        handlers.mRegister<tNetMsg_kTeamReady>(
            tNetMsgId::kTeamReady,
            [this](const tNetMsg_Header&, tNetMsg_kTeamReady& m) { fRan.push_back("66 " + std::to_string(m.fTeam)); });
        handlers.mRegisterBodiless(tNetMsgId::kBeginMission,
                                   [this](const tNetMsg_Header&) { fInfo.AnnounceScriptTeams(); });
        fHost.fLists.BuildRaceShips(ShipSpecManager());
        fHost.fLists.AssignRaceShips();
    }

    tGameInfo fInfo;
    nMissionsTest::tFakeTeamHost fHost;
    std::vector<std::string> fRan;
};

struct tRun {
    std::vector<uint64_t> fHashes;
    int32_t fFramesApart = 0;
    std::array<std::vector<std::string>, 2> fRan;
    int32_t fStarted = -9;
    std::vector<std::string> fCatalogueCalls;
    std::string fFleet;
    std::array<uint32_t, 2> fRefused{};
    bool fRunning = false;
};

tRun RunGame()
{
    nEntityTest::ResetBattleProcessState();
    tRun run;
    // The machines' missions outlive the machines, whose handlers reach them.
    std::unique_ptr<tMachineMissions> a, b;
    nSessionTest::tSessionPeers peers(QV_SAMPLE_DATA_DIR, 7);
    a = std::make_unique<tMachineMissions>(peers.A());
    b = std::make_unique<tMachineMissions>(peers.B());

    // A's front end: the local player with a fleet of two, two computer teams of two
    // ships, the session's mission checksum, and the local game started.
    tFakeMissionStart catalogue(peers.A().fNet);
    catalogue.fChecksum = kChecksum;
    tSetupScript script;
    script.SetPlayer(&peers.A().fRecord);
    script.SetNet(&peers.A().fNet);
    script.SetEntities(&peers.A().World());
    script.SetGameInfo(&a->fInfo);
    script.SetCatalogue(&catalogue);
    script.SetMissionStarter(&catalogue);
    script.ClearTeams();
    script.SetLocalPlayer("Vance", 0, 1);
    script.SetLocalShip("CA-V", 0, nullptr, 0, 0, 0);
    script.SetLocalShip("CL-D", 1, nullptr, 0, 0, 0);
    script.AddComputerTeam(2, 5, 1);
    script.SetTeamShip(2, "CA-V", 0, "Alpha", 100, 21);
    script.SetTeamShip(2, "CL-D", 1, "Beta", 90, 22);
    script.AddComputerTeam(3, 6, 3);
    script.SetTeamShip(3, "CL-D", 0, "Gamma", 90, 31);
    script.SetTeamShip(3, "CA-V", 2, "Delta", 100, 32);
    tNetControl::tSessionParams params;
    params.fScenarioId = kChecksum;
    EXPECT_TRUE(peers.A().fNet.SetSessionParams(params, 6));
    run.fStarted = script.StartLocalGame(nullptr, false, 2);
    run.fCatalogueCalls = catalogue.fCalls;
    run.fFleet = std::string(peers.A().fRecord.GetShipClassName(0)) + " " + peers.A().fRecord.GetShipClassName(1);

    EXPECT_TRUE(peers.SetUp()) << peers.Error();
    for (int32_t frame = 0; frame < kFrames; ++frame) {
        const std::array<uint64_t, 2> hashes = peers.RunFrame();
        run.fHashes.push_back(hashes[0]);
        run.fFramesApart += hashes[0] != hashes[1] ? 1 : 0;
    }
    run.fRan = {a->fRan, b->fRan};
    run.fRefused = {peers.A().fSession->Refused(), peers.B().fSession->Refused()};
    run.fRunning = peers.A().fSession->IsSimulationRunning() && peers.B().fSession->IsSimulationRunning();
    EXPECT_TRUE(a->fInfo.ScriptTeams().empty());
    EXPECT_EQ(a->fHost.fScripted, (std::vector<std::pair<int32_t, int32_t>>{{3, 3}, {2, 1}}));
    EXPECT_TRUE(b->fHost.fScripted.empty());
    tMissionLogPage::ClearLog();
    return run;
}

TEST(SetupGamePeers, BothMachinesRunTheAnnouncedTeamsInOrderAndAgreeFrameByFrame)
{
    const tRun first = RunGame();
    EXPECT_EQ(first.fStarted, 0);
    EXPECT_EQ(first.fCatalogueCalls,
              (std::vector<std::string>{"Checksum " + std::to_string(kChecksum), "Mission skirmish.scr"}));
    EXPECT_EQ(first.fFleet, "CA-V CL-D");
    const std::vector<std::string> shared{"64 3 3", "65 3 CL-D", "65 3 CA-V", "64 2 1", "65 2 CA-V", "65 2 CL-D"};
    // What both ran, class types aside; the ready messages ran on A alone.
    auto plain = [](const std::vector<std::string>& ran, bool readies) {
        std::vector<std::string> out;
        for (const std::string& line : ran) {
            if (line.rfind("66", 0) == 0) {
                if (readies)
                    out.push_back(line);
                continue;
            }
            out.push_back(line.rfind("65", 0) == 0 ? line.substr(0, line.find(' ', 5)) : line);
        }
        return out;
    };
    EXPECT_EQ(plain(first.fRan[1], true), shared);
    EXPECT_EQ(plain(first.fRan[0], false), shared);
    EXPECT_EQ(plain(first.fRan[0], true), (std::vector<std::string>{"64 3 3", "65 3 CL-D", "65 3 CA-V", "66 3",
                                                                    "64 2 1", "65 2 CA-V", "65 2 CL-D", "66 2"}));
    // The ship descriptions carry the class type of the ship table and the ship's name.
    ASSERT_EQ(first.fRan[1].size(), 6u);
    EXPECT_NE(first.fRan[1][1].find("Gamma"), std::string::npos);
    EXPECT_EQ(first.fRan[1][1].find(" -1 "), std::string::npos);
    EXPECT_EQ(first.fRan[0].size(), 8u);
    for (std::size_t i = 0, j = 0; i < first.fRan[0].size(); ++i) {
        if (first.fRan[0][i].rfind("66", 0) != 0) {
            EXPECT_EQ(first.fRan[0][i], first.fRan[1][j++]);
        }
    }
    EXPECT_EQ(first.fFramesApart, 0);
    EXPECT_EQ(first.fRefused, (std::array<uint32_t, 2>{0, 0}));
    EXPECT_TRUE(first.fRunning);
    ASSERT_EQ(first.fHashes.size(), static_cast<std::size_t>(kFrames));

    const tRun second = RunGame();
    EXPECT_EQ(second.fFramesApart, 0);
    EXPECT_EQ(second.fHashes, first.fHashes);
    EXPECT_EQ(second.fRan, first.fRan);
}

}  // namespace
