/*
 * Tests the campaign table maker both by calling GenerateCampaign and its helpers on block text
 * and by running the specgen program into temporary folders, where its exit code, output and files
 * are checked. The good cases compare a made row with the line the loader's tests use, then load
 * the sample tables through tMetaSpecLoader to check classes, years, costs and fighters. The bad
 * cases come from a table of small block texts, each paired with the start of its error message.
 * The counts of 28 ships and 4 fighters follow the sample blocks, so adding a class there means
 * changing several checks here.
 */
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
#include <utility>
#include <vector>

namespace {

const std::string kCampaign = std::string(QV_DATA_SRC_DIR) + "/specs/campaign.txt";

// The full row of the loader's tests as one block.
std::string FullRowBlock()
{
    // Weapons 2, 3 and 5 are left out and bay 2 has a count of 0, so the comparison also covers
    // gaps between named columns and a bay of zero fighters. The "-" fills the arc's place because
    // a weapon value must have its three parts.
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
    // The order matters, since values are dealt out along it: the 25 titles get 2 to 26, armor 2
    // and extra damage 26. No two share a value, so a system written into another's column changes
    // the row and the comparison with FullRowTokens fails.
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
    // The text goes in under a made-up file name, as GenerateCampaign takes name and content
    // together and needs no file on disk.
    const nSpecgen::tCampaignTables tables = nSpecgen::GenerateCampaign({{"full.txt", FullRowBlock()}});
    ASSERT_EQ(tables.fShipLines.size(), 1u);
    EXPECT_EQ(tables.fShipLines[0], nSpecTableTest::ShipLine(nSpecTableTest::FullRowTokens()));
    // These 16 characters are "race", a tab, "hull type", a tab and the first letter of the third
    // title, enough to pin the start of the header.
    EXPECT_EQ(tables.fShipTable.substr(0, 16), "race\thull type\tc");
    // Two header lines and one row, each ended by LF, give 3; a missing last LF or a blank extra
    // line would change the count.
    EXPECT_EQ(std::count(tables.fShipTable.begin(), tables.fShipTable.end(), '\n'), 3);
}

// The cells of a tab-separated line.
std::vector<std::string> Cells(const std::string& line)
{
    // Empty cells are kept, so positions counted from either end stay right: "a", tab, tab, "b"
    // gives three cells with an empty one in the middle. The text after the last tab is added once
    // the loop ends, and a line without tabs gives one cell.
    std::vector<std::string> cells;
    std::size_t from = 0;
    for (std::size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', from)) {
        cells.push_back(line.substr(from, tab - from));
        from = tab + 1;
    }
    cells.push_back(line.substr(from));
    return cells;
}

TEST(CampaignSpecgen, TheSampleTablesLoadAndAreTheSameEachTime)
{
    const std::string battle = std::string(QV_SAMPLE_DATA_DIR) + "/assets/specs/shiplist.txt";
    nPlatform::tTestFolder first;
    nPlatform::tTestFolder second;
    // Two runs into separate folders show that the output does not depend on the run or on the
    // target folder. ASSERT stops the test at a failed run, since the checks below read the files
    // it should have made.
    for (const nPlatform::tTestFolder* folder : {&first, &second}) {
        const nToolTest::tProgramRun run =
            nToolTest::RunProgram(QV_SPECGEN, {"--campaign", kCampaign, "--root", folder->Path(), "--battle", battle});
        ASSERT_EQ(run.fExitCode, 0) << run.fOutput;
        EXPECT_EQ(run.fOutput, "campaignships.txt: 28 classes\ncampaignfighters.txt: 4 fighters\n");
    }
    for (const char* table : {"assets/specs/campaignships.txt", "assets/specs/campaignfighters.txt"}) {
        const std::vector<uint8_t> bytes = nPlatform::ReadFileAsBytes(first / table);
        // Without this check two empty tables would compare as equal and pass.
        EXPECT_FALSE(bytes.empty()) << table;
        EXPECT_EQ(bytes, nPlatform::ReadFileAsBytes(second / table)) << table;
        // The sample tree holds the same tables.
        EXPECT_EQ(bytes, nPlatform::ReadFileAsBytes(std::string(QV_SAMPLE_DATA_DIR) + "/" + table)) << table;
    }
    tMetaSpecLoader loader;
    // The file was written in lower case with forward slashes; asking for it with backslashes and
    // capitals checks that the loader finds it under that spelling too.
    ASSERT_TRUE(loader.LoadShipSpecs(first / "Assets\\Specs\\CampaignShips.txt"));
    ASSERT_TRUE(loader.LoadFighterSpecs(first / "assets/specs/campaignfighters.txt"));
    ASSERT_EQ(loader.GetShipSpecs().size(), 28u);
    ASSERT_EQ(loader.GetFighterSpecs().size(), 4u);
    // Each of the four empires: its six line classes and a base station, every one a
    // class of the battle table by the same name.
    const std::vector<std::string> battleClasses = nSpecgen::BattleClassNames(battle, nTools::ReadWholeFile(battle));
    // The position of a letter is the race code it belongs to, so race 0 expects "VBS", "VCA" and
    // so on. Seven names for each of four races account for the 28 rows.
    const char kLetters[] = {'V', 'D', 'S', 'P'};
    for (int32_t race = 0; race < 4; ++race) {
        std::vector<std::string> classes;
        for (const tSpecEntry& row : loader.GetShipSpecs())
            if (row.fRace == race)
                classes.push_back(row.fClassName);
        // Both lists are sorted, so the order of the blocks does not matter, while a missing,
        // extra or doubled class still shows.
        std::sort(classes.begin(), classes.end());
        std::vector<std::string> expected;
        for (const char* hull : {"BS", "CA", "CA2", "CL", "CV", "DD", "FF"})
            expected.push_back(kLetters[race] + std::string(hull));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(classes, expected) << race;
    }
    int32_t bases = 0;
    // The start values lie outside the permitted 0 to 20, on the far side of each search, so the
    // first row replaces both. The checks after the loop then need one class at year 0 and one at
    // year 20, not just years between them.
    int32_t firstYear = 99;
    int32_t lastYear = -1;
    for (const tSpecEntry& row : loader.GetShipSpecs()) {
        EXPECT_NE(std::find(battleClasses.begin(), battleClasses.end(), row.fClassName), battleClasses.end())
            << row.fClassName;
        EXPECT_GE(row.fYearFirstAvailable, 0) << row.fClassName;
        EXPECT_LE(row.fYearFirstAvailable, 20) << row.fClassName;
        firstYear = std::min(firstYear, row.fYearFirstAvailable);
        lastYear = std::max(lastYear, row.fYearFirstAvailable);
        // The comparison adds 1 for a base station and 0 otherwise.
        bases += row.fClassType == tMetaSpecLoader::kBaseStation;
    }
    EXPECT_EQ(bases, 4);
    EXPECT_EQ(firstYear, 0);
    EXPECT_EQ(lastYear, 20);
    // A class's cost rises with its BPV, within each empire and across them. The cost is
    // the line's fourth cell from its end (before the refit base class, the geometry and
    // the UI name), a word the loader keeps to itself.
    std::vector<std::pair<int32_t, int64_t>> bpvAndCost;
    const std::string text = nTools::ReadWholeFile(first / "assets/specs/campaignships.txt");
    std::size_t row = 0;
    for (std::size_t from = 0, end; from < text.size(); from = end + 1, ++row) {
        end = text.find('\n', from);
        // Rows 0 and 1 are the headers. The loop's step still runs on continue, so from here on
        // row - 2 is the index of the loaded class that came from this line.
        if (row < 2)
            continue;
        const std::vector<std::string> cells = Cells(text.substr(from, end - from));
        // Both checks guard the indexing below: cells.size() - 4 would wrap round on a shorter
        // line, and a line beyond the loaded specs has no BPV to pair with.
        ASSERT_GE(cells.size(), 4u) << row;
        ASSERT_LT(row - 2, loader.GetShipSpecs().size());
        bpvAndCost.emplace_back(loader.GetShipSpecs()[row - 2].fBPV, std::stoll(cells[cells.size() - 4]));
    }
    ASSERT_EQ(bpvAndCost.size(), 28u);
    // Pairs sort by BPV first and by cost within the same BPV. The strict comparison that follows
    // therefore lets two classes share a BPV if their costs differ, but fails on any two
    // neighbours with equal cost.
    std::sort(bpvAndCost.begin(), bpvAndCost.end());
    for (std::size_t i = 1; i < bpvAndCost.size(); ++i)
        EXPECT_LT(bpvAndCost[i - 1].second, bpvAndCost[i].second) << bpvAndCost[i].first;
    EXPECT_EQ(loader.GetFighterSpecs()[0].fName, "F-V");
    EXPECT_EQ(loader.GetFighterSpecs()[0].GetBPV(), 6);
    EXPECT_EQ(loader.GetFighterSpecs()[1].fRace, 1);

    const nToolTest::tProgramRun dump = nToolTest::RunProgram(QV_SPECGEN, {"--campaign", "--dump", kCampaign});
    ASSERT_EQ(dump.fExitCode, 0);
    // One line for each of the 28 ships, the blank line between the tables and one for each of the
    // 4 fighters make 33.
    EXPECT_EQ(std::count(dump.fOutput.begin(), dump.fOutput.end(), '\n'), 28 + 1 + 4);
    // The program's dump must match the one made in this process from the same blocks, so the
    // command line adds nothing of its own to the output.
    EXPECT_EQ(dump.fOutput,
              nSpecgen::DumpCampaign(nSpecgen::GenerateCampaign({{kCampaign, nTools::ReadWholeFile(kCampaign)}})));
}

// A campaign class that the battle table lacks stops the tables, naming the class at its
// block, and nothing is written.
TEST(CampaignSpecgen, AClassTheBattleTableLacksIsRefusedNamingIt)
{
    const std::string battle = std::string(QV_SAMPLE_DATA_DIR) + "/assets/specs/shiplist.txt";
    nPlatform::tTestFolder folder;
    folder.Write("xyz.txt", "campaign-ship VFF\n race = Vehlani\n class type = FRIGATE\n BPV = 60\nend\n"
                            "campaign-ship XYZ\n race = Vehlani\n class type = FRIGATE\n BPV = 61\nend\n");
    const nToolTest::tProgramRun run = nToolTest::RunProgram(
        QV_SPECGEN, {"--campaign", folder / "xyz.txt", "--root", folder.Path(), "--battle", battle});
    EXPECT_EQ(run.fExitCode, 1);
    EXPECT_NE(run.fOutput.find("xyz.txt:6: campaign-ship \"XYZ\" is no class of the battle table"), std::string::npos)
        << run.fOutput;
    EXPECT_FALSE(nPlatform::NameExists(folder / "assets/specs/campaignships.txt"));
    EXPECT_FALSE(nPlatform::NameExists(folder / "assets/specs/campaignfighters.txt"));
    // The same blocks without the stranger pass.
    const nSpecgen::tCampaignTables tables = nSpecgen::GenerateCampaign(
        {{"vff.txt", "campaign-ship VFF\n race = Vehlani\n class type = FRIGATE\n BPV = 60\nend\n"}});
    // "no error" is what ErrorOf gives when nothing is thrown. VDD has no campaign block, which is
    // allowed: the check runs from campaign classes to battle classes and not back.
    EXPECT_EQ(nToolTest::ErrorOf([&] { nSpecgen::CheckCampaignClasses(tables, {"VFF", "VDD"}); }), "no error");
    // A battle table without a class refuses, naming its file.
    EXPECT_NE(nToolTest::ErrorOf([] { nSpecgen::BattleClassNames("empty.txt", ""); }).find("empty.txt"),
              std::string::npos);
}

struct tRefusal {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // characters GoogleTest accepts there.
    const char* fName;
    const char* fText;
    // Compared with the start of the message only, so a case may pin as little as file and line,
    // as BadNumber does.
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
    // The lambda needs no capture because GetParam is static.
    const std::string error = nToolTest::ErrorOf([] { nSpecgen::GenerateCampaign({{"bad.txt", GetParam().fText}}); });
    EXPECT_EQ(error.substr(0, std::string(GetParam().fError).size()), GetParam().fError) << error;
    nPlatform::tTestFolder folder;
    folder.Write("bad.txt", GetParam().fText);
    // The same text goes through the program to check the exit code and that no ship table is left
    // behind.
    const nToolTest::tProgramRun run =
        nToolTest::RunProgram(QV_SPECGEN, {"--campaign", folder / "bad.txt", "--root", folder.Path()});
    EXPECT_EQ(run.fExitCode, 1);
    EXPECT_FALSE(nPlatform::NameExists(folder / "assets/specs/campaignships.txt"));
}

INSTANTIATE_TEST_SUITE_P(Cases, CampaignSpecgenRefusal, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<tRefusal>& info) { return info.param.fName; });

}  // namespace
