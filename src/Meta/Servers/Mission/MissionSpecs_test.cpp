// The plug-ins the controller takes: real modules built from one source, copied into
// the scripts folder under the names of each case; only those that answer the host's
// version with kind 0 or 1 and whose file names the campaign lists (exactly), in name
// order, each with its file name and the file's checksum.
#include "Meta/Servers/Mission/MissionMatcherCtlrS.h"
#include "Meta/Servers/Mission/testing/MissionMatcherTest.h"
#include "QvTestPaths.h"
#include "common/DataStore/CRC32.h"
#include "missions/records/ScriptApi.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace nMissionTest {
namespace {

// Runs a real controller over script modules copied into a scripts folder and compares the
// missions it takes with the files on disk. Put places the modules first, then Loaded writes the
// scripts path, selects the profile, starts a new controller with the campaign's list and returns
// file names with checksums in the controller's own order. The controller stays in the fixture, so
// a test can go on to examine its descriptions. Each further call of Loaded replaces it, which
// ends references into the earlier one.
class tMissionSpecsTest : public tMissionMatcherTest {
protected:
    // The scripts folder's file name as a copy of the module.
    void Put(const std::string& name, const char* module)
    {
        // An existing folder is no error here, so a test may put several modules one after
        // another.
        std::filesystem::create_directories(std::filesystem::path(fFolder.Path()) / "scripts");
        // copy_file throws if the target exists, so a name can be put just once until the folder
        // is emptied.
        std::filesystem::copy_file(module, std::filesystem::path(fFolder.Path()) / "scripts" / name);
    }
    // A controller started over the campaign's list with the scripts path.
    std::vector<std::pair<std::string, uint32_t>> Loaded(const std::string& path,
                                                         const std::vector<std::string>& listed)
    {
        // The path goes into the file as it stands, between quotes. The profile has to be selected
        // before the controller is made, so that the controller meets this path and not that of an
        // earlier call.
        WriteAndSelect("Assets.gf", "Assets", "[Paths]\r\nScripts = \"" + path + "\"\r\n");
        fController = std::make_unique<tMissionMatcherCtlrS>();
        tCampaignInfo info;
        info.GetMissionList() = listed;
        fController->SetCampaignInfo(info);
        fController->Init(2, nullptr);
        // Nothing is sorted here, so comparing the result with a list also checks the controller's
        // order.
        std::vector<std::pair<std::string, uint32_t>> loaded;
        for (const tMissionMatcherCtlrS::tLoadedMission& mission : fController->GetMissions())
            loaded.emplace_back(mission.fDescription.fFileName, mission.fChecksum);
        return loaded;
    }
    // Reads the copy in the scripts folder, so the file must have been put there before.
    uint32_t Checksum(const std::string& name) const
    {
        return tCRC32().FileCRC((std::filesystem::path(fFolder.Path()) / "scripts" / name).string(), 0xFFFFFFFFu);
    }

    // Owns the missions whose addresses the tests compare, so it has to outlive the profiles
    // resolved against it.
    std::unique_ptr<tMissionMatcherCtlrS> fController;
};

TEST_F(tMissionSpecsTest, TwoAcceptedScriptsAreCopiedInNameOrderWithTheirFileNamesAndChecksums)
{
    // Alpha goes into b.scr and Beta into a.scr, so the order by file name differs from the order
    // of copying, of the campaign's list and of the titles.
    Put("b.scr", QV_MM_SCRIPT_ALPHA);
    Put("a.scr", QV_MM_SCRIPT_BETA);
    // The test script names its file "inside the module", so these names can match only if the
    // controller puts in the real file name.
    const std::vector<std::pair<std::string, uint32_t>> expected = {{"a.scr", Checksum("a.scr")},
                                                                    {"b.scr", Checksum("b.scr")}};
    EXPECT_EQ(Loaded("scripts\\", {"b.scr", "a.scr"}), expected);
    // With equal checksums a mix-up between the two files would go unnoticed.
    EXPECT_NE(expected[0].second, expected[1].second);
    const std::deque<tMissionMatcherCtlrS::tLoadedMission>& missions = fController->GetMissions();
    EXPECT_EQ(missions[0].fDescription.fTitle, "Met_Beta");
    EXPECT_EQ(missions[1].fDescription.fTitle, "Met_Alpha");
    // The copy owns its teams.
    ASSERT_EQ(missions[1].fDescription.GetTeamCount(), 1);
    EXPECT_EQ(missions[1].fDescription.GetTeam(0)->fName, "Met_Alpha Team");

    std::vector<tMissionProfile::tMissionInfo> infos;
    fController->GetMissionInfos(infos);
    ASSERT_EQ(infos.size(), 2U);
    EXPECT_EQ(infos[0].fName, "Met_Beta");
    EXPECT_EQ(infos[1].fSpecificationValue, 22.0f);

    // Profiles find their description by the mission's name: Alpha, Beta, Alpha lead to entries 1,
    // 0, 1. The first and third share one description, and the pointers lead into the controller's
    // own list, not to copies.
    tPreparedMissions prepared;
    for (const char* name : {"Met_Alpha", "Met_Beta", "Met_Alpha"})
        prepared.GetMissionProfiles().emplace_back().fInfo.fName = name;
    fController->ResolveMissionSpecs(prepared);
    EXPECT_EQ(prepared.GetMissionProfiles()[0].fInfo.GetSpecification(), &missions[1].fDescription);
    EXPECT_EQ(prepared.GetMissionProfiles()[1].fInfo.GetSpecification(), &missions[0].fDescription);
    EXPECT_EQ(prepared.GetMissionProfiles()[2].fInfo.GetSpecification(), &missions[1].fDescription);
}

// The sample tree's first Vehlani campaign mission is a campaign mission the servers
// take: its primary team is the Vehlani player's.
TEST_F(tMissionSpecsTest, TheSampleErrandIsTakenWhenTheCampaignListsIt)
{
    Put("Vhl_1Errand.scr", QV_SAMPLE_ERRAND_SCRIPT);
    const std::vector<std::pair<std::string, uint32_t>> expected = {{"Vhl_1Errand.scr", Checksum("Vhl_1Errand.scr")}};
    EXPECT_EQ(Loaded("scripts/", {"Vhl_1Errand.scr"}), expected);
    ASSERT_EQ(fController->GetMissions().size(), 1U);
    const tMissionDescription& description = fController->GetMissions()[0].fDescription;
    EXPECT_EQ(description.fTitle, "Errand");
    EXPECT_EQ(description.fMissionType, 0);
    // Bit n of the mask stands for race n, so 0x1 admits race 0 alone.
    EXPECT_EQ(description.fRaceMask, 0x1U);
    ASSERT_EQ(description.GetTeamCount(), 2);
    EXPECT_EQ(nScriptApi::Kind(*description.GetTeam(0)), 2);
    EXPECT_EQ(nScriptApi::RaceMask(*description.GetTeam(0)), 0x1U);
    EXPECT_EQ(nScriptApi::PresenceChance(*description.GetTeam(0)), 1.0f);
}

// The sample tree's campaign missions as the servers load them: every module the list
// names (the four empires' errands and pickets and the online campaign's clash), each
// with its checksum; each of the four empires finds a mission whose primary team it may
// play, and the clash has two human primary teams.
TEST_F(tMissionSpecsTest, TheSampleCampaignMissionsAreTakenWithAPrimaryTeamForEachEmpire)
{
    const std::vector<std::string> modules = {"Drk_1Errand.scr", "Drk_2Picket.scr", "Gen_BorderClash.scr",
                                              "Pdx_1Errand.scr", "Pdx_2Picket.scr", "Svr_1Errand.scr",
                                              "Svr_2Picket.scr", "Vhl_1Errand.scr", "Vhl_2Picket.scr"};
    std::vector<std::pair<std::string, uint32_t>> expected;
    for (const std::string& module : modules) {
        // The temporary path lives until the call ends, so the pointer from c_str stays valid
        // while Put copies the file.
        Put(module, (std::filesystem::path(QV_SAMPLE_SCRIPTS_DIR) / module).c_str());
        expected.emplace_back(module, Checksum(module));
    }
    // The list is handed over backwards, so the expected order can come only from the file names.
    std::vector<std::string> listed(modules.rbegin(), modules.rend());
    EXPECT_EQ(Loaded("scripts/", listed), expected);
    std::set<uint32_t> checksums;
    for (const auto& [name, checksum] : expected)
        checksums.insert(checksum);
    EXPECT_EQ(checksums.size(), modules.size());
    // Counts teams, not missions: a team adds 1 if it is of kind 2 and its mask has the race's
    // bit, for race 2 the bit 0x4.
    for (int32_t race = 0; race < 4; ++race) {
        int32_t playable = 0;
        for (const tMissionMatcherCtlrS::tLoadedMission& mission : fController->GetMissions())
            for (int32_t k = 0; k < mission.fDescription.GetTeamCount(); ++k) {
                const tTeamSpec& team = *mission.fDescription.GetTeam(k);
                playable += nScriptApi::Kind(team) == 2 && (nScriptApi::RaceMask(team) & (1u << race)) != 0;
            }
        EXPECT_GE(playable, 2) << race;
    }
    const auto clash = std::find_if(fController->GetMissions().begin(), fController->GetMissions().end(),
                                    [](const auto& m) { return m.fDescription.fFileName == "Gen_BorderClash.scr"; });
    // Must stop the test here, since the iterator is dereferenced below.
    ASSERT_NE(clash, fController->GetMissions().end());
    int32_t humanPrimaries = 0;
    for (int32_t k = 0; k < clash->fDescription.GetTeamCount(); ++k) {
        const tTeamSpec& team = *clash->fDescription.GetTeam(k);
        // A primary team counts as human when its chance of a computer player is exactly zero.
        humanPrimaries += nScriptApi::Kind(team) == 2 && nScriptApi::AIChance(team) == 0.0f;
    }
    EXPECT_EQ(humanPrimaries, 2);
    EXPECT_EQ(clash->fDescription.fTitle, "Border Clash");
}

TEST_F(tMissionSpecsTest, RefusedScriptsAreLeftWithoutAMessage)
{
    // A null fModule means that no module is copied; the case's name then decides between a text
    // file and a folder.
    struct tCase {
        const char* fName;
        const char* fFile;
        const char* fModule;
        std::vector<std::string> fListed;
    };
    // Each row spoils one condition and keeps the rest. In OtherSuffix, for example, the module is
    // good and listed exactly, and only the ending .so keeps it out.
    const std::vector<tCase> cases = {
        {"OtherLetterCase", "Alpha.scr", QV_MM_SCRIPT_ALPHA, {"alpha.scr"}},
        {"Version21", "old.scr", QV_MM_SCRIPT_V21, {"old.scr"}},
        {"Version22Point5", "odd.scr", QV_MM_SCRIPT_V225, {"odd.scr"}},
        {"Kind2", "kind.scr", QV_MM_SCRIPT_KIND2, {"kind.scr"}},
        {"NoExport", "none.scr", QV_MM_SCRIPT_NOEXPORT, {"none.scr"}},
        {"NotListed", "alpha.scr", QV_MM_SCRIPT_ALPHA, {}},
        {"TextFile", "x.scr", nullptr, {"x.scr"}},
        {"Folder", "d.scr", nullptr, {"d.scr"}},
        {"OtherSuffix", "alpha.so", QV_MM_SCRIPT_ALPHA, {"alpha.so"}},
    };
    for (const tCase& test : cases) {
        SCOPED_TRACE(test.fName);
        // Clears the previous case's files, which could otherwise be taken or block the copy of a
        // file with the same name.
        std::filesystem::remove_all(std::filesystem::path(fFolder.Path()) / "scripts");
        if (test.fModule != nullptr)
            Put(test.fFile, test.fModule);
        else if (std::string(test.fName) == "TextFile")
            fFolder.Write(std::string("scripts/") + test.fFile, "not a module\r\n");
        else
            std::filesystem::create_directories(std::filesystem::path(fFolder.Path()) / "scripts" / test.fFile);
        // Only text logged from here on belongs to this case. Other lines may appear in it, but no
        // warning or error.
        const size_t logged = fLog.Messages().size();
        EXPECT_TRUE(Loaded("scripts/", test.fListed).empty());
        const std::string log = fLog.Messages().substr(logged);
        EXPECT_EQ(log.find("Warning"), std::string::npos) << log;
        EXPECT_EQ(log.find("Error"), std::string::npos) << log;
    }
}

TEST_F(tMissionSpecsTest, APathWithoutItsSeparatorOrAnEmptyCampaignTakesNothing)
{
    Put("a.scr", QV_MM_SCRIPT_ALPHA);
    // Without the separator "scripts" is itself a prefix for names, not the folder to look in, so
    // a.scr is not found.
    EXPECT_TRUE(Loaded("scripts", {"a.scr"}).empty());
    EXPECT_TRUE(Loaded("", {"a.scr"}).empty());
    EXPECT_TRUE(Loaded("scripts/", {}).empty());
    // The text after the last separator is the names' prefix.
    Put("mm_b.scr", QV_MM_SCRIPT_BETA);
    // Both files are listed, but only mm_b.scr begins with "mm_". The list still needs the full
    // name with its prefix.
    EXPECT_EQ(Loaded("scripts/mm_", {"a.scr", "mm_b.scr"}).size(), 1U);
    EXPECT_EQ(Loaded("scripts/", {"a.scr", "mm_b.scr"}).size(), 2U);
}

}  // namespace
}  // namespace nMissionTest
