/*
 * Tests the loading, cycling, unloading and briefing text of script modules, and how the manager
 * holds back script calls during film playback. Each fixture test first builds a folder tree of
 * plug-ins with SetUpTree, then loads them through a tMissionScriptModule of its own or through
 * the manager. The plug-ins report the calls they get to fCalls, whose Slots string shows which
 * slots were called and in what order. Plain tests cover the briefing split, which needs no
 * module.
 */
#include "missions/MissionScriptModule.h"

#include "missions/ScriptContext.h"
#include "missions/testing/ScriptHostTestSupport.h"
#include "network/msg/NetMsgScript.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nScriptHostTest::MakeTree;
using nScriptHostTest::tFilmState;
using nScriptHostTest::tReportedCalls;

// Whether the process maps a file of that path.
bool Mapped(const std::string& path)
{
    // Linux lists the files mapped into a process here, so a path drops out of the text once its
    // library is really unloaded. The match is on any part of the text, so full paths are passed.
    return nPlatform::ReadFileText("/proc/self/maps").find(path) != std::string::npos;
}

struct tHostFixture : ::testing::Test {
    // Has to come first in a test, as fManager is null until then. In each pair the first name is
    // the plug-in to take and the second the name it gets in the scripts folder.
    void SetUpTree(const std::vector<std::pair<std::string, std::string>>& modules)
    {
        fContext.fDataRoot = MakeTree(fFolder, "tree", modules);
        fParts.fContext = &fContext;
        fParts.fFilm = &fFilm;
        fManager = std::make_unique<tMissionScriptMgr>(fParts);
        fManager->SetCalls(&fCalls);
    }
    std::string ScriptPath(const std::string& name) const { return fContext.ScriptFolder() + name; }

    nPlatform::tTestFolder fFolder;
    tScriptContext fContext;
    tFilmState fFilm;
    tScriptMgrParts fParts;
    tReportedCalls fCalls;
    // Declared last, so it is destroyed first, while the context, film and call recorder it was
    // given pointers to still exist.
    std::unique_ptr<tMissionScriptMgr> fManager;
};

using MissionScriptModuleTest = tHostFixture;

TEST_F(MissionScriptModuleTest, LoadResultsOfTheFourPlugInsAndOfNamesOutsideTheFolder)
{
    SetUpTree({{"accepting.scr", "accepting.scr"},
               {"refusing.scr", "refusing.scr"},
               {"noentry.scr", "noentry.scr"},
               {"broken.scr", "broken.scr"}});
    // The path with "../" leads to a plug-in that does load, yet gives 1, because a slash in the
    // name is refused before any file is opened. The last three fail the same name check: no
    // ".scr" ending, an empty name, and an ending with nothing before it.
    const struct {
        const char* fName;
        int32_t fResult;
    } cases[] = {
        {"accepting.scr", 0}, {"refusing.scr", 3},
        {"noentry.scr", 2},   {"broken.scr", 1},
        {"missing.scr", 1},   {"../tree/assets/scripts/accepting.scr", 1},
        {"accepting", 1},     {"", 1},
        {".scr", 1},
    };
    for (const auto& c : cases) {
        // A new module for each case, so no result depends on what the case before left open.
        tMissionScriptModule module(*fManager);
        EXPECT_EQ(module.LoadScript(c.fName), c.fResult) << c.fName;
        EXPECT_EQ(module.IsLoaded(), c.fResult == 0) << c.fName;
    }
    EXPECT_TRUE(fManager->LoadScript("accepting.scr"));
    EXPECT_FALSE(fManager->LoadScript("refusing.scr"));
    // The manager keeps no module after a refused load, whereas a tMissionScriptModule used alone
    // still holds the library.
    EXPECT_EQ(fManager->Module(), nullptr);
}

TEST_F(MissionScriptModuleTest, TheRefusedLibraryIsFreedByTheNextLoad)
{
    SetUpTree({{"refusing.scr", "refusing.scr"}, {"accepting.scr", "accepting.scr"}});
    tMissionScriptModule module(*fManager);
    EXPECT_EQ(module.LoadScript("refusing.scr"), 3);
    EXPECT_TRUE(module.HoldsModule());
    // A refusal leaves the file mapped; it is the Unload at the start of the next LoadScript that
    // lets it go.
    EXPECT_TRUE(Mapped(ScriptPath("refusing.scr")));
    // The refused script was handed its callbacks and initialised before it refused.
    EXPECT_EQ(fCalls.Slots(), "14 13 15 17 16 0 10 11:22.0");
    EXPECT_EQ(module.LoadScript("accepting.scr"), 0);
    EXPECT_FALSE(Mapped(ScriptPath("refusing.scr")));
    EXPECT_TRUE(Mapped(ScriptPath("accepting.scr")));
}

TEST_F(MissionScriptModuleTest, CallbacksComeInTheirOrderThenTheSlotsOfTheLoad)
{
    SetUpTree({{"accepting.scr", "accepting.scr"}});
    tMissionScriptModule module(*fManager);
    ASSERT_EQ(module.LoadScript("accepting.scr"), 0);
    // In the order LoadScript makes its calls: 14, 13, 15, 17 and 16 are the create-ship, command,
    // message, query and random callbacks, 0 is Initialize, 10 the description and 11 the version
    // question with the version it was asked.
    EXPECT_EQ(fCalls.Slots(), "14 13 15 17 16 0 10 11:22.0");
    tMissionDescription description;
    ASSERT_TRUE(module.GetDescription(description));
    EXPECT_EQ(description.fFileName, "accepting.scr");
    EXPECT_EQ(description.fTitle, "Test Mission");
    EXPECT_EQ(description.GetTeamCount(), 3);
    ASSERT_EQ(description.fMaps.size(), 2u);
    EXPECT_EQ(description.fMaps[1].fObjects.size(), 2u);
    EXPECT_EQ(module.GetFileCRC(), ScriptFileCRC(ScriptPath("accepting.scr")));
    EXPECT_NE(module.GetFileCRC(), 0u);
}

TEST_F(MissionScriptModuleTest, TheFileChecksumIsTheTableValue)
{
    SetUpTree({});
    fFolder.Write("check.txt", "123456789");
    // This is the check value of CRC-32 with unreflected bits, a start of all ones and no final
    // XOR. The common reflected form with a final XOR would give 0xCBF43926 for the same nine
    // digits.
    EXPECT_EQ(ScriptFileCRC(fFolder / "check.txt"), 0x0376E6E7u);
    EXPECT_EQ(ScriptFileCRC(fFolder / "none.txt"), 0u);
}

TEST_F(MissionScriptModuleTest, NextInCycleVisitsEveryModuleInNameOrderAndStartsAgain)
{
    // "c.SCR" shows that the ending matches in either case, and "notes.txt" that other files are
    // left out of the cycle.
    SetUpTree({{"accepting.scr", "b.scr"},
               {"accepting.scr", "A.scr"},
               {"refusing.scr", "c.SCR"},
               {"broken.scr", "notes.txt"}});
    std::vector<std::string> visited;
    std::vector<int32_t> results;
    for (int32_t i = 0; i < 4; ++i) {
        // The module is new on each pass, so the place in the cycle can only come from the
        // context's cursor. The third pass is refused with 3, yet the fourth goes on to A.scr,
        // since the cursor moves before the module is opened.
        tMissionScriptModule module(*fManager);
        results.push_back(module.LoadScript(tMissionScriptModule::kNextInCycle));
        visited.push_back(module.FileName());
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"A.scr", "b.scr", "c.SCR", "A.scr"}));
    EXPECT_EQ(results, (std::vector<int32_t>{0, 0, 3, 0}));
}

TEST_F(MissionScriptModuleTest, NextInCycleOverAnEmptyFolderFindsNothing)
{
    SetUpTree({});
    tMissionScriptModule module(*fManager);
    // The empty name ends the load before any library is opened, so there is nothing to hold.
    EXPECT_EQ(module.LoadScript(tMissionScriptModule::kNextInCycle), 1);
    EXPECT_FALSE(module.HoldsModule());
}

TEST_F(MissionScriptModuleTest, UnloadingTwiceOnlyClearsTheFlags)
{
    SetUpTree({{"accepting.scr", "accepting.scr"}});
    tMissionScriptModule module(*fManager);
    ASSERT_EQ(module.LoadScript("accepting.scr"), 0);
    module.BeginMission();
    EXPECT_TRUE(module.IsBegun());
    const uint32_t crc = module.GetFileCRC();
    module.Unload();
    EXPECT_FALSE(module.HoldsModule());
    EXPECT_FALSE(module.IsLoaded());
    EXPECT_FALSE(module.IsBegun());
    module.Unload();
    EXPECT_FALSE(module.IsLoaded());
    // Checksum, name and description outlive the unload. Description() shows the kept copy, while
    // GetDescription would return false here because it tests the loaded flag.
    EXPECT_EQ(module.GetFileCRC(), crc);
    EXPECT_EQ(module.FileName(), "accepting.scr");
    EXPECT_EQ(module.Description().fTitle, "Test Mission");
}

TEST_F(MissionScriptModuleTest, DrawingsOutsideTheTableAreNull)
{
    SetUpTree({});
    // With 128 entries the valid indexes run from 0 to 127, so these are the nearest misses on
    // either side.
    EXPECT_EQ(fManager->GetScriptEntity(-1), nullptr);
    EXPECT_EQ(fManager->GetScriptEntity(128), nullptr);
    EXPECT_EQ(tMissionScriptMgr::GetScriptEntityCount(), 128);
}

TEST(MissionScriptBriefingTest, TheTwoPartsOfABriefing)
{
    // "><b" stays whole because the search for "<" begins after the first character of text, and
    // ">a<" has a valid but empty second part. Only the first "<" splits, so "x<y<z" after the ">"
    // leaves "y<z".
    const struct {
        const char* fText;
        const char* fFirst;
        const char* fSecond;
    } cases[] = {
        {">a<b", "a", "b"},          {">ab", ">ab", ">ab"}, {"><b", "><b", "><b"}, {">a<", "a", ""},
        {"plain", "plain", "plain"}, {">", ">", ">"},       {"", "", ""},          {">x<y<z", "x", "y<z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tMissionScriptModule::BriefingPart(c.fText, true), c.fFirst) << c.fText;
        EXPECT_EQ(tMissionScriptModule::BriefingPart(c.fText, false), c.fSecond) << c.fText;
    }
}

TEST_F(MissionScriptModuleTest, TheBriefingOfTheReadersTeamAndRace)
{
    SetUpTree({{"accepting.scr", "accepting.scr"}});
    int32_t race = 4;
    // Captures race by reference, so changing the variable below changes what the next GetBriefing
    // asks for.
    fManager->Parts().fBriefingReader = [&race](int32_t& team, int32_t& r) {
        team = 1;
        r = race;
        return true;
    };
    ASSERT_TRUE(fManager->LoadScript("accepting.scr"));
    EXPECT_EQ(*fManager->GetBriefing(true), "Brief 1/4");
    EXPECT_EQ(*fManager->GetBriefing(false), "More");
    // One past the last race, 9, so the fixed text comes back instead of a read beyond the
    // briefings.
    race = 10;
    EXPECT_EQ(*fManager->GetBriefing(true), tMissionScriptModule::kNoBriefing);
}

TEST_F(MissionScriptModuleTest, DuringPlaybackTheScriptIsNotCalled)
{
    SetUpTree({{"accepting.scr", "accepting.scr"}});
    ASSERT_TRUE(fManager->LoadScript("accepting.scr"));
    // Loading has already reported its own calls, so playback is judged by the count not growing
    // from here.
    const std::size_t before = fCalls.fReports.size();
    fFilm.fState = tNetFilm::kPlaying;
    tShipSystemsInfo event;
    event.fKind = 0x40;
    tShipDescription ship;
    // Every class is worth 10, so the strength of team 0 tells whether a ship description was
    // taken in: 0 during playback, 10 after the one delivered outside it.
    fManager->Parts().fClassBPV = [](const std::string&) { return 10; };
    EXPECT_FALSE(fManager->NotifyAIShipCreated(1, 1, 5, 0));
    fManager->DeliverEvent(event);
    EXPECT_EQ(fManager->GetTeamRelation(1, 1), 0);
    fManager->DeliverTeamDescription(tTeamDescription());
    fManager->DeliverShipDescription(ship);
    EXPECT_EQ(fCalls.fReports.size(), before);
    EXPECT_EQ(fManager->Team(0).fStrength, 0);
    // Out of playback each of them reaches the script.
    fFilm.fState = tNetFilm::kIdle;
    EXPECT_TRUE(fManager->NotifyAIShipCreated(1, 1, 5, 0));
    fManager->DeliverEvent(event);
    EXPECT_EQ(fManager->GetTeamRelation(1, 1), 6);
    fManager->DeliverTeamDescription(tTeamDescription());
    fManager->DeliverShipDescription(ship);
    // After the eight load entries come one for each call made outside playback: ship created,
    // event, team relation, team description and ship description. The event shows as 6:64 because
    // its kind is 0x40.
    EXPECT_EQ(fCalls.Slots(), "14 13 15 17 16 0 10 11:22.0 5 6:64 12 18 19");
    EXPECT_EQ(fManager->Team(0).fStrength, 10);
}

}  // namespace
