// The sample ship table's warships carry hits before they die: a class with damage
// control also has an excess damage track, without which the first volley destroys the
// ship, so that none of its systems is ever damaged and its repair officer has nothing
// to repair; their Lumenar banks stand where they can charge. In a fleet battle of two
// empires' heavy cruisers the repair officers hand damaged systems to their engineering
// officers.
#include "QvTestPaths.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "ai/testing/BattleMinds.h"
#include "entity/specs/FighterSpecs.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/testing/Battle.h"
#include "shipsys/set/SystemKind.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace nAISampleDamageTrackTest {
namespace {

// The process's ship and fighter tables, those of the sample tree.
bool LoadSampleTables()
{
    SetCRTFileRootForTesting(QV_SAMPLE_DATA_DIR);
    ShipSpecManager().Reset();
    FighterSpecMgr().Reset();
    ShipSpecManager().SetProgramFolder(QV_SAMPLE_DATA_DIR);
    FighterSpecMgr().SetFolder(QV_SAMPLE_DATA_DIR);
    return ShipSpecManager().Load("assets/specs", "shiplist.txt");
}

TEST(SampleShipTable, EveryClassWithDamageControlHasAnExcessDamageTrack)
{
    ASSERT_TRUE(LoadSampleTables());
    int32_t repairing = 0;
    for (int32_t n = 0; n < ShipSpecManager().GetSpecCount(); ++n) {
        const tShipSpecs* spec = ShipSpecManager().GetSpecByIndex(n);
        ASSERT_NE(spec, nullptr) << n;
        if (spec->fDamageControl < 1)
            continue;
        ++repairing;
        EXPECT_GE(spec->fExtraDamage, 1) << spec->fClassName;
    }
    // The sample cruiser, destroyer and patrol fighter and the four empires' six classes each.
    EXPECT_GE(repairing, 27);
    ShipSpecManager().Reset();
    FighterSpecMgr().Reset();
}

// Every patrol fighter of the sample table (the class type of the Vehlani one) has warp
// engines: one without cannot move, whoever flies it.
TEST(SampleShipTable, EveryPatrolFighterHasWarpEngines)
{
    ASSERT_TRUE(LoadSampleTables());
    tShipSpecs reference;
    ASSERT_TRUE(ShipSpecManager().FindSpec("PF-V", reference));
    int32_t fighters = 0;
    for (int32_t n = 0; n < ShipSpecManager().GetSpecCount(); ++n) {
        const tShipSpecs* spec = ShipSpecManager().GetSpecByIndex(n);
        ASSERT_NE(spec, nullptr) << n;
        if (spec->fClassType != reference.fClassType)
            continue;
        ++fighters;
        EXPECT_GT(spec->fLeftWarp, 0) << spec->fClassName;
    }
    EXPECT_GE(fighters, 2);
    ShipSpecManager().Reset();
    FighterSpecMgr().Reset();
}

// Every armed warship of the sample table has sensors and scanners: without a sensor
// group its set never holds a lock on its target, so its direct-fire weapons never hit
// and the battle screen shows its target as "No Lock", whoever flies it. Only the
// planet, the colony world and the shuttle go without.
TEST(SampleShipTable, EveryArmedWarshipHasSensors)
{
    ASSERT_TRUE(LoadSampleTables());
    const std::string unarmedOrFixed[] = {"PL3", "CY", "V-SH"};
    int32_t armed = 0;
    for (int32_t n = 0; n < ShipSpecManager().GetSpecCount(); ++n) {
        const tShipSpecs* spec = ShipSpecManager().GetSpecByIndex(n);
        ASSERT_NE(spec, nullptr) << n;
        if (std::find(std::begin(unarmedOrFixed), std::end(unarmedOrFixed), std::string(spec->fClassName)) !=
            std::end(unarmedOrFixed))
            continue;
        bool weapons = false;
        for (int32_t mount = 0; mount < kWeaponMounts; ++mount)
            weapons = weapons || spec->GetWeaponMount(mount).fNumber > 0;
        if (!weapons)
            continue;
        ++armed;
        EXPECT_GT(spec->fSensors, 0) << spec->fClassName;
        EXPECT_GT(spec->fScanners, 0) << spec->fClassName;
    }
    // The sample cruiser, base, freighter, both patrol fighters, the Draketh cruiser and
    // destroyer and the empires' classes.
    EXPECT_GE(armed, 30);
    ShipSpecManager().Reset();
    FighterSpecMgr().Reset();
}

// Every Lumenar bank of the sample table stands on a Lumenar mount ("Weapon 11" to "Weapon
// 25"): only banks there feed the ship's Lumenar capacitor, so a bank on a heavy weapon
// mount never charges and never fires, whoever commands the ship. The Vehlani classes
// carry them.
TEST(SampleShipTable, EveryLumenarBankStandsOnALumenarMount)
{
    ASSERT_TRUE(LoadSampleTables());
    constexpr int32_t kFirstLumenarMount = 11;
    int32_t banks = 0;
    for (int32_t n = 0; n < ShipSpecManager().GetSpecCount(); ++n) {
        const tShipSpecs* spec = ShipSpecManager().GetSpecByIndex(n);
        ASSERT_NE(spec, nullptr) << n;
        for (int32_t mount = 1; mount <= kWeaponMounts; ++mount) {
            const tShipSpecs::tWeaponMount weapon = spec->GetWeaponMount(mount);
            if (weapon.fNumber < 1 || weapon.fWeaponType < kKindQv1 || weapon.fWeaponType > kKindQv4)
                continue;
            ++banks;
            EXPECT_GE(mount, kFirstLumenarMount) << spec->fClassName;
        }
    }
    // The sample cruiser's two mounts and the six Vehlani line classes' eleven.
    EXPECT_EQ(banks, 13);
    ShipSpecManager().Reset();
    FighterSpecMgr().Reset();
}

// The first ten sample classes take hits by their kind, as the empires' classes do
// (frigate 4, destroyer 6, light cruiser 8, heavy cruiser 10, carrier 12): none of them
// is destroyed by its first volley. The base station and the colony world outlast a
// carrier, a shuttle takes one hit as each craft of a squadron does, and the Draketh
// destroyer and patrol fighter have damage control as the empires' own do.
TEST(SampleShipTable, TheFirstTenClassesTakeHitsByTheirKind)
{
    ASSERT_TRUE(LoadSampleTables());
    const struct {
        const char* fClass;
        int32_t fExtraDamage;
        int32_t fDamageControl;
    } cases[] = {
        {"CA-V", 10, 4}, {"SB-V", 16, 0}, {"FRT-V", 4, 0}, {"PF-V", 4, 0}, {"V-SH", 1, 0},
        {"CL-D", 8, 0},  {"DD-D", 6, 2},  {"PF-D", 4, 2},  {"PL3", 20, 0}, {"CY", 12, 0},
    };
    for (const auto& c : cases) {
        tShipSpecs spec;
        ASSERT_TRUE(ShipSpecManager().FindSpec(c.fClass, spec)) << c.fClass;
        EXPECT_EQ(spec.fExtraDamage, c.fExtraDamage) << c.fClass;
        EXPECT_EQ(spec.fDamageControl, c.fDamageControl) << c.fClass;
    }
    ShipSpecManager().Reset();
    FighterSpecMgr().Reset();
}

// The number on the side's line "minds officer repair operations N"; -1 without one.
int32_t RepairOperations(const std::vector<std::string>& lines)
{
    const std::string words = "minds officer repair operations ";
    for (const std::string& line : lines)
        if (line.rfind(words, 0) == 0)
            return std::atoi(line.c_str() + words.size());
    return -1;
}

TEST(SampleShipTable, TheRepairOfficersOfAnEmpiresFleetRepairTheirDamagedShips)
{
    nAITest::tAIBattleMinds minds(true, true);
    nBattle::tBattleOptions options;
    options.fData = QV_SAMPLE_DATA_DIR;
    options.fFrames = 600;
    options.fClasses = {"DCA", "VCA"};
    options.fShipsPerSide = 3;
    options.fMinds = &minds;
    nBattle::tBattle battle(options);
    const nAITest::tAIBattleMinds::tReleaseFirst release{minds};
    ASSERT_TRUE(battle.Ready()) << battle.Error();
    const nBattle::tBattleEnd end = battle.RunInProcess([](int32_t, uint32_t) {});
    ASSERT_TRUE(end.fStarted) << end.fError;
    EXPECT_EQ(end.fApartAt, -1);
    const std::array<int32_t, 2> operations{RepairOperations(nBattle::tBattle::CountLines(end.fCounts)),
                                            RepairOperations(nBattle::tBattle::CountLines(end.fCountsB))};
    EXPECT_GE(operations[0], 0);
    EXPECT_GE(operations[1], 0);
    EXPECT_GT(operations[0] + operations[1], 0);
}

}  // namespace
}  // namespace nAISampleDamageTrackTest
