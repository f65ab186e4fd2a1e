/*
 * Runs the built specgen on the fighter and ship blocks and compares what it writes and prints
 * with what the game's managers and the campaign loader read from the tables. Ship records are
 * compared as streamed text, so one string comparison covers each field the stream writes. The
 * managers are shared by the tests, so the fixture resets them around each one and LoadFrom points
 * them at a folder before their records are read. The last suite feeds the program broken blocks
 * and expects a located error and no output folder.
 */
#include "tools/specgen/SpecGen.h"

#include "Meta/MetaDatabase/MetaSpecLoader.h"
#include "Meta/MetaDatabase/MetaSpecTable.h"
#include "QvTestPaths.h"
#include "common/DataStore/FieldStream.h"
#include "common/Log/LogTestSupport.h"
#include "entity/specs/FighterSpecs.h"
#include "entity/specs/ShipEnums.h"
#include "entity/specs/ShipSpecManager.h"
#include "platform/FileAccess.h"
#include "platform/testing/FolderTestSupport.h"
#include "tools/common/ToolSupport.h"
#include "tools/common/ToolTestSupport.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string kShips = std::string(QV_DATA_SRC_DIR) + "/specs/ships.txt";
const std::string kFighters = std::string(QV_DATA_SRC_DIR) + "/specs/fighters.txt";

// Streams a record into memory and returns the bytes written, as text unless the caller passes
// another mode. The record is taken by value, so Stream works on a copy and callers can pass the
// const records of a manager.
std::string StreamText(tShipSpecs spec, uint32_t mode = tFieldStream::kText)
{
    // 64 KiB is far above the 480 bytes a record may take in the create-ship message, so a record
    // over that limit can still be measured.
    tFieldStream stream(64 * 1024);
    spec.Stream(stream, tFieldStream::kWrite | mode);
    // The length is passed explicitly: a stream written without kText may hold zero bytes, which
    // would end a plain C string early.
    return std::string(reinterpret_cast<const char*>(stream.GetBase()), stream.GetWriteLength());
}

// Builds the two lines specgen prints after writing the tables, but from the managers' own counts
// and checksums. The caller compares them with the program's whole output, so wording, zero
// padding (0x1A2B prints as 0x00001A2B) and both line ends have to match exactly.
std::string Checksums(const tShipSpecManager& ships, tFighterSpecMgr& fighters)
{
    // The longest result, with an 11-character int and a 20-digit size, is 119 characters, so
    // snprintf cuts nothing.
    char text[160];
    std::snprintf(text, sizeof text,
                  "shiplist.txt: %d classes, checksum 0x%08X\nftrlist.txt: %zu fighters, checksum 0x%08X\n",
                  ships.GetSpecCount(), ships.GetTableCRC(), fighters.GetRecords().size(), fighters.GetChecksum());
    return text;
}

// The managers keep their tables from one test to the next, so they are emptied before a test and
// again after it, even when an ASSERT ended it early.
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
        // The old tables go first and the folders are set next, because Load gets only a relative
        // folder and a file name. No call here loads the fighter table; its manager is only given
        // the folder.
        Reset();
        ShipSpecManager().SetProgramFolder(root);
        FighterSpecMgr().SetFolder(root);
        // A failed ASSERT leaves only this function, which must return void for it; the calling
        // test carries on with whatever the manager holds.
        ASSERT_TRUE(ShipSpecManager().Load("assets/specs", "shiplist.txt"));
    }
};

// The blocks, the tables made from them and the records the readers take from the
// tables are one and the same; the tables load with the checksums specgen prints.
TEST_F(SpecGen, BlocksTablesAndReadersGiveTheSameRecords)
{
    nPlatform::tTestFolder folder;
    // The fighter blocks are given before the ship blocks, and the Generate call below uses the
    // same order, since rows follow input order.
    const nToolTest::tProgramRun run = nToolTest::RunProgram(QV_SPECGEN, {kFighters, kShips, "--root", folder.Path()});
    ASSERT_EQ(run.fExitCode, 0) << run.fOutput;
    // The same inputs are generated a second time inside the test, which gives records and
    // checksums that have not been through a file.
    const nSpecgen::tTables tables =
        nSpecgen::Generate({{kFighters, nTools::ReadWholeFile(kFighters)}, {kShips, nTools::ReadWholeFile(kShips)}});
    LoadFrom(folder.Path());
    // Equality with the whole output also means that a successful run prints nothing besides these
    // two lines.
    EXPECT_EQ(run.fOutput, Checksums(ShipSpecManager(), FighterSpecMgr()));
    EXPECT_EQ(ShipSpecManager().GetTableCRC(), tables.fShipChecksum);
    EXPECT_EQ(FighterSpecMgr().GetChecksum(), tables.fFighterChecksum);
    EXPECT_TRUE(ShipSpecManager().GetNotes().empty());
    // The ten classes of every kind, the four empires' six line classes each and their
    // base stations.
    ASSERT_EQ(ShipSpecManager().GetSpecCount(), 10 + 4 * 6 + 4);
    // 10 + 24 + 4 makes 38 rows. The ASSERT on the count comes first because GetSpecByIndex is
    // dereferenced for each index, and row i is compared with record i, so order counts too.
    for (int32_t i = 0; i < 10 + 4 * 6 + 4; ++i)
        EXPECT_EQ(StreamText(*ShipSpecManager().GetSpecByIndex(i)), StreamText(tables.fShips[static_cast<size_t>(i)]));
    ASSERT_EQ(FighterSpecMgr().GetRecords().size(), 6u);
    // The fourth fighter's UI name is the text "0", which has to come back as that character and
    // not as an empty name.
    EXPECT_EQ(FighterSpecMgr().GetRecords()[3].fUIName, "0");
}

// Ties the sample tree's ship table to the blocks: if the blocks change and the sample table is
// not made again, the dump no longer matches.
TEST_F(SpecGen, SampleTreeHoldsTheTablesWithEveryRowWithinTheMessage)
{
    LoadFrom(QV_SAMPLE_DATA_DIR);
    const nToolTest::tProgramRun run = nToolTest::RunProgram(QV_SPECGEN, {"--dump", kFighters, kShips});
    ASSERT_EQ(run.fExitCode, 0);
    std::string dumped;
    // GetSpecByIndex returns null past the last row, which ends the loop without a count.
    for (int32_t i = 0; const tShipSpecs* spec = ShipSpecManager().GetSpecByIndex(i); ++i) {
        // Mode 0 leaves kWrite alone, without kText, so this measures the form the 480-byte limit
        // applies to, while the next line collects the text form.
        EXPECT_LE(StreamText(*spec, 0).size(), nSpecgen::kMaxSpecStream) << spec->fClassName;
        dumped += StreamText(*spec);
    }
    // The dump continues with the fighter lines, so only its leading part is compared. If the
    // output is shorter than the ship records, substr returns what there is and the comparison
    // fails.
    EXPECT_EQ(run.fOutput.substr(0, dumped.size()), dumped);
    tShipSpecs cruiser;
    ASSERT_TRUE(ShipSpecManager().FindSpec("CA-V", cruiser));
    // Mounts are numbered from 1, and this class has a weapon in all 25, so no weapon column goes
    // untested.
    for (int32_t m = 1; m <= 25; ++m)
        EXPECT_GE(cruiser.GetWeaponMount(m).fNumber, 1) << m;
    // EXPECT is used here so that one missing class does not hide the results for the others.
    for (const char* name : {"V-SH", "PL3", "CY", "SB-V", "FRT-V", "PF-V"}) {
        tShipSpecs spec;
        EXPECT_TRUE(ShipSpecManager().FindSpec(name, spec)) << name;
        EXPECT_STREQ(spec.fGeometryFileName, "assets/models/ship/ship.mod");
    }
    tShipSpecs shuttle;
    ASSERT_TRUE(ShipSpecManager().FindSpec("VF-BSH:2", shuttle));
    EXPECT_EQ(shuttle.fHullType, 20);
}

// The mission scripts' campaign loader reads the game's table by token positions: every
// row of the sample table is a row of the loader too, with the game's values, and
// nothing is refused.
TEST_F(SpecGen, TheCampaignLoaderReadsEveryRowOfTheSampleTableWithTheGamesValues)
{
    LoadFrom(QV_SAMPLE_DATA_DIR);
    // The log has to be captured before the loader runs, or its complaints about the file would be
    // missed.
    const tTestLogFile log;
    tMetaSpecLoader loader;
    // The path is spelt with capitals, unlike the lower-case one LoadFrom uses, and both have to
    // reach the sample table.
    ASSERT_TRUE(loader.LoadShipSpecs(std::string(QV_SAMPLE_DATA_DIR) + "/Assets/Specs/ShipList.txt"));
    EXPECT_EQ(log.Messages().find("Spec file"), std::string::npos) << log.Messages();
    // Rows are matched by index below, so different counts must stop the test before the game's
    // record is dereferenced.
    ASSERT_EQ(loader.GetShipSpecs().size(), std::size_t(ShipSpecManager().GetSpecCount()));
    for (std::size_t i = 0; i < loader.GetShipSpecs().size(); ++i) {
        const tShipSpecs& game = *ShipSpecManager().GetSpecByIndex(int32_t(i));
        const tSpecEntry& row = loader.GetShipSpec(i);
        SCOPED_TRACE(game.fClassName);
        EXPECT_EQ(row.fClassName, game.fClassName);
        EXPECT_EQ(row.fRace, game.fRaceType);
        // The loader keeps the hull type as text and the game as a number, so the number is turned
        // into its name first.
        EXPECT_EQ(row.fHullType, NameOf(kHullTypeNames, game.fHullType));
        // Both sides hold an enumerator, but they are compared by name, so the two enumerations
        // need not use the same numbers.
        EXPECT_STREQ(nMetaSpecTable::ClassTypeName(row.fClassType), NameOf(kClassTypeNames, game.fClassType));
        EXPECT_EQ(row.fBPV, game.fBPV);
        EXPECT_EQ(row.fSpecialRole, game.fSpecialRole);
        EXPECT_EQ(row.fYearFirstAvailable, game.fFirstYearAvailable);
        EXPECT_EQ(row.fYearLastAvailable, game.fLastYearAvailable);
        EXPECT_EQ(row.fSizeClass, game.fSizeClass);
        // The loader gives 4 where the game has a negative turn mode: -1 is expected as 4, while 2
        // stays 2.
        EXPECT_EQ(row.fTurnMode, game.fTurnMode < 0 ? 4 : game.fTurnMode);
        // The two lists are compared position by position, so a field added to one needs its
        // partner at the same place in the other.
        EXPECT_EQ((std::array{row.fRegularCrew, row.fBoardingPartiesBase, row.fBoardingPartiesMax, row.fDeckCrews,
                              row.fTotalCrew, row.fMinCrew, row.fTBombsBase, row.fTBombsMax, row.fNuclearMinesBase,
                              row.fNuclearMinesMax, row.fADD6, row.fADD12}),
                  (std::array{game.fRegularCrew, game.fBoardingPartiesBase, game.fBoardingPartiesMax, game.fDeckCrews,
                              game.fTotalCrew, game.fMinCrew, game.fTBombBase, game.fTBombMax, game.fNuclearMineBase,
                              game.fNuclearMineMax, game.fADD_6, game.fADD_12}));
        // Mount numbers start at 1 and the loader's array at 0, so mount 25 is element 24. The
        // game's count is narrowed to a byte as the loader's is.
        for (int32_t mount = 1; mount <= 25; ++mount)
            EXPECT_EQ(row.fDamageState.fWeaponMaximum[std::size_t(mount - 1)],
                      int8_t(game.GetWeaponMount(mount).fNumber))
                << mount;
        // Bays count from 0 on both sides. The fighter type is compared only for a bay that holds
        // fighters; for an empty one the two readers may differ.
        for (int32_t bay = 0; bay < 4; ++bay) {
            EXPECT_EQ(row.fStoresState.fFighters[std::size_t(bay)], int8_t(game.fFighterBay[bay])) << bay;
            if (game.fFighterBay[bay] != 0)
                EXPECT_EQ(row.fStoresState.fFighterType[std::size_t(bay)], game.GetFighterType(bay)) << bay;
        }
        using tSystem = tDamageState::tSystem;
        // Each pair joins the loader's system, which is also the index into fSystemMaximum, with
        // the game's field for the same boxes. As the loader goes by token position, a shifted
        // column shows up here as wrong counts.
        const std::pair<tSystem, int32_t> systems[] = {{tDamageState::kLeftWarp, game.fLeftWarp},
                                                       {tDamageState::kCentreWarp, game.fCenterWarp},
                                                       {tDamageState::kImpulse, game.fImpulse},
                                                       {tDamageState::kAPR, game.fAPR},
                                                       {tDamageState::kBridge, game.fBridge},
                                                       {tDamageState::kSensors, game.fSensors},
                                                       {tDamageState::kScanners, game.fScanners},
                                                       {tDamageState::kDamageControl, game.fDamageControl},
                                                       {tDamageState::kInternalRepair, game.fRepair},
                                                       {tDamageState::kForwardHull, game.fForwardHull},
                                                       {tDamageState::kAftHull, game.fAftHull},
                                                       {tDamageState::kCentreHull, game.fCenterHull},
                                                       {tDamageState::kTractor, game.fTractors},
                                                       {tDamageState::kExcessDamage, game.fExtraDamage},
                                                       {tDamageState::kTransporters, game.fTransporters},
                                                       {tDamageState::kBattery, game.fBattery},
                                                       {tDamageState::kLab, game.fLab},
                                                       {tDamageState::kCargo, game.fCargo},
                                                       {tDamageState::kArmor, game.fArmor},
                                                       {tDamageState::kProbes, game.fProbes},
                                                       {tDamageState::kBarracks, game.fBarracks}};
        // The campaign's counts are bytes.
        for (const auto& [system, boxes] : systems)
            EXPECT_EQ(row.fDamageState.fSystemMaximum[std::size_t(system)], int8_t(boxes)) << system;
    }
}

TEST_F(SpecGen, DumpAndGeneratingAgainGiveIdenticalBytes)
{
    nPlatform::tTestFolder first;
    nPlatform::tTestFolder second;
    // Each run is a separate process writing to its own folder, so neither the folder's path nor
    // anything left from the first run may affect the bytes.
    for (const nPlatform::tTestFolder* folder : {&first, &second})
        ASSERT_EQ(nToolTest::RunProgram(QV_SPECGEN, {kFighters, kShips, "--root", folder->Path()}).fExitCode, 0);
    for (const char* table : {"assets/specs/shiplist.txt", "assets/specs/ftrlist.txt"}) {
        const std::vector<uint8_t> bytes = nPlatform::ReadFileAsBytes(first / table);
        // Without this check two empty files would count as identical.
        EXPECT_FALSE(bytes.empty()) << table;
        EXPECT_EQ(bytes, nPlatform::ReadFileAsBytes(second / table)) << table;
    }
    const std::string shipList = nPlatform::ReadFileText(first / "assets/specs/shiplist.txt");
    // A line before the header, then the columns in the campaign loader's order.
    const std::size_t headerStart = shipList.find('\n') + 1;
    // The first line is 17 characters and a line feed, so the header starts at offset 18.
    EXPECT_EQ(shipList.substr(0, headerStart), "# made by specgen\n");
    // The header is cut out with its own line feed, which the check of its last six characters
    // needs.
    const std::string header = shipList.substr(headerStart, shipList.find('\n', headerStart) + 1 - headerStart);
    EXPECT_EQ(header.substr(0, 10), "Race\tHull ");
    EXPECT_EQ(header.substr(header.size() - 6), "\tEnd\t\n");
    // These samples pin the places where the order is easiest to lose: "Num" and "Arc" around the
    // weapon columns, and "Cloak Boxes", which is in the header although a block may not set it.
    EXPECT_NE(header.find("\tCloak\tCloak Boxes\tNum\tHeavy Weapon 1\tArc\tNum\tHeavy Weapon 2\t"), std::string::npos);
    EXPECT_NE(header.find("\tNum\tWeapon 25\tArc\tProbes\t"), std::string::npos);
    EXPECT_NE(header.find("\tGeneral Max\tFighter Bay 1\t"), std::string::npos);
    EXPECT_NE(header.find("\tUI\tSuicide Base\t"), std::string::npos);
    // The header ends in a tab, so with one after each title the 159 tabs stand for 159 titles.
    EXPECT_EQ(std::count(header.begin(), header.end(), '\t'), 159);
    // Line ends are a bare line feed on every platform; a carriage return would change the bytes.
    EXPECT_EQ(shipList.find('\r'), std::string::npos);
    EXPECT_EQ(shipList.back(), '\n');
    const nToolTest::tProgramRun dump1 = nToolTest::RunProgram(QV_SPECGEN, {"--dump", kFighters, kShips});
    const nToolTest::tProgramRun dump2 = nToolTest::RunProgram(QV_SPECGEN, {"--dump", kFighters, kShips});
    EXPECT_EQ(dump1.fExitCode, 0);
    EXPECT_EQ(dump1.fOutput, dump2.fOutput);
}

// One broken input. fName becomes part of the test's name, so it must be unique and made of
// letters and digits. fError is what follows the file name and colon in the message: the line
// number, then the start of the text.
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
    // This folder is not created beforehand, so its absence after the run shows that not even a
    // directory was made.
    const std::string root = folder / "out";
    const nToolTest::tProgramRun run = nToolTest::RunProgram(QV_SPECGEN, {input, "--root", root});
    EXPECT_NE(run.fExitCode, 0);
    // For a wrong fourth line the output must contain the input's path followed by ":4: " and the
    // reason; more text may come before or after.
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
        // The campaign loader would read the two words as two cells.
        tBadInput{"BlankInAWordOfTheCampaignLoader", kShipStart + "    UI = X Y\nend\n",
                  "1: UI \"X Y\" holds a blank: the campaign loader reads a row's first 150 cells as words"},
        tBadInput{"ColumnOfTheCampaignLoaderOnly", kShipStart + "    Cloak Boxes = 2\nend\n",
                  "4: unknown title \"Cloak Boxes\""},
        tBadInput{"ModelWithoutExtension", kShipStart + "    Geometry = assets/models/X/X\nend\n", "4: X: Geometry"},
        tBadInput{"ModelOfTwoExtensions", kShipStart + "    Geometry = X.mod.bak\nend\n", "4: X: Geometry"},
        tBadInput{"FighterField", "fighter F\n    fRace = Vehlani\n    fSpeed = 3\nend\n",
                  "3: unknown field \"fSpeed\""},
        tBadInput{"SkippedFighter",
                  "fighter F\n    fRace = Vehlani\n    fHitPoints = 0\n    fBPV = 0\n    fGeometryFileName = f\nend\n",
                  "1: fHitPoints to fBPV sum to 0"}),
    [](const ::testing::TestParamInfo<tBadInput>& info) { return std::string(info.param.fName); });

}  // namespace
