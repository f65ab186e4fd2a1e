#include "tools/specgen/SpecGen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/DataStore/FieldStream.h"
#include "entity/specs/FighterSpecs.h"
#include "entity/specs/ShipSpecManager.h"
#include "platform/FileAccess.h"
#include "platform/testing/FolderTestSupport.h"
#include "tools/common/ToolSupport.h"
#include "tools/common/ToolTestSupport.h"

#include "QvTestPaths.h"

namespace {

const std::string kShips = std::string(QV_DATA_SRC_DIR) + "/specs/ships.txt";
const std::string kFighters = std::string(QV_DATA_SRC_DIR) + "/specs/fighters.txt";

std::string StreamText(tShipSpecs spec, uint32_t mode = tFieldStream::kText)
{
    tFieldStream stream(64 * 1024);
    spec.Stream(stream, tFieldStream::kWrite | mode);
    return std::string(reinterpret_cast<const char*>(stream.GetBase()), stream.GetWriteLength());
}

std::string Checksums(const tShipSpecManager& ships, tFighterSpecMgr& fighters)
{
    char text[160];
    std::snprintf(text, sizeof text, "shiplist.txt: %d classes, checksum 0x%08X\nftrlist.txt: %zu fighters, checksum 0x%08X\n",
                  ships.GetSpecCount(), ships.GetTableCRC(), fighters.GetRecords().size(), fighters.GetChecksum());
    return text;
}

class SpecGen : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset()
    {
        ShipSpecManager().Reset();
        FighterSpecMgr().Reset();
    }
    // Loads the tables under root as the game finds them.
    static void LoadFrom(const std::string& root)
    {
        Reset();
        ShipSpecManager().SetProgramFolder(root);
        FighterSpecMgr().SetFolder(root);
        ASSERT_TRUE(ShipSpecManager().Load("assets/specs", "shiplist.txt"));
    }
};

// The blocks, the tables made from them and the records the readers take from the
// tables are one and the same; the tables load with the checksums specgen prints.
TEST_F(SpecGen, BlocksTablesAndReadersGiveTheSameRecords)
{
    nPlatform::tTestFolder folder;
    const nToolTest::tProgramRun run = nToolTest::RunProgram(QV_SPECGEN, {kFighters, kShips, "--root", folder.Path()});
    ASSERT_EQ(run.fExitCode, 0) << run.fOutput;
    const nSpecgen::tTables tables =
        nSpecgen::Generate({{kFighters, nTools::ReadWholeFile(kFighters)}, {kShips, nTools::ReadWholeFile(kShips)}});
    LoadFrom(folder.Path());
    EXPECT_EQ(run.fOutput, Checksums(ShipSpecManager(), FighterSpecMgr()));
    EXPECT_EQ(ShipSpecManager().GetTableCRC(), tables.fShipChecksum);
    EXPECT_EQ(FighterSpecMgr().GetChecksum(), tables.fFighterChecksum);
    EXPECT_TRUE(ShipSpecManager().GetNotes().empty());
    // The ten classes of every kind and the four empires' six line classes each.
    ASSERT_EQ(ShipSpecManager().GetSpecCount(), 10 + 4 * 6);
    for (int32_t i = 0; i < 10 + 4 * 6; ++i)
        EXPECT_EQ(StreamText(*ShipSpecManager().GetSpecByIndex(i)), StreamText(tables.fShips[static_cast<size_t>(i)]));
    ASSERT_EQ(FighterSpecMgr().GetRecords().size(), 6u);
    EXPECT_EQ(FighterSpecMgr().GetRecords()[3].fUIName, "0");
}

TEST_F(SpecGen, SampleTreeHoldsTheTablesWithEveryRowWithinTheMessage)
{
    LoadFrom(QV_SAMPLE_DATA_DIR);
    const nToolTest::tProgramRun run = nToolTest::RunProgram(QV_SPECGEN, {"--dump", kFighters, kShips});
    ASSERT_EQ(run.fExitCode, 0);
    std::string dumped;
    for (int32_t i = 0; const tShipSpecs* spec = ShipSpecManager().GetSpecByIndex(i); ++i) {
        EXPECT_LE(StreamText(*spec, 0).size(), nSpecgen::kMaxSpecStream) << spec->fClassName;
        dumped += StreamText(*spec);
    }
    EXPECT_EQ(run.fOutput.substr(0, dumped.size()), dumped);
    tShipSpecs cruiser;
    ASSERT_TRUE(ShipSpecManager().FindSpec("CA-V", cruiser));
    for (int32_t m = 1; m <= 25; ++m)
        EXPECT_GE(cruiser.GetWeaponMount(m).fNumber, 1) << m;
    for (const char* name : {"V-SH", "PL3", "CY", "SB-V", "FRT-V", "PF-V"}) {
        tShipSpecs spec;
        EXPECT_TRUE(ShipSpecManager().FindSpec(name, spec)) << name;
        EXPECT_STREQ(spec.fGeometryFileName, "assets/models/ship/ship.mod");
    }
    tShipSpecs shuttle;
    ASSERT_TRUE(ShipSpecManager().FindSpec("VF-BSH:2", shuttle));
    EXPECT_EQ(shuttle.fHullType, 20);
}

TEST_F(SpecGen, DumpAndGeneratingAgainGiveIdenticalBytes)
{
    nPlatform::tTestFolder first;
    nPlatform::tTestFolder second;
    for (const nPlatform::tTestFolder* folder : {&first, &second})
        ASSERT_EQ(nToolTest::RunProgram(QV_SPECGEN, {kFighters, kShips, "--root", folder->Path()}).fExitCode, 0);
    for (const char* table : {"assets/specs/shiplist.txt", "assets/specs/ftrlist.txt"}) {
        const std::vector<uint8_t> bytes = nPlatform::ReadFileAsBytes(first / table);
        EXPECT_FALSE(bytes.empty()) << table;
        EXPECT_EQ(bytes, nPlatform::ReadFileAsBytes(second / table)) << table;
    }
    const std::string shipList = nPlatform::ReadFileText(first / "assets/specs/shiplist.txt");
    const std::string header = shipList.substr(0, shipList.find('\n') + 1);
    EXPECT_EQ(header.substr(0, 10), "Race\tHull ");
    EXPECT_EQ(header.substr(header.size() - 6), "\tEnd\t\n");
    EXPECT_NE(header.find("\tHeavy Weapon 1\tNum\tArc\tHeavy Weapon 2\t"), std::string::npos);
    EXPECT_NE(header.find("\tWeapon 25\tNum\tArc\t"), std::string::npos);
    EXPECT_EQ(shipList.find('\r'), std::string::npos);
    EXPECT_EQ(shipList.back(), '\n');
    const nToolTest::tProgramRun dump1 = nToolTest::RunProgram(QV_SPECGEN, {"--dump", kFighters, kShips});
    const nToolTest::tProgramRun dump2 = nToolTest::RunProgram(QV_SPECGEN, {"--dump", kFighters, kShips});
    EXPECT_EQ(dump1.fExitCode, 0);
    EXPECT_EQ(dump1.fOutput, dump2.fOutput);
}

struct tBadInput {
    const char* fName;
    std::string fText;
    std::string fError;
};

class SpecGenBadInput : public SpecGen, public ::testing::WithParamInterface<tBadInput> {};

TEST_P(SpecGenBadInput, IsReportedWithFileAndLineAndWritesNothing)
{
    nPlatform::tTestFolder folder;
    const std::string input = folder / "blocks.txt";
    folder.Write("blocks.txt", GetParam().fText);
    const std::string root = folder / "out";
    const nToolTest::tProgramRun run = nToolTest::RunProgram(QV_SPECGEN, {input, "--root", root});
    EXPECT_NE(run.fExitCode, 0);
    EXPECT_NE(run.fOutput.find(input + ":" + GetParam().fError), std::string::npos) << run.fOutput;
    EXPECT_FALSE(nPlatform::NameExists(root));
}

const std::string kShipStart = "ship X\n    Race = Vehlani\n    Class Type = PF\n";

INSTANTIATE_TEST_SUITE_P(
    Inputs, SpecGenBadInput,
    ::testing::Values(
        tBadInput{"MisspeltTitle", kShipStart + "    Armour = 3\nend\n", "4: unknown title \"Armour\""},
        tBadInput{"CaseOfTitle", kShipStart + "    armor = 3\nend\n", "4: unknown title \"armor\""},
        tBadInput{"BadNumber", kShipStart + "    BPV = 12x\nend\n", "4: BPV \"12x\" is not a whole number"},
        tBadInput{"BigNumber", kShipStart + "    BPV = 3000000000\nend\n", "4: BPV 3000000000 is outside"},
        tBadInput{"BadReal", kShipStart + "    Move Cost = inf\nend\n", "4: Move Cost \"inf\" is not a finite"},
        tBadInput{"BadWeapon", kShipStart + "    Weapon 12 = Dis1 2\nend\n", "4: Weapon 12 takes"},
        tBadInput{"UnknownRace", "ship X\n    Race = Nobody\nend\n", "2: unknown race \"Nobody\""},
        tBadInput{"StreamTooLong",
                  kShipStart + "    Full Name = " + std::string(250, 'f') + "\n    UI = " + std::string(250, 'u') +
                      "\nend\n",
                  "1: the record streams to"},
        // Two lines run together: the model's picture names would hold the blank, the '='
        // and the stray byte, and cut the model's name at its dot.
        tBadInput{"ModelLinesRunTogether",
                  kShipStart + "    Geometry = assets/models/X.    UI = X Type\xbd = SHUTTLE\nend\n",
                  "4: X: Geometry \"assets/models/X.    UI"},
        tBadInput{"ModelWithoutExtension", kShipStart + "    Geometry = assets/models/X/X\nend\n", "4: X: Geometry"},
        tBadInput{"ModelOfTwoExtensions", kShipStart + "    Geometry = X.mod.bak\nend\n", "4: X: Geometry"},
        tBadInput{"FighterField", "fighter F\n    fRace = Vehlani\n    fSpeed = 3\nend\n",
                  "3: unknown field \"fSpeed\""},
        tBadInput{"SkippedFighter",
                  "fighter F\n    fRace = Vehlani\n    fHitPoints = 0\n    fBPV = 0\n    fGeometryFileName = f\nend\n",
                  "1: fHitPoints to fBPV sum to 0"}),
    [](const ::testing::TestParamInfo<tBadInput>& info) { return std::string(info.param.fName); });

}  // namespace
