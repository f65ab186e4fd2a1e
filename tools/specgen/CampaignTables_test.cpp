#include "tools/specgen/CampaignTables.h"

#include "Meta/MetaDatabase/MetaSpecLoader.h"
#include "Meta/MetaDatabase/testing/SpecTableLines.h"
#include "QvTestPaths.h"
#include "platform/FileAccess.h"
#include "platform/testing/FolderTestSupport.h"
#include "tools/common/ToolSupport.h"
#include "tools/common/ToolTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const std::string kCampaign = std::string(QV_DATA_SRC_DIR) + "/specs/campaign.txt";

// The full row of the loader's tests as one block.
std::string FullRowBlock()
{
    std::string block = "campaign-ship Sabre\n    race = Sevrani\n    hull type = CL\n    class type = LIGHT_CRUISER\n"
                        "    BPV = 120\n    special role = M\n    year first available = 3\n"
                        "    year last available = 40\n    size class = 2\n    turn mode = C\n    move cost = 0.5\n"
                        "    regular crew = 20\n    boarding parties base = 5\n    boarding parties max = 8\n"
                        "    deck crews = 3\n    total crew = 30\n    min crew = 10\n    cloak boxes = 30\n"
                        "    weapon 1 = 4 Phaser FA\n    weapon 4 = 2 DroB -\n    weapon 6 = 1 DroA -\n"
                        "    probes = 31\n    T-bombs base = 2\n    T-bombs max = 3\n    nuclear mines base = 1\n"
                        "    nuclear mines max = 4\n    ADD 6 = 6\n    ADD 12 = 7\n    general shuttles base = 4\n"
                        "    general shuttles max = 6\n    fighter bay 1 = 2 F-A\n    fighter bay 2 = 0 F-B\n"
                        "    refit base class = Sabre\n";
    const char* systems[] = {"armor",
                             "forward hull",
                             "center hull",
                             "aft hull",
                             "cargo",
                             "barracks",
                             "repair",
                             "left/right warp",
                             "center warp",
                             "impulse",
                             "APR",
                             "battery",
                             "bridge",
                             "security",
                             "lab",
                             "transporters",
                             "tractors",
                             "mech tractors",
                             "special sensors",
                             "sensors",
                             "scanners",
                             "explosion strength",
                             "acceleration",
                             "damage control",
                             "extra damage"};
    int value = 2;
    for (const char* title : systems)
        block += std::string("    ") + title + " = " + std::to_string(value++) + "\n";
    return block + "end\n";
}

TEST(CampaignSpecgen, OneBlockMakesTheLoadersFullRow)
{
    const nSpecgen::tCampaignTables tables = nSpecgen::GenerateCampaign({{"full.txt", FullRowBlock()}});
    ASSERT_EQ(tables.fShipLines.size(), 1u);
    EXPECT_EQ(tables.fShipLines[0], nSpecTableTest::ShipLine(nSpecTableTest::FullRowTokens()));
    EXPECT_EQ(tables.fShipTable.substr(0, 16), "race\thull type\tc");
    EXPECT_EQ(std::count(tables.fShipTable.begin(), tables.fShipTable.end(), '\n'), 3);
}

TEST(CampaignSpecgen, TheSampleTablesLoadAndAreTheSameEachTime)
{
    nPlatform::tTestFolder first;
    nPlatform::tTestFolder second;
    for (const nPlatform::tTestFolder* folder : {&first, &second}) {
        const nToolTest::tProgramRun run =
            nToolTest::RunProgram(QV_SPECGEN, {"--campaign", kCampaign, "--root", folder->Path()});
        ASSERT_EQ(run.fExitCode, 0) << run.fOutput;
        EXPECT_EQ(run.fOutput, "campaignships.txt: 10 classes\ncampaignfighters.txt: 2 fighters\n");
    }
    for (const char* table : {"assets/specs/campaignships.txt", "assets/specs/campaignfighters.txt"}) {
        const std::vector<uint8_t> bytes = nPlatform::ReadFileAsBytes(first / table);
        EXPECT_FALSE(bytes.empty()) << table;
        EXPECT_EQ(bytes, nPlatform::ReadFileAsBytes(second / table)) << table;
        // The sample tree holds the same tables.
        EXPECT_EQ(bytes, nPlatform::ReadFileAsBytes(std::string(QV_SAMPLE_DATA_DIR) + "/" + table)) << table;
    }
    tMetaSpecLoader loader;
    ASSERT_TRUE(loader.LoadShipSpecs(first / "Assets\\Specs\\CampaignShips.txt"));
    ASSERT_TRUE(loader.LoadFighterSpecs(first / "assets/specs/campaignfighters.txt"));
    ASSERT_EQ(loader.GetShipSpecs().size(), 10u);
    ASSERT_EQ(loader.GetFighterSpecs().size(), 2u);
    int pf = 0;
    for (const tSpecEntry& row : loader.GetShipSpecs()) {
        EXPECT_TRUE(row.fRace == 0 || row.fRace == 1) << row.fClassName;
        EXPECT_GE(row.fYearFirstAvailable, 0);
        EXPECT_LE(row.fYearFirstAvailable, 3);
        pf += row.fClassType == tMetaSpecLoader::kPF;
    }
    EXPECT_EQ(pf, 1);
    EXPECT_EQ(loader.GetFighterSpecs()[0].fName, "F-V");
    EXPECT_EQ(loader.GetFighterSpecs()[0].GetBPV(), 6);
    EXPECT_EQ(loader.GetFighterSpecs()[1].fRace, 1);

    const nToolTest::tProgramRun dump = nToolTest::RunProgram(QV_SPECGEN, {"--campaign", "--dump", kCampaign});
    ASSERT_EQ(dump.fExitCode, 0);
    EXPECT_EQ(std::count(dump.fOutput.begin(), dump.fOutput.end(), '\n'), 10 + 1 + 2);
    EXPECT_EQ(dump.fOutput,
              nSpecgen::DumpCampaign(nSpecgen::GenerateCampaign({{kCampaign, nTools::ReadWholeFile(kCampaign)}})));
}

struct tRefusal {
    const char* fName;
    const char* fText;
    const char* fError;
};

const tRefusal kRefusals[] = {
    {"UnknownTitle", "campaign-ship A\n race = Vehlani\n class type = FRIGATE\n BPV = 1\n speed = 3\nend\n",
     "bad.txt:5: unknown title \"speed\""},
    {"RepeatedTitle", "campaign-ship A\n race = Vehlani\n race = Draketh\nend\n",
     "bad.txt:3: title \"race\" given twice"},
    {"ClassIsTheBlocksName", "campaign-ship A\n class = B\nend\n", "bad.txt:2: unknown title \"class\""},
    {"RepeatedBlock", "campaign-ship A\n race = Vehlani\n class type = FRIGATE\n BPV = 1\nend\ncampaign-ship A\nend\n",
     "bad.txt:6: campaign-ship \"A\" given twice"},
    {"UnknownRace", "campaign-ship A\n race = Foo\nend\n", "bad.txt:2: unknown race \"Foo\""},
    {"UnknownClassType", "campaign-ship A\n class type = CRUISER\nend\n", "bad.txt:2: unknown class type \"CRUISER\""},
    {"BadNumber", "campaign-ship A\n BPV = 1x\nend\n", "bad.txt:2:"},
    {"WeaponForm", "campaign-ship A\n weapon 3 = 2 Phaser\nend\n", "bad.txt:2: weapon 3 takes \"count type arc\""},
    {"MissingRace", "campaign-ship A\n class type = FRIGATE\n BPV = 1\nend\n", "bad.txt:1: a ship needs race"},
    {"FighterUnknownTitle", "campaign-fighter F\n race = Vehlani\n speed = 3\nend\n",
     "bad.txt:3: unknown title \"speed\""},
    {"FighterRepeatedTitle", "campaign-fighter F\n race = Vehlani\n BPV = 3\n BPV = 4\nend\n",
     "bad.txt:4: title \"BPV\" given twice"},
    {"NoEnd", "campaign-fighter F\n race = Vehlani\n", "bad.txt:2: block without \"end\""},
    {"OtherKind", "ship A\nend\n", "bad.txt:1: expected \"campaign-ship <class>\" or \"campaign-fighter <name>\""},
};

class CampaignSpecgenRefusal : public testing::TestWithParam<tRefusal> {};

TEST_P(CampaignSpecgenRefusal, NamesTheFileAndLineAndWritesNothing)
{
    const std::string error = nToolTest::ErrorOf([] { nSpecgen::GenerateCampaign({{"bad.txt", GetParam().fText}}); });
    EXPECT_EQ(error.substr(0, std::string(GetParam().fError).size()), GetParam().fError) << error;
    nPlatform::tTestFolder folder;
    folder.Write("bad.txt", GetParam().fText);
    const nToolTest::tProgramRun run =
        nToolTest::RunProgram(QV_SPECGEN, {"--campaign", folder / "bad.txt", "--root", folder.Path()});
    EXPECT_EQ(run.fExitCode, 1);
    EXPECT_FALSE(nPlatform::NameExists(folder / "assets/specs/campaignships.txt"));
}

INSTANTIATE_TEST_SUITE_P(Cases, CampaignSpecgenRefusal, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<tRefusal>& info) { return info.param.fName; });

}  // namespace
