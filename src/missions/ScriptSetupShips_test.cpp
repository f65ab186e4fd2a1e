/*
 * Checks the set-up phase of a mission, from loading the script to unloading it. A start activates
 * the teams, creates the ship the script queued and steps the AI's calculation until its flag is
 * set or it has nothing left to run; an unload undoes this but keeps the set-up record. The later
 * tests cover how a ship request without a class name gets one from the campaign table. The
 * fixtures gather the manager's parts first, and the manager is built from them on first use.
 */
#include "Meta/MetaDatabase/MetaSpecLoader.h"
#include "Meta/MetaDatabase/testing/SpecTableLines.h"
#include "Meta/Servers/Values/CurrentTime.h"
#include "entity/core/EntityMgr.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/teams/TeamMgr.h"
#include "missions/CampaignShip.h"
#include "missions/GameInfo.h"
#include "missions/MissionScriptMgr.h"
#include "missions/ScriptCallbacks.h"
#include "missions/records/MissionSetup.h"
#include "missions/testing/MissionsTestSupport.h"
#include "missions/testing/ScriptHostTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nScriptSetupShipsTest {
namespace {

using nSpecTableTest::ShipLine;

// The accepting script queues one ship ("Scripted", a CA-V of team 1) when it is set up.
struct tSetupFixture : ::testing::Test {
    void SetUp() override
    {
        fContext.fDataRoot = nScriptHostTest::MakeTree(fFolder, "tree", {{"accepting.scr", "accepting.scr"}});
        // The script asks for a CA-V, so the ship table is given a spec of that name.
        tShipSpecs cruiser = nMissionsTest::Spec(0, 7, "CA-V");
        cruiser.fBPV = 125;
        fShips.AddSpecCopy(cruiser);
        fParts.fContext = &fContext;
        fParts.fShips = &fShips;
        fParts.fTeams = &fTeams;
        fParts.fEntities = &fEntities;
        // Creation is only logged, in the same log as the calculation's calls, so that a test can
        // compare their order.
        fParts.fCreateScriptShip = [this](const tScriptShipEntry& entry) {
            fLog.push_back(std::string("ship ") + (entry.fShipName != nullptr ? entry.fShipName : ""));
        };
    }
    // Built on the first call, so a test has to fill in fParts before it. After fManager.reset()
    // the next call builds a new manager from the parts as they are then.
    tMissionScriptMgr& Manager()
    {
        if (!fManager)
            fManager = std::make_unique<tMissionScriptMgr>(fParts);
        return *fManager;
    }
    bool Start()
    {
        tMissionSetup setup;
        return Manager().StartWithSetup(setup);
    }

    nPlatform::tTestFolder fFolder;
    tScriptContext fContext;
    tShipSpecManager fShips;
    tEntityMgr fEntities;
    tTeamMgr fTeams{fEntities};
    tScriptMgrParts fParts;
    std::vector<std::string> fLog;
    // Declared last and so destroyed first, while the context, teams and entities that its parts
    // point to still exist.
    std::unique_ptr<tMissionScriptMgr> fManager;
};

using ScriptSetupShipsTest = tSetupFixture;

TEST_F(ScriptSetupShipsTest, TheStartActivatesTheTeamsOnceAndTheUnloadResetsAndDeactivatesThem)
{
    ASSERT_TRUE(Manager().LoadScript("accepting.scr"));
    fTeams.GetTeam(3);
    EXPECT_FALSE(fTeams.IsBattleActive());
    ASSERT_TRUE(Start());
    EXPECT_TRUE(fTeams.IsBattleActive());
    // Team 3 was made before the start and is dropped when the teams are activated. FindTeam only
    // looks, while GetTeam makes a missing team, so the checks have to use FindTeam.
    EXPECT_EQ(fTeams.FindTeam(3), nullptr);
    // An active team manager keeps its teams at the next start.
    fTeams.GetTeam(4);
    ASSERT_TRUE(Start());
    EXPECT_NE(fTeams.FindTeam(4), nullptr);
    Manager().UnloadScript();
    EXPECT_FALSE(fTeams.IsBattleActive());
    EXPECT_EQ(fTeams.FindTeam(4), nullptr);
}

TEST_F(ScriptSetupShipsTest, TheSetUpShipsAreCreatedWhileTheAIsCalculationRunsAndWaitForItsEnd)
{
    // A step sets the flag once its number is above fSteps. With 3, steps 1 to 3 leave it and step
    // 4 sets it, so four are logged; with 0, step 1 does. With -1 the flag is set at the start and
    // no step is asked for.
    const struct {
        int32_t fSteps;   // the steps the calculation takes; -1: none can start
        int32_t fEndsAt;  // the step after which nothing runs any more; 0: none
        std::vector<std::string> fLog;
    } cases[] = {
        {-1, 0, {"start", "ship Scripted"}},
        {0, 0, {"start", "ship Scripted", "step 1"}},
        {3, 0, {"start", "ship Scripted", "step 1", "step 2", "step 3", "step 4"}},
        // A calculation that ends without setting the flag ends the wait.
        {5, 2, {"start", "ship Scripted", "step 1", "step 2"}},
    };
    for (const auto& c : cases) {
        fLog.clear();
        // The old manager has to go, or the next call would keep the callbacks of the previous
        // case.
        fManager.reset();
        int32_t steps = 0;
        bool* flag = nullptr;
        fParts.fStartSetupCalculation = [&](bool* done) {
            fLog.push_back("start");
            // The flag belongs to the manager; its address is kept so that a later step can set
            // it.
            flag = done;
            *done = c.fSteps < 0;
        };
        fParts.fStepSetupCalculation = [&] {
            fLog.push_back("step " + std::to_string(++steps));
            if (steps > c.fSteps)
                *flag = true;
            // False says that nothing is running any more. In the case {5, 2} step 2 returns it
            // with the flag still unset, and the wait ends there.
            return steps != c.fEndsAt;
        };
        // The context outlives each manager, so the mark left by the previous case is cleared;
        // otherwise the last check would pass without this start having set it.
        fContext.fShipsLive = false;
        ASSERT_TRUE(Manager().LoadScript("accepting.scr"));
        ASSERT_TRUE(Start());
        EXPECT_EQ(fLog, c.fLog) << c.fSteps;
        EXPECT_TRUE(Manager().SetupCalculationDone());
        EXPECT_TRUE(fContext.fShipsLive);
    }
}

// The queued ship's names are texts of the module; the manager's record and the caller's
// copy of it keep them after the module is gone (a second start begins from the caller's
// copy, as "PlayAgain" does).
TEST_F(ScriptSetupShipsTest, TheSetUpRecordKeepsItsShipNamesAfterTheModuleIsUnloaded)
{
    ASSERT_TRUE(Manager().LoadScript("accepting.scr"));
    // The start also writes to the caller's record, which is why it is checked below beside the
    // manager's own.
    tMissionSetup setup;
    ASSERT_TRUE(Manager().StartWithSetup(setup));
    Manager().UnloadScript();
    for (const tMissionSetup* record :
         {static_cast<const tMissionSetup*>(Manager().GetSetupRecord()), static_cast<const tMissionSetup*>(&setup)}) {
        ASSERT_EQ(record->fPendingShipCount, 1);
        ASSERT_NE(record->fPendingShips[0].fClassName, nullptr);
        ASSERT_NE(record->fPendingShips[0].fShipName, nullptr);
        EXPECT_EQ(std::string(record->fPendingShips[0].fClassName), "CA-V");
        EXPECT_EQ(std::string(record->fPendingShips[0].fShipName), "Scripted");
    }
    // A ship created while the ships are live takes the next entry without counting it:
    // its names are not kept, and the entry holds none after the unload.
    ASSERT_TRUE(Manager().LoadScript("accepting.scr"));
    // This record already lists the ship from the first start. The script queues it again, yet the
    // count checked below is still 1.
    ASSERT_TRUE(Manager().StartWithSetup(setup));
    std::string liveName = "Live";
    tScriptShipRequest live;
    live.fEntry.fClassName = "CA-V";
    live.fEntry.fShipName = liveName.c_str();
    {
        // The callback is static and is given only the request; the guard, while in scope, makes
        // this manager the one it works on.
        tMissionScriptMgr::tCallGuard guard(Manager());
        tMissionScriptMgr::CreateShipCallback(&live);
    }
    // This compares addresses, not texts: the entry borrows the caller's string.
    EXPECT_EQ(Manager().GetSetupRecord()->fPendingShips[1].fShipName, liveName.c_str());
    // The longer text can move the string's storage and leave the entry's pointer dangling, so the
    // unload has to clear that pointer without reading through it.
    liveName.assign(64, 'x');
    Manager().UnloadScript();
    const tMissionSetup& kept = *Manager().GetSetupRecord();
    EXPECT_EQ(kept.fPendingShipCount, 1);
    EXPECT_EQ(kept.fPendingShips[1].fClassName, nullptr);
    EXPECT_EQ(kept.fPendingShips[1].fShipName, nullptr);
    EXPECT_EQ(std::string(kept.fPendingShips[0].fShipName), "Scripted");
}

TEST_F(ScriptSetupShipsTest, UnloadingCancelsTheCalculationAndSetsItsFlag)
{
    bool* flag = nullptr;
    int32_t cancelled = 0;
    // The flag is left unset here, so the start has to call the step, which sets it.
    fParts.fStartSetupCalculation = [&](bool* done) { flag = done; };
    fParts.fCancelSetupCalculation = [&] { ++cancelled; };
    fParts.fStepSetupCalculation = [&] {
        *flag = true;
        return true;
    };
    ASSERT_TRUE(Manager().LoadScript("accepting.scr"));
    ASSERT_TRUE(Start());
    *flag = false;
    // The flag was true after the start and has been cleared by hand, so finding it true again
    // shows that the unload set it.
    Manager().UnloadScript();
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(*flag);
    // Without a module nothing is held: nothing to cancel.
    Manager().UnloadScript();
    EXPECT_EQ(cancelled, 1);
}

TEST(CampaignShipTest, TheRequestsFlagWordGivesTheRolesPastTheSecondImpulse)
{
    // Nine bits from 0x8000 up give one role each. The roles skip 0x8 and 0x80, so all nine
    // together make 0x777. The fifteen bits below, 0x7FFF, give none, and at impulse 2 or 0 even a
    // full word gives 0.
    const struct {
        int32_t fWord;
        int32_t fImpulse;
        uint32_t fMask;
    } cases[] = {
        {0x8000, 3, 0x1},    {0x10000, 3, 0x2},    {0x20000, 3, 0x4},    {0x40000, 3, 0x10},   {0x80000, 3, 0x20},
        {0x100000, 3, 0x40}, {0x200000, 3, 0x100}, {0x400000, 3, 0x200}, {0x800000, 3, 0x400}, {0xFFFFFF, 3, 0x777},
        {0x7FFF, 3, 0},      {0xFFFFFF, 2, 0},     {0xFFFFFF, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nCampaignShip::RoleMask(c.fWord, c.fImpulse), c.fMask) << std::hex << c.fWord << " " << c.fImpulse;
}

TEST(CampaignShipTest, TheMissionTypeDatesTheShips)
{
    tGameInfo game;
    game.SetDifficulty(3);
    const tCurrentTime matched(12, 4, 1000, 2160, 0, 7, 20);
    const tCurrentTime year(game.GetDifficultyYear(), 1, 1, 0, 0, 7, 20);
    const tCurrentTime level(tGameInfo::DifficultyOfLevel(game.GetDifficulty()), 1, 1, 0, 0, 7, 20);
    // If the two dates were equal, the rows of type 5 could not be told from those of types 2, 6
    // and 7.
    ASSERT_NE(year, level);
    const struct {
        int32_t fType;
        bool fDated;
        tCurrentTime fTime;
    } cases[] = {
        {0, true, matched}, {1, true, matched}, {2, true, year}, {6, true, year}, {7, true, year},
        {5, true, level},   {3, false, {}},     {4, false, {}},  {-1, false, {}}, {8, false, {}},
    };
    for (const auto& c : cases) {
        // For the types without a date only the false result is checked, not what is left in this
        // value.
        tCurrentTime out;
        EXPECT_EQ(nCampaignShip::MissionTime(c.fType, game, matched, out), c.fDated) << c.fType;
        if (c.fDated)
            EXPECT_EQ(out, c.fTime) << c.fType;
    }
}

// The campaign table of the manager's loader: a Vehlani heavy cruiser "XC" of 100 points
// and a destroyer "XD" of 60.
struct tCampaignFixture : tSetupFixture {
    void SetUp() override
    {
        // The base set-up comes first: it makes the tree that the ship list is written into, and
        // the parts that are extended here.
        tSetupFixture::SetUp();
        fFolder.Write(
            "tree/Assets/Specs/ShipList.txt",
            nSpecTableTest::Table({ShipLine({}), ShipLine({{2, "DD"}, {3, "XD"}, {4, "DESTROYER"}, {5, "60"}})}));
        fParts.fShipList = fFolder / "tree/Assets/Specs/ShipList.txt";
        // XC goes into the ship table as well, since the callback test reads its class type and
        // points from there. XD stands only in the campaign table.
        tShipSpecs cruiser = nMissionsTest::Spec(0, 7, "XC");
        cruiser.fBPV = 100;
        fShips.AddSpecCopy(cruiser);
        fShips.SetSpecCount(2);
    }
    // Asks for a ship by race, a range of class types and a highest point value. The limits sit in
    // fields whose names do not say so: fWord18 is the lowest class type, fEntry.fClassType the
    // highest and fWord21 the points.
    static tScriptShipRequest Request(int32_t race, int32_t lowest, int32_t highest, int32_t maxBPV)
    {
        tScriptShipRequest request;
        request.fPreloadRace = race;
        request.fWord18 = lowest;
        request.fEntry.fClassType = highest;
        request.fWord21 = maxBPV;
        request.fEntry.fOwner = 1;
        return request;
    }
};

using CampaignShipLoaderTest = tCampaignFixture;

TEST_F(CampaignShipLoaderTest, TheLoaderChoosesTheClassOfARequestByClassType)
{
    EXPECT_EQ(Manager().GetSpecLoader(), nullptr);
    ASSERT_TRUE(Manager().LoadScript("accepting.scr"));
    ASSERT_NE(Manager().GetSpecLoader(), nullptr);
    EXPECT_EQ(Manager().GetSpecLoader()->GetShipSpecs().size(), 2u);
    // In {0, 4, 7, 70} both rows are within the class types, but only XD with 60 points stays
    // under 70. In {0, 7, 7, 80} XC with 100 is over the limit and is still taken, being the only
    // row of type 7.
    const struct {
        tScriptShipRequest fRequest;
        const char* fClass;
    } cases[] = {
        {Request(0, 7, 7, 200), "XC"},
        // Outside the window the nearest value is taken.
        {Request(0, 7, 7, 80), "XC"},
        {Request(0, 4, 7, 70), "XD"},
        {Request(0, 4, 4, 200), "XD"},
        // No new heavy cruisers: the next lower class type is asked.
        {Request(0, 8, 8, 200), "XC"},
        // No rows of the race, class types outside the table.
        {Request(5, 7, 7, 200), ""},
        {Request(0, 7, 25, 200), ""},
        {Request(0, -1, 7, 200), ""},
    };
    // Choosing a class must leave the loader's current time as it was, so it is compared after
    // every request.
    const tCurrentTime before = Manager().GetSpecLoader()->GetCurrentTime();
    for (const auto& c : cases) {
        // A text that is no class shows that a request nothing fits empties the string rather than
        // leaving it alone.
        std::string chosen = "unchanged";
        Manager().MakeCampaignShip(c.fRequest, chosen);
        EXPECT_EQ(chosen, c.fClass) << c.fRequest.fWord18 << " " << c.fRequest.fEntry.fClassType;
        EXPECT_EQ(Manager().GetSpecLoader()->GetCurrentTime(), before);
    }
    // The loader is kept for the next load.
    const tMetaSpecLoader* loader = Manager().GetSpecLoader();
    ASSERT_TRUE(Manager().LoadScript("accepting.scr"));
    EXPECT_EQ(Manager().GetSpecLoader(), loader);
}

TEST_F(CampaignShipLoaderTest, TheCreateShipCallbackTakesTheChosenClassFromTheShipTable)
{
    ASSERT_TRUE(Manager().LoadScript("accepting.scr"));
    tScriptShipRequest request = Request(0, 7, 7, 200);
    request.fEntry.fShipName = "Chosen";
    // The mission has not been started, so the script has queued no ship of its own and the count
    // of 1 below is this request.
    nScriptCallbacks::CreateShip(Manager().CommandHost(), request);
    EXPECT_EQ(request.fResultClassType, 7);
    // The points are those of the chosen spec, not the limit of 200 in the request.
    EXPECT_EQ(request.fEntry.fBPV, 100);
    const tMissionSetup& setup = *Manager().GetSetupRecord();
    ASSERT_EQ(setup.fPendingShipCount, 1);
    EXPECT_STREQ(setup.fPendingShips[0].fClassName, "XC");
    // A request nothing fits gives no class.
    tScriptShipRequest none = Request(5, 7, 7, 200);
    // Besides the -1 in the result, nothing is queued: the count stays at the 1 of the first
    // request.
    nScriptCallbacks::CreateShip(Manager().CommandHost(), none);
    EXPECT_EQ(none.fResultClassType, -1);
    EXPECT_EQ(Manager().GetSetupRecord()->fPendingShipCount, 1);
}

}  // namespace
}  // namespace nScriptSetupShipsTest
