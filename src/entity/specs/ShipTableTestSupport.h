/*
 * Supplies the pieces of a table test: Line and Header build tab-separated text, the fixture
 * writes it into its folder, and LoadShips has the ship manager read it from there. Both managers
 * are shared between tests, so the fixture resets them before and after each one. ChecksumBytes
 * stands apart from the tables; it spells out a record's checksummed bytes so that AddToCRC can be
 * checked against a second listing.
 */
#pragma once
// Test support for the ship and fighter tables: tables written as real files into a
// test folder that both managers read from, and both managers reset around each test.
#include "entity/specs/FighterSpecs.h"
#include "entity/specs/ShipSpecManager.h"
#include "platform/testing/Crc32TestSupport.h"
#include "platform/testing/FolderTestSupport.h"

#include <bit>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nShipTableTest {

// Cells joined by tabs, with a line feed.
inline std::string Line(const std::vector<std::string>& cells)
{
    std::string line;
    // The tab goes before each cell but the first, so the line has no tab at its end unless the
    // last cell is empty. No cells at all give a bare line feed.
    for (std::size_t i = 0; i < cells.size(); ++i)
        line += (i > 0 ? "\t" : "") + cells[i];
    return line + "\n";
}

// The header line: the titles from "Race" on, then "End" and a tab.
inline std::string Header(const std::vector<std::string>& titles)
{
    std::vector<std::string> cells = titles;
    cells.push_back("End");
    // The empty last cell is what produces the closing tab: the one title Race gives Race, tab,
    // End, tab, line feed.
    cells.push_back("");
    return Line(cells);
}

using nPlatform::BitwiseCrc32;

inline void PutU32(std::vector<uint8_t>& bytes, uint32_t value)
{
    // Shifting puts the lowest byte first whatever the machine's own byte order, so 100 becomes 64
    // 00 00 00.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The checksummed bytes of a record, listed field by field in their order.
inline std::vector<uint8_t> ChecksumBytes(const tShipSpecs& spec)
{
    auto Put = [](std::vector<uint8_t>& bytes, uint32_t value) { PutU32(bytes, value); };
    std::vector<uint8_t> bytes;
    for (int32_t v : {spec.fRaceType, spec.fHullType, spec.fSpecialRole, spec.fHET, spec.fHETBreakDown, spec.fStealth,
                      spec.fSizeClass, spec.fTurnMode})
        Put(bytes, static_cast<uint32_t>(v));
    // The float goes in as its bit pattern, not converted to an integer: 0.75 gives 3f400000,
    // whereas a conversion would give 0.
    Put(bytes, std::bit_cast<uint32_t>(spec.fMoveCost));
    for (int32_t v : {spec.fRegularCrew, spec.fBoardingPartiesBase, spec.fBoardingPartiesMax, spec.fDeckCrews,
                      spec.fTotalCrew, spec.fMinCrew, spec.fCloakCost})
        Put(bytes, static_cast<uint32_t>(v));
    for (int32_t i = 1; i <= 6; ++i)
        Put(bytes, static_cast<uint32_t>(spec.GetShield(i)));
    // Three values are taken from each mount, also from mounts without weapons, so the length
    // stays fixed. The number of shots is left out.
    for (int32_t m = 1; m <= 25; ++m) {
        Put(bytes, static_cast<uint32_t>(spec.GetWeaponMount(m).fNumber));
        Put(bytes, static_cast<uint32_t>(spec.GetWeaponMount(m).fWeaponType));
        Put(bytes, static_cast<uint32_t>(spec.GetWeaponMount(m).fArc));
    }
    for (int32_t v :
         {spec.fProbes, spec.fTBombBase, spec.fTBombMax, spec.fNuclearMineBase, spec.fNuclearMineMax, spec.fDroneRackB,
          spec.fADD_6, spec.fADD_12, spec.fShuttleSize, spec.fShuttleLaunchRate, spec.fShuttlesGenBase,
          spec.fShuttlesGenMax, spec.fShuttlesSPBase, spec.fShuttlesSPMax, spec.fShuttlesSuBase, spec.fShuttlesSuMax,
          spec.fShuttlesWWBase, spec.fShuttlesWWMax, spec.fReplShuttles})
        Put(bytes, static_cast<uint32_t>(v));
    for (int32_t b = 0; b < 4; ++b)
        Put(bytes, static_cast<uint32_t>(spec.GetFighterBay(b)));
    // fBPV comes after fBattery here, while the streamed record has it before the years and
    // fImpulse, so this list cannot be copied from the stream order.
    for (int32_t v : {spec.fArmor,
                      spec.fForwardHull,
                      spec.fCenterHull,
                      spec.fAftHull,
                      spec.fCargo,
                      spec.fBarracks,
                      spec.fRepair,
                      spec.fLeftWarp,
                      spec.fRightWarp,
                      spec.fCenterWarp,
                      spec.fImpulse,
                      spec.fAPR,
                      spec.fBattery,
                      spec.fBPV,
                      spec.fFirstYearAvailable,
                      spec.fLastYearAvailable,
                      spec.fBridge,
                      spec.fSecurity,
                      spec.fLab,
                      spec.fTransporters,
                      spec.fTractors,
                      spec.fMechTractors,
                      spec.fSpecialSensors,
                      spec.fSensors,
                      spec.fScanners,
                      spec.fDroneControl,
                      spec.fExplosionStrength,
                      spec.fAcceration,
                      spec.fDamageControl,
                      spec.fExtraDamage})
        Put(bytes, static_cast<uint32_t>(v));
    Put(bytes, std::bit_cast<uint32_t>(spec.fShipCost));
    Put(bytes, static_cast<uint32_t>(spec.fRefitCost));
    return bytes;
}

// Derive from this to test against real table files. GoogleTest builds a new fixture for each
// test, so the folder is new each time, while the managers live on and need the resets.
class tTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes before the folders are set, so nothing it clears can undo them.
        ResetBoth();
        ShipSpecManager().SetProgramFolder(fFolder.Path());
        FighterSpecMgr().SetFolder(fFolder.Path());
    }
    // Runs while fFolder still exists, as members are destroyed after TearDown.
    void TearDown() override { ResetBoth(); }

    static void ResetBoth()
    {
        ShipSpecManager().Reset();
        FighterSpecMgr().Reset();
    }

    // The default name is the file LoadShips reads; text written under another name is not picked
    // up by LoadShips.
    void WriteShips(const std::string& text, const std::string& name = "assets/specs/shiplist.txt") const
    {
        fFolder.Write(name, text);
    }
    void WriteFighters(const std::string& text) const { fFolder.Write("assets/specs/ftrlist.txt", text); }
    // The path is relative to the folder given to the manager in SetUp. The ships have to be
    // written before this call.
    bool LoadShips() const { return ShipSpecManager().Load("assets/specs", "shiplist.txt"); }

    nPlatform::tTestFolder fFolder;
};

}  // namespace nShipTableTest
