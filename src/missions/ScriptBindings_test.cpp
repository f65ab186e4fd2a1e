/*
 * Checks how the script manager is wired to the code around it. Each test fills a tScriptMgrParts,
 * builds a tMissionScriptMgr from it and looks at the result from outside: through a script
 * module, the player-record seams, the command host, the team host or the entities' events. The
 * parts refer to objects on the test's own stack, so these are declared before the manager that
 * uses them and outlive it.
 */
#include "missions/MissionHandle.h"
#include "missions/MissionScriptModule.h"
#include "missions/NameLists.h"
#include "missions/ProgramScripts.h"
#include "missions/testing/ScriptHostTestSupport.h"
#include "network/VQXPlayer.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(ScriptBindingsTest, AShipListThatCannotBeReadFailsTheLoadAndFreesTheModule)
{
    nPlatform::tTestFolder folder;
    tScriptContext context;
    context.fDataRoot = nScriptHostTest::MakeTree(folder, "tree", {{"accepting.scr", "accepting.scr"}});
    tScriptMgrParts parts;
    parts.fContext = &context;
    // The last test of this file loads the same script with no ship list set, so the missing list
    // is what makes this load fail.
    parts.fShipList = folder / "tree/assets/specs/missing.txt";
    tMissionScriptMgr manager(parts);
    tMissionScriptModule module(manager);
    EXPECT_EQ(module.LoadScript("accepting.scr"), 1);
    EXPECT_FALSE(module.HoldsModule());
    EXPECT_FALSE(module.IsLoaded());
    EXPECT_FALSE(manager.LoadScript("accepting.scr"));
}

TEST(ScriptBindingsTest, ThePlayerRecordsSeamsGoThroughTheManager)
{
    tNameLists lists;
    tScriptMgrParts parts;
    parts.fNames = &lists;
    tScriptContext context;
    parts.fContext = &context;
    tMissionScriptMgr manager(parts);
    tVQXPlayerWorld world;
    BindPlayerRecordSeams(world, manager);
    ASSERT_TRUE(world.fRankOfPrestige);
    ASSERT_TRUE(world.fStreamSchedule);
    for (const int32_t prestige : {0, 500, 100000})
        EXPECT_EQ(world.fRankOfPrestige(2, prestige), lists.GetRankOfPrestige(2, prestige));
    EXPECT_EQ(manager.GetFromSlotTable(-1, 500), 0);
    EXPECT_EQ(manager.GetFromSlotTable(tNameLists::kRaces, 500), 0);
    // 0xFFFFFFFF has the bits of a signed -1, so it is the same out-of-range case as the first
    // lookup above and must give 0 too.
    EXPECT_EQ(world.fRankOfPrestige(0xFFFFFFFFu, 500), 0);
}

TEST(ScriptBindingsTest, TheCommandHostsMapIsTheOneThePartsGive)
{
    tScriptContext context;
    tScriptMgrParts parts;
    parts.fContext = &context;
    tMissionScriptMgr unbound(parts);
    EXPECT_EQ(unbound.CommandHost().Map(), nullptr);
    tMissionMap map(NoMissionMapWorld());
    // The parts take a function that returns the map, not the map itself; the lambda holds a
    // reference, so the map must outlive its use.
    parts.fMap = [&map] { return &map; };
    tMissionScriptMgr manager(parts);
    EXPECT_EQ(manager.CommandHost().Map(), &map);
}

TEST(ScriptBindingsTest, TheTeamHostMarksTeamsAndAnswersFromTheCatalogue)
{
    tScriptContext context;
    nPlatform::tTestFolder folder;
    context.fDataRoot = nScriptHostTest::MakeTree(folder, "tree", {});
    tScriptMgrParts parts;
    parts.fContext = &context;
    tMissionScriptMgr manager(parts);
    tScriptTeamHost& host = manager.TeamHost();
    EXPECT_EQ(host.SelectedDescription(), nullptr);
    EXPECT_EQ(host.LookupClassType(tString("CA-V")), -1);
    host.SetTeamScripted(3, 5);
    EXPECT_TRUE(manager.Team(3).fInUse);
    EXPECT_FALSE(manager.Team(3).fHuman);
    EXPECT_EQ(manager.Team(3).fOwner, 5);
}

}  // namespace

namespace nEntityScriptsBindingTest {

// The entities' events and scripted ships reach the loaded script through the manager.
TEST(ScriptBindingsTest, TheEntitiesEventsAndScriptedShipsReachTheScript)
{
    nPlatform::tTestFolder folder;
    tScriptContext context;
    context.fDataRoot = nScriptHostTest::MakeTree(folder, "tree", {{"accepting.scr", "accepting.scr"}});
    tScriptMgrParts parts;
    parts.fContext = &context;
    tMissionScriptMgr manager(parts);
    nScriptHostTest::tReportedCalls calls;
    manager.SetCalls(&calls);
    ASSERT_TRUE(manager.LoadScript("accepting.scr"));
    tManagerEntityScripts scripts(manager);
    scripts.Notify(3, 1100, 0x40, 1, 2, 3, 4, 5, 0.5f, 0, 0, 0, 0);
    // Compares the text after the last space, which is the last entry. With no space, rfind gives
    // npos, npos + 1 wraps to 0 and the whole text is compared. The 0x40 given to Notify appears
    // as decimal 64.
    EXPECT_EQ(calls.Slots().substr(calls.Slots().rfind(' ') + 1), "6:64");
    scripts.AnnounceShip(3, 7, 1100, -2);
    EXPECT_EQ(calls.Slots().substr(calls.Slots().rfind(' ') + 1), "5");
}

}  // namespace nEntityScriptsBindingTest
