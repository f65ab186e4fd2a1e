// The mission scripts bound to a session's world: the AI reads the script's relations of
// two teams the team manager holds none of, and the command host answers from the
// world's entities and hands orders to the AI where the ship is driven.
#include "QvTestPaths.h"
#include "ai/admiral/AIAdmiral.h"
#include "ai/manager/AIManager.h"
#include "app/GameEvent.h"
#include "app/GameStateMgr.h"
#include "app/INIMgr.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "entity/teams/TeamMgr.h"
#include "entity/testing/BattleProcessState.h"
#include "missions/GameInfo.h"
#include "missions/MissionScriptMgr.h"
#include "missions/records/MissionSetup.h"
#include "missions/testing/ScriptHostTestSupport.h"
#include "network/VQXPlayer.h"
#include "network/session/SessionAIWorld.h"
#include "network/session/SessionScriptHost.h"
#include "network/session/testing/SessionPeers.h"
#include "shipsys/officers/CommunicationsOfficerSystem.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/set/ShipSystems.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nScriptSessionBindingTest {
namespace {

using nSessionTest::tSessionPeers;

tShipSystems* Systems(tEntityMgr& world, int32_t id)
{
    const tEntityShip* ship = tEntityShip::Of(world.GetShip(id));
    return ship != nullptr ? ship->GetSystems() : nullptr;
}

int32_t ShipOfficerRank(tEntityMgr& world, int32_t id)
{
    tShipSystems* systems = Systems(world, id);
    return systems != nullptr && systems->GetWeaponsOfficer() != nullptr
               ? systems->GetWeaponsOfficer()->GetOfficerRank()
               : -1;
}

std::string ShipHelmName(tEntityMgr& world, int32_t id)
{
    tShipSystems* systems = Systems(world, id);
    const char* name = systems != nullptr && systems->GetHelmOfficer() != nullptr
                           ? systems->GetHelmOfficer()->GetOfficerName().mGetChars()
                           : nullptr;
    return name != nullptr ? name : "";
}

TEST(ScriptSessionBindingTest, TheAIReadsTheScriptsRelationWhereTheTeamsHoldNone)
{
    nPlatform::tTestFolder folder;
    tScriptContext context;
    context.fDataRoot = nScriptHostTest::MakeTree(folder, "tree", {{"accepting.scr", "accepting.scr"}});
    tScriptMgrParts parts;
    parts.fContext = &context;
    tMissionScriptMgr manager(parts);
    tEntityMgr entities;
    tTeamMgr teams(entities);
    const tGameInfo info;
    const tSessionAIWorld world(info, nullptr, &manager);
    nAI::tAIManager ai(entities, teams, &world);
    teams.GetTeam(2);
    teams.GetTeam(5);
    teams.SetRelation(2, 5, 2);
    // The accepting script answers 6 for a team and itself, 0 otherwise.
    const struct {
        int32_t fFrom, fTo;
        int32_t fLoaded, fUnloaded;
    } cases[] = {
        {3, 3, 6, 0},  // no team 3: the script's answer
        {2, 5, 2, 2},  // the team manager's relation
        {7, 5, 0, 0},  // no team 7, the script answers 0
        {2, 2, 1, 1},
    };
    ASSERT_TRUE(manager.LoadScript("accepting.scr"));
    for (const auto& c : cases)
        EXPECT_EQ(ai.Relation(c.fFrom, c.fTo), c.fLoaded) << c.fFrom << " " << c.fTo;
    manager.UnloadScript();
    for (const auto& c : cases)
        EXPECT_EQ(ai.Relation(c.fFrom, c.fTo), c.fUnloaded) << c.fFrom << " " << c.fTo;
}

TEST(ScriptSessionBindingTest, TheCommandHostActsOnTheSessionsWorld)
{
    nEntityTest::ResetBattleProcessState();
    nPlatform::tTestFolder folder;
    tSessionPeers peers(QV_SAMPLE_DATA_DIR, 7);
    ASSERT_TRUE(peers.SetUp()) << peers.Error();
    nSessionTest::tSessionMachine& a = peers.A();
    tScriptContext context;
    context.fDataRoot = nScriptHostTest::MakeTree(folder, "tree", {{"accepting.scr", "accepting.scr"}});
    tScriptMgrParts parts;
    parts.fContext = &context;
    tMissionScriptMgr manager(parts);
    tScriptBattleHost host(manager, *a.fSession, a.World(), &a.fRecord);
    int32_t rests = 0;
    BindScriptsToSession(manager, *a.fSession, a.World(), &host, [&rests] { ++rests; });
    EXPECT_EQ(manager.Parts().fTeams, a.fSession->Teams());
    EXPECT_EQ(manager.Parts().fEntities, &a.World());
    EXPECT_EQ(&manager.CommandHost(), &host);

    for (int32_t frame = 0; frame < 400 && (a.World().GetShip(peers.Ships()[0]) == nullptr ||
                                            a.World().GetShip(peers.Ships()[1]) == nullptr);
         ++frame)
        peers.RunFrame();
    const int32_t own = peers.Ships()[0];
    const int32_t other = peers.Ships()[1];
    ASSERT_NE(a.World().GetShip(own), nullptr);
    ASSERT_NE(a.World().GetShip(other), nullptr);

    // The mission starts on the session's teams; no set-up calculation can run without
    // the mission's units, so nothing waits.
    ASSERT_TRUE(manager.LoadScript("accepting.scr"));
    tMissionSetup setup;
    ASSERT_TRUE(manager.StartWithSetup(setup));
    EXPECT_TRUE(a.fSession->Teams()->IsBattleActive());
    EXPECT_TRUE(manager.SetupCalculationDone());
    EXPECT_EQ(rests, 0);

    tScriptCommandHost& commands = manager.CommandHost();
    EXPECT_TRUE(commands.IsShip(own));
    EXPECT_TRUE(commands.Exists(other));
    EXPECT_FALSE(commands.Exists(-1));
    EXPECT_FALSE(commands.IsShip(16384));
    EXPECT_STREQ(commands.GetClassName(own), "CA-V");
    EXPECT_STREQ(commands.GetClassName(other), "CL-D");
    EXPECT_EQ(commands.GetClassName(-1), nullptr);
    EXPECT_EQ(commands.OwnerOf(own), 1);
    EXPECT_EQ(commands.OwnerOf(other), 2);
    EXPECT_EQ(commands.OwnerOf(-1), -1);
    EXPECT_TRUE(commands.IsDrivenHere(own));
    EXPECT_FALSE(commands.IsDrivenHere(other));
    EXPECT_EQ(commands.Position(own), a.World().GetEntity(own)->GetPosition());
    EXPECT_GT(commands.Radius(own), 0.0f);
    EXPECT_NE(commands.SystemManager(own), nullptr);
    EXPECT_NE(commands.StoresManager(own), nullptr);
    EXPECT_EQ(commands.SystemManager(-1), nullptr);
    std::vector<int32_t> visited;
    commands.ForEachEntity([&visited](int32_t id) { visited.push_back(id); });
    EXPECT_NE(std::find(visited.begin(), visited.end(), own), visited.end());
    EXPECT_NE(std::find(visited.begin(), visited.end(), other), visited.end());
    commands.SetProperty(own, 0x40000000u, true);
    EXPECT_TRUE(a.World().GetEntity(own)->HasPropertyFlag(0x40000000u));
    commands.SetProperty(own, 0x40000000u, false);
    EXPECT_FALSE(a.World().GetEntity(own)->HasPropertyFlag(0x40000000u));

    // The officers by the scripts' numbers: 0 weapons, 4 helm.
    int32_t rank = -1;
    EXPECT_TRUE(commands.SetOfficerRank(own, 0, 3));
    EXPECT_TRUE(commands.GetOfficerRank(own, 0, rank));
    EXPECT_EQ(rank, 3);
    EXPECT_EQ(ShipOfficerRank(a.World(), own), 3);
    EXPECT_TRUE(commands.SetOfficerName(own, 4, "Vale"));
    EXPECT_EQ(ShipHelmName(a.World(), own), "Vale");
    EXPECT_FALSE(commands.GetOfficerRank(own, 7, rank));
    EXPECT_FALSE(commands.GetOfficerRank(-1, 0, rank));
    EXPECT_FALSE(commands.SetOfficerName(-1, 4, "Vale"));

    // A script gives the player a ship; its communications officer takes the messages.
    manager.Parts().fPlayerControlled(-1);
    EXPECT_EQ(a.World().GetPlayerShipID(), -1);
    manager.Parts().fPlayerControlled(own);
    EXPECT_EQ(a.World().GetPlayerShipID(), own);
    tShipSystems* systems = Systems(a.World(), own);
    ASSERT_NE(systems, nullptr);
    ASSERT_NE(systems->GetCommunicationsOfficer(), nullptr);
    const int32_t messages = systems->GetCommunicationsOfficer()->GetMessageCountOfKind(2);
    manager.Parts().fOfficerMessage(2, "Hail\n");
    EXPECT_EQ(systems->GetCommunicationsOfficer()->GetMessageCountOfKind(2), messages + 1);

    // Sounds go to the world's sound manager as nobody's.
    a.fPeer.fSound.fPlayed.clear();
    const int32_t handle = commands.PlaySound(17, -1);
    EXPECT_NE(handle, -1);
    EXPECT_EQ(a.fPeer.fSound.fPlayed, (std::vector<std::pair<int32_t, int32_t>>{{17, -1}}));
    commands.StopSound(handle);
    EXPECT_FALSE(commands.IsSoundPlaying(handle));

    // The player's questions go to the machine's player record.
    a.fRecord.ClearCareerTotals();
    commands.AddCareerTotal(2, 5, 3);
    EXPECT_EQ(a.fRecord.GetCareerTotal(2, 5), 3);
    EXPECT_EQ(commands.GetPlayerTeam(), a.fRecord.GetPlayerTeam());
    EXPECT_EQ(commands.GetRankLevel(), a.fRecord.GetRankLevel());
    EXPECT_EQ(commands.GetEliteRank(), a.fRecord.GetEliteRank());
    EXPECT_EQ(commands.GetDifficultyLevel(), static_cast<int32_t>(a.fRecord.GetDifficultyLevel()));

    EXPECT_EQ(commands.GetGameType(), GameInfo().GetGameType());
    EXPECT_EQ(commands.GetIntSetting("NoSuchSection", "NoSuchKey", 42), 42);
    tINIMgr* settings = GetINIMgr();
    ASSERT_NE(settings, nullptr);
    if (!settings->mIsOpen()) {
        folder.Write("VQX.INI", "[Debug]\r\nPreloadShips=1\r\n");
        ASSERT_NE(settings->mOpen((folder / "VQX.INI").c_str()), nullptr);
        EXPECT_EQ(commands.GetIntSetting("Debug", "PreloadShips", 0), 1);
        settings->mClose();
    }

    // Game events reach the game-state event ring; the mission's end too.
    while (tGameStateMgr::QueuedEventCount() > 0) {
        tGameEvent drained;
        tGameStateMgr::GetNextEvent(drained);
    }
    commands.QueueGameEvent(0x10033u, {4, 5, 6, 7});
    manager.Parts().fGameEvent(519, 8);
    tGameEvent queued;
    ASSERT_TRUE(tGameStateMgr::GetNextEvent(queued));
    EXPECT_EQ(queued.fType, 0x10033u);
    EXPECT_EQ(queued.fKey, 4);
    EXPECT_EQ(queued.fData[0], 5u);
    EXPECT_EQ(queued.fData[2], 7u);
    ASSERT_TRUE(tGameStateMgr::GetNextEvent(queued));
    EXPECT_EQ(queued.fType, 519u);
    EXPECT_EQ(queued.fKey, 8);

    // The script's relation message gives the admiral of the first team its stance
    // towards the second, with which it is at war.
    tTeamMgr& teams = *a.fSession->Teams();
    teams.GetTeam(0);
    teams.GetTeam(1);
    teams.SetRelation(0, 1, 6);
    ASSERT_NE(a.fSession->AI()->GetAdmiralOfTeam(0), nullptr);
    manager.Parts().fTeamAI(0, 1, 2, 0.5f);
    EXPECT_EQ(a.fSession->AI()->GetAdmiralOfTeam(0)->GetStance(1), 2u);

    // An order makes a captain only for the ship this machine drives.
    tScriptOrder order;
    order.fKind = tScriptOrder::tKind::kClearCurrentOrders;
    commands.IssueCommand(other, order);
    EXPECT_EQ(a.fSession->AI()->FindCaptain(other), nullptr);
    commands.IssueCommand(own, order);
    EXPECT_NE(a.fSession->AI()->FindCaptain(own), nullptr);

    UnbindScriptsFromSession(manager);
    EXPECT_NE(&manager.CommandHost(), &host);
    EXPECT_FALSE(manager.CommandHost().IsShip(own));
    EXPECT_EQ(manager.Parts().fTeams, nullptr);
    EXPECT_EQ(manager.Parts().fEntities, nullptr);
    EXPECT_FALSE(manager.Parts().fStartSetupCalculation);
    EXPECT_FALSE(manager.Parts().fOfficerMessage);
}

constexpr int32_t kBroadcastFrames = 80;

// The mission's end, which every machine runs: each sends the last damage totals of the
// ships it drives at once, so that the other machines close the battle on them before
// the debriefing (the periodic health broadcast would come seconds later).
TEST(ScriptSessionBindingTest, TheMissionsEndSendsTheDrivenShipsLastDamageTotals)
{
    nEntityTest::ResetBattleProcessState();
    tSessionPeers peers(QV_SAMPLE_DATA_DIR, 7);
    ASSERT_TRUE(peers.SetUp()) << peers.Error();
    nSessionTest::tSessionMachine& a = peers.A();
    nSessionTest::tSessionMachine& b = peers.B();
    tScriptContext context;
    tScriptMgrParts parts;
    parts.fContext = &context;
    tMissionScriptMgr manager(parts);
    tScriptBattleHost host(manager, *a.fSession, a.World(), &a.fRecord);
    BindScriptsToSession(manager, *a.fSession, a.World(), &host, [] {});
    const int32_t own = peers.Ships()[0];
    for (int32_t frame = 0; frame < 400 && !(a.fSession->IsSimulationRunning() && b.fSession->IsSimulationRunning() &&
                                             Systems(b.World(), own) != nullptr);
         ++frame)
        peers.RunFrame();
    tShipSystems* driven = Systems(a.World(), own);
    tShipSystems* copy = Systems(b.World(), own);
    ASSERT_NE(driven, nullptr);
    ASSERT_NE(copy, nullptr);
    // The battle's first health broadcasts pass; the next are seconds away.
    for (int32_t frame = 0; frame < kBroadcastFrames; ++frame)
        peers.RunFrame();
    // A volley's split, counted where the ship is driven; the copy has not heard of it.
    driven->CountDamage(30, 12);
    const tShipSystems::tDamageTotals struck = driven->GetDamageTotals();
    for (int32_t frame = 0; frame < 10; ++frame)
        peers.RunFrame();
    ASSERT_NE(copy->GetDamageTotals(), struck);

    manager.Parts().fGameEvent(519, 8);
    for (int32_t frame = 0; frame < 10; ++frame)
        peers.RunFrame();
    EXPECT_EQ(copy->GetDamageTotals(), struck);
    UnbindScriptsFromSession(manager);
    for (tGameEvent drained; tGameStateMgr::GetNextEvent(drained);) {}
}

}  // namespace
}  // namespace nScriptSessionBindingTest
