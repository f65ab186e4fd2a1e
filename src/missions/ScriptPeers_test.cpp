// Two loopback machines, A the host and B the guest, each with its own copy of the
// accepting test plug-in in its own tree and its manager bound to its session: script
// events reach the scripts by their type's rule, and a script result that the guest
// forges is dropped on both machines.
#include "QvTestPaths.h"
#include "entity/core/EntityMgr.h"
#include "entity/teams/TeamMgr.h"
#include "entity/testing/BattleProcessState.h"
#include "missions/MissionScriptMgr.h"
#include "missions/ScriptNet.h"
#include "missions/log/MissionLog.h"
#include "missions/testing/ScriptHostTestSupport.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgScript.h"
#include "network/session/testing/SessionPeers.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using nScriptHostTest::tReportedCalls;
using nSessionTest::tSessionMachine;

constexpr int32_t kMaxFrames = 400;

// A machine's manager over its own tree, network control and teams.
struct tScriptMachine {
    tScriptMachine(tSessionMachine& machine, const nPlatform::tTestFolder& folder, const std::string& name)
        : fNet(machine.fNet)
    {
        fContext.fDataRoot = nScriptHostTest::MakeTree(folder, name, {{"accepting.scr", "accepting.scr"}});
        tScriptMgrParts parts;
        parts.fNet = &fNet;
        parts.fContext = &fContext;
        parts.fTeams = machine.fSession->Teams();
        fManager = std::make_unique<tMissionScriptMgr>(parts);
        fManager->SetCalls(&fCalls);
        fManager->RegisterHandlers(machine.fPeer.fHandlers);
    }

    // How often the script was handed an event of the type.
    int32_t EventsOf(int32_t type) const
    {
        const std::string slots = " " + fCalls.Slots() + " ";
        const std::string key = " 6:" + std::to_string(type) + " ";
        int32_t n = 0;
        for (std::size_t at = slots.find(key); at != std::string::npos; at = slots.find(key, at + 1))
            ++n;
        return n;
    }

    tScriptContext fContext;
    tNetControlScriptNet fNet;
    tReportedCalls fCalls;
    std::unique_ptr<tMissionScriptMgr> fManager;
};

struct tPeersFixture : ::testing::Test {
    tPeersFixture()
    {
        nEntityTest::ResetBattleProcessState();
        fPeers = std::make_unique<nSessionTest::tSessionPeers>(QV_SAMPLE_DATA_DIR, 7);
        fA = std::make_unique<tScriptMachine>(fPeers->A(), fFolder, "a");
        fB = std::make_unique<tScriptMachine>(fPeers->B(), fFolder, "b");
        EXPECT_TRUE(fPeers->SetUp()) << fPeers->Error();
        EXPECT_TRUE(fA->fManager->LoadScript("accepting.scr"));
        EXPECT_TRUE(fB->fManager->LoadScript("accepting.scr"));
    }
    ~tPeersFixture() override
    {
        fA.reset();
        fB.reset();
        fPeers.reset();
        tMissionLogPage::ClearLog();
    }

    // Frames until done answers true (at most kMaxFrames); the frames run.
    template <class F>
    int32_t RunUntil(F done)
    {
        int32_t frames = 0;
        while (!done() && frames < kMaxFrames) {
            fPeers->RunFrame();
            ++frames;
        }
        return frames;
    }

    nPlatform::tTestFolder fFolder;
    std::unique_ptr<nSessionTest::tSessionPeers> fPeers;
    std::unique_ptr<tScriptMachine> fA, fB;
};

using ScriptPeersTest = tPeersFixture;

TEST_F(ScriptPeersTest, EventsReachTheScriptsByTheirTypesRule)
{
    // Two copies of one plug-in are two modules.
    EXPECT_NE(fA->fContext.ScriptFolder(), fB->fContext.ScriptFolder());
    fB->fManager->PostScriptEvent(0x100000);
    fB->fManager->PostScriptEvent(0x40);
    fA->fManager->PostScriptEvent(1);
    fB->fManager->PostScriptEvent(32);
    // The last of them reaches both.
    fA->fManager->PostScriptEvent(0x200);
    RunUntil([&] {
        return fA->EventsOf(0x200) == 1 && fB->EventsOf(0x200) == 1 && fA->EventsOf(0x100000) == 1 &&
               fA->EventsOf(0x40) == 1 && fB->EventsOf(0x40) == 1 && fA->EventsOf(1) == 2 && fB->EventsOf(1) == 1;
    });
    // Anything else queued by then has run too.
    for (int32_t i = 0; i < 20; ++i)
        fPeers->RunFrame();
    EXPECT_EQ(fA->EventsOf(0x200), 1);
    EXPECT_EQ(fB->EventsOf(0x200), 1);
    EXPECT_EQ(fA->EventsOf(0x100000), 1);
    EXPECT_EQ(fB->EventsOf(0x100000), 0);
    EXPECT_EQ(fA->EventsOf(0x40), 1);
    EXPECT_EQ(fB->EventsOf(0x40), 1);
    EXPECT_EQ(fA->EventsOf(1), 2);
    EXPECT_EQ(fB->EventsOf(1), 1);
    EXPECT_EQ(fA->EventsOf(32), 0);
    EXPECT_EQ(fB->EventsOf(32), 1);
}

TEST_F(ScriptPeersTest, ARelationTheGuestForgesIsDroppedOnBoth)
{
    tTeamMgr* teamsA = fPeers->A().fSession->Teams();
    tTeamMgr* teamsB = fPeers->B().fSession->Teams();
    constexpr int32_t kForged = 3;
    const uint32_t refusedA = fPeers->A().fSession->Refused();
    const uint32_t refusedB = fPeers->B().fSession->Refused();
    tNetMsg_kSetTeamRelation forged;
    forged.fTeamA = 4;
    forged.fTeamB = 5;
    forged.fRelation = kForged;
    fPeers->B().fNet.QueueMsg(forged, tNetMsgId::kSetTeamRelation, -1, -1.0);
    // The host's own relation follows the forged one and is run by both.
    tNetMsg_kSetTeamRelation real = forged;
    real.fTeamB = 6;
    real.fRelation = 2;
    fPeers->A().fNet.QueueMsg(real, tNetMsgId::kSetTeamRelation, -1, -1.0);
    RunUntil([&] {
        return teamsA->GetRelation(4, 6) == real.fRelation && teamsB->GetRelation(4, 6) == real.fRelation &&
               fPeers->A().fSession->Refused() > refusedA && fPeers->B().fSession->Refused() > refusedB;
    });
    EXPECT_EQ(teamsA->GetRelation(4, 6), real.fRelation);
    EXPECT_EQ(teamsB->GetRelation(4, 6), real.fRelation);
    EXPECT_NE(teamsA->GetRelation(4, 5), kForged);
    EXPECT_NE(teamsB->GetRelation(4, 5), kForged);
    EXPECT_EQ(fPeers->A().fSession->Refused(), refusedA + 1);
    EXPECT_EQ(fPeers->B().fSession->Refused(), refusedB + 1);
}

TEST_F(ScriptPeersTest, UnloadingAModuleRemovesTheBattlesEntities)
{
    tEntityMgr& world = fPeers->A().World();
    RunUntil([&] { return world.FirstEntity() != nullptr; });
    ASSERT_NE(world.FirstEntity(), nullptr);
    // Without a module nothing is removed.
    tScriptMgrParts parts = fA->fManager->Parts();
    parts.fEntities = &world;
    tMissionScriptMgr idle(parts);
    idle.UnloadScript();
    EXPECT_NE(world.FirstEntity(), nullptr);
    fA->fManager->Parts().fEntities = &world;
    fA->fManager->UnloadScript();
    EXPECT_EQ(world.FirstEntity(), nullptr);
    EXPECT_EQ(fA->fManager->Module(), nullptr);
}

}  // namespace
