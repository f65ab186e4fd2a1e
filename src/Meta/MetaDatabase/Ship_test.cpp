/*
 * Pins the ship record's byte layout, SQL texts and arithmetic to expected values worked out by
 * hand. Small builders assemble the expected body piece by piece, and the SQL tests reuse the same
 * bytes as hex, so a change of layout shows in both. The arithmetic tests set maxima and counts
 * directly in the ship's damage and stores, call an operation and then look at the result. Class
 * types and trade-in values run as tables of named cases.
 */
#include "Meta/MetaDatabase/Ship.h"

#include "Meta/MetaDatabase/SQLBlobWriter.h"
#include "Meta/MetaDatabase/testing/RecordCases.h"
#include "common/DataStore/testing/StreamTestSupport.h"
#include "common/ProcessSwitches.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <string>

namespace {

using nStreamTest::tBytes;
using tItemRates = tStoresState::tItemRates;

void Append(tBytes& bytes, const tBytes& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
}

// The ship-state bodies of default members, by hand.
tBytes DefaultDamage()
{
    // The same 100 must appear as DamageSize in the SQL texts.
    return tBytes(100, 0x00);
}

// Adds up to 387 bytes: 230 at the front, 25 mounts of 4 bytes, then 57 for the stock and the
// bays. The mounts need their own loop because their first two bytes are not zero by default.
tBytes DefaultStores()
{
    tBytes bytes(214 + 12 + 4, 0x00);  // missiles, shuttle triples, the hold's count
    for (int mount = 0; mount < 25; ++mount)
        Append(bytes, {0xFF, 0xFF, 0x00, 0x00});  // no weapon, arc 0
    Append(bytes, tBytes(9 + 4 * 12, 0x00));      // the stock, the bays
    return bytes;
}

// Seven posts of four 32-bit words each make 112 bytes; the second word of a post is 1 by default.
tBytes DefaultOfficers()
{
    tBytes bytes;
    for (int post = 0; post < 7; ++post)
        Append(bytes, nRecordTest::Hex("00000000 01000000 00000000 00000000"));
    return bytes;
}

// The nested bodies go between the turn created and the flags, in the order damage, stores,
// officers, just as WriteBody puts them.
tBytes DefaultShip()
{
    // Words are little-endian, so class type 3 reads 03000000. The empty class name is a bare
    // length of 0, the special role -1 is FFFFFFFF, and the name is a length of 6 followed by its
    // letters. This part is 51 bytes long.
    tBytes bytes = nRecordTest::Hex("00000000 00000000 | 00000000 | 00 | 00000000 03000000 00000000 00000000 | "
                                    "00000000 | FFFFFFFF | 06000000 4E6F4E616D65 | 00000000");
    Append(bytes, DefaultDamage());
    Append(bytes, DefaultStores());
    Append(bytes, DefaultOfficers());
    Append(bytes, nRecordTest::Hex("00000000"));
    return bytes;
}

// Borrows the blob writer's own conversion, so the expected SQL takes its digit format from there
// while the bytes still come from the builders above.
std::string HexOf(const tBytes& bytes)
{
    return tSQLBlobWriter::ToHex(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

TEST(ShipTest, ADefaultShipStreamsItsDefaults)
{
    const tShip ship;
    const tBytes golden = DefaultShip();
    // 51 bytes up to the turn, 100 of damage, 387 of stores, 112 of officers and 4 of flags.
    ASSERT_EQ(golden.size(), 654u);
    EXPECT_EQ(nStreamTest::Written(ship, 0), golden);
    tShip back;
    // Starting from values other than the defaults shows that reading really replaces them; a
    // fresh ship would match even if these fields were skipped.
    back.SetName("other");
    back.SetClassType(9);
    EXPECT_EQ(nStreamTest::ReadInto(back, golden, 8), golden.size());
    EXPECT_TRUE(nRecordTest::SameShip(ship, back));
    // A body cut short at any point has to throw instead of giving a half-filled ship.
    nStreamTest::ExpectEveryCutThrows<tShip>(golden, 8);
}

TEST(ShipTest, SqlTextsOfADefaultShip)
{
    // The switch is process-wide and affects the text the base class adds, so the SQL tests set it
    // themselves and do not depend on what ran before.
    nCommon::ProcessSwitches().fDefaultOutputFlags = 0;
    tShip ship;
    ship.Attach(nDatabase::tID(7));
    const std::string damage = HexOf(DefaultDamage());
    const std::string stores = HexOf(DefaultStores());
    const std::string officers = HexOf(DefaultOfficers());
    std::ostringstream values;
    ship.WriteSQLValues(values, true);
    // The text ends in a closing bracket and a space even though last is true, and each blob is
    // preceded by its size: 100, 387 and 112. The special role is missing because it has no
    // column.
    EXPECT_EQ(values.str(), "Values( 7, '1969-12-31 19:00:00', 0, 0, 0, 0, 3, 0, 0, '', 0, 'NoName', 100, '" + damage +
                                "', 387, '" + stores + "', 112, '" + officers + "', 0) ");
    std::ostringstream assignments;
    ship.WriteSQLAssignments(&assignments, true);
    // The double spaces before the size names are expected: one ends the separator before the
    // blob, the other begins the blob's own text.
    EXPECT_EQ(assignments.str(), "Owner=0, IsInAuction=0, Race=0, ClassType=3, BPV=0, EPV=0, ShipClassName='', "
                                 "TurnCreated=0, Name='NoName',  DamageSize=100, Damage='" +
                                     damage + "',  StoresSize=387, Stores='" + stores +
                                     "',  OfficersSize=112, Officers='" + officers + "', Flags=0");
}

TEST(ShipTest, QuotesInNamesAreDoubled)
{
    nCommon::ProcessSwitches().fDefaultOutputFlags = 0;
    tShip ship;
    ship.SetName("Ke'vos");
    ship.SetShipClassName("C'A");
    std::ostringstream values;
    ship.WriteSQLValues(values, true);
    // The search string runs from the class name through the turn to the damage size, so it checks
    // the order of the columns together with the doubled quotes.
    EXPECT_NE(values.str().find(", 'C''A', 0, 'Ke''vos', 100, "), std::string::npos) << values.str();
    std::ostringstream assignments;
    ship.WriteSQLAssignments(&assignments, true);
    EXPECT_NE(assignments.str().find("ShipClassName='C''A', TurnCreated=0, Name='Ke''vos',  DamageSize="),
              std::string::npos)
        << assignments.str();
}

struct tClassTypeCase {
    const char* fName;
    int32_t fClassType;
    int32_t fFlags;
};

class ShipFromSpecTest : public testing::TestWithParam<tClassTypeCase> {};

// Every field taken from the specification gets a value different from its default, so a forgotten
// copy fails the comparison.
TEST_P(ShipFromSpecTest, CopiesTheRowAndFlagsBasesAndPlanets)
{
    tSpecEntry spec;
    spec.fClassType = GetParam().fClassType;
    spec.fRace = 4;
    spec.fBPV = 130;
    spec.fEPV = 131;
    spec.fClassName = "BS";
    spec.fSpecialRole = 9;
    spec.fDamageState.fSystemMaximum[tDamageState::kBridge] = 3;
    spec.fStoresState.fShuttles[tStoresState::kPlainShuttles] = {2, 2, 2};
    tShip ship(spec, 12, "Outpost");
    ship.SetInAuction(true);
    // Built from the same specification after the first ship was put up for auction, so the checks
    // also show that nothing carries over from one ship to the next.
    const tShip made(spec, 12, "Outpost");
    EXPECT_EQ(made.GetFlags(), GetParam().fFlags);
    EXPECT_EQ(made.IsBase(), (GetParam().fFlags & 1) != 0);
    EXPECT_EQ(made.IsPlanet(), (GetParam().fFlags & 2) != 0);
    EXPECT_EQ(made.GetClassType(), GetParam().fClassType);
    EXPECT_EQ(made.GetRace(), 4);
    EXPECT_EQ(made.GetBPV(), 130);
    EXPECT_EQ(made.GetEPV(), 131);
    EXPECT_EQ(made.GetShipClassName(), "BS");
    EXPECT_EQ(made.GetSpecialRole(), 9);
    EXPECT_EQ(made.GetName(), "Outpost");
    EXPECT_EQ(made.GetTurnCreated(), 12);
    EXPECT_FALSE(made.IsInAuction());
    EXPECT_FALSE(made.GetOwner().IsValid());
    EXPECT_TRUE(made.GetDamageStateConst() == spec.fDamageState);
    EXPECT_EQ(made.GetStoresStateConst().fShuttles[0].fCount, 2);
}

// The types sit at the edges of the ranges: 13 and 16 are the first and last base, 17 lies in the
// gap and must get no flag, and 18 is the planet.
const tClassTypeCase kClassTypeCases[] = {
    {"Cruiser", 6, 0},   {"ListeningPost", 13, 1}, {"BaseStation", 14, 1},
    {"Starbase", 16, 1}, {"Monster", 17, 0},       {"Planet", 18, 2},
};

// GoogleTest accepts only letters, digits and underscores in these names, hence the spelling
// without spaces.
INSTANTIATE_TEST_SUITE_P(ClassTypes, ShipFromSpecTest, testing::ValuesIn(kClassTypeCases),
                         [](const testing::TestParamInfo<tClassTypeCase>& info) { return info.param.fName; });

TEST(ShipTest, AValidOwnerTakesTheShipOutOfTheAuction)
{
    tShip ship;
    ship.SetInAuction(true);
    // A default ID is not valid, so this assignment must leave the auction flag set.
    ship.SetOwner(nDatabase::tID());
    EXPECT_TRUE(ship.IsInAuction());
    ship.SetOwner(nDatabase::tID(5));
    EXPECT_FALSE(ship.IsInAuction());
    EXPECT_EQ(ship.GetOwner().Get(), 5u);
}

TEST(ShipTest, WithoutPresentEntriesNothingIsDamaged)
{
    tShip ship;
    ship.SetBPV(500);
    tDamageState& damage = ship.GetDamageState();
    // A negative maximum marks an entry as absent. The 3 boxes set below must then be ignored, and
    // with nothing to divide by the fraction has to be exactly 0.
    damage.fSystemMaximum.fill(-1);
    damage.fWeaponMaximum.fill(-1);
    damage.fSystemBoxes.fill(3);
    EXPECT_EQ(ship.GetDamageFraction(), 0.0);
    EXPECT_EQ(ship.GetRepairCost(2.0), 0);
}

TEST(ShipTest, RepairRaisesEachDamagedEntryByTheMinimumUpToItsMaximum)
{
    tShip ship;
    tDamageState& damage = ship.GetDamageState();
    damage.fSystemMaximum[tDamageState::kBridge] = 4;
    damage.fSystemBoxes[tDamageState::kBridge] = 2;
    damage.fSystemMaximum[tDamageState::kSensors] = 3;
    damage.fSystemBoxes[tDamageState::kSensors] = 3;
    damage.fWeaponMaximum[0] = 2;
    damage.fWeaponBoxes[0] = 0;
    damage.fSystemMaximum[tDamageState::kCargo] = 127;
    damage.fSystemBoxes[tDamageState::kCargo] = 126;
    // With ratio 0 only the minimum acts: the bridge goes from 2 to 3, the full sensors stay at 3,
    // and the scanners, whose maximum is 0, gain nothing.
    ship.RepairDamage(0.0f, 1);
    EXPECT_EQ(damage.fSystemBoxes[tDamageState::kBridge], 3);
    EXPECT_EQ(damage.fSystemBoxes[tDamageState::kSensors], 3);
    EXPECT_EQ(damage.fWeaponBoxes[0], 1);
    EXPECT_EQ(damage.fSystemBoxes[tDamageState::kCargo], 127);
    EXPECT_EQ(damage.fSystemBoxes[tDamageState::kScanners], 0);
    EXPECT_EQ(damage.fSystemMaximum[tDamageState::kBridge], 4);
    // A step past the byte's range stops at the maximum instead of wrapping.
    damage.fSystemBoxes[tDamageState::kCargo] = 100;
    ship.RepairDamage(0.0f, 127);
    EXPECT_EQ(damage.fSystemBoxes[tDamageState::kCargo], 127);
    damage.fSystemBoxes[tDamageState::kBridge] = 0;
    // A NaN ratio with minimum 0 must add nothing. If NaN became a large step, the bridge would
    // jump from 0 to its maximum of 4.
    ship.RepairDamage(std::numeric_limits<float>::quiet_NaN(), 0);
    EXPECT_EQ(damage.fSystemBoxes[tDamageState::kBridge], 0);
}

// Racks of 4 spaces holding 8 missiles, with the count given.
void LoadMissiles(tStoresState& stores, int32_t count)
{
    tStoresState::tMissileInfo& missiles = stores.GetMissileInfo();
    missiles.fRackCapacity[0] = 4;
    missiles.fRacks[0] = 1;
    missiles.fSpeedClass = 2;
    missiles.DistributeMissiles(count);
}

TEST(ShipTest, ResupplyFillsByTheStepButNeverOverfillsTheRacks)
{
    tShip ship;
    tStoresState& stores = ship.GetStoresState();
    LoadMissiles(stores, 6);
    ASSERT_EQ(stores.GetMissileInfo().MissileCapacity(), 8);
    // The triple holds base, maximum and count, in that order: 1 shuttle aboard, room for 4.
    stores.fShuttles[tStoresState::kPlainShuttles] = {2, 4, 1};
    stores.fShuttles[tStoresState::kWildWeasels] = {1, 2, 0};
    stores.fCountC[0] = 6;
    stores.fFighters[0] = 1;
    stores.fStockMaximum[tStoresState::kBoardingParties] = 2;
    // The missiles would go from 6 to 9 with room for 8, so they stay at 6. Shuttles go from 1 to
    // 4 and fighters from 1 to 4 by the minimum of 3, while the boarding parties stop at their
    // maximum of 2. Wild weasels are not resupplied.
    ship.Resupply(0.5f, 3);
    EXPECT_EQ(stores.GetMissileInfo().TotalMissiles(), 6);
    EXPECT_EQ(stores.fShuttles[tStoresState::kPlainShuttles].fCount, 4);
    EXPECT_EQ(stores.fShuttles[tStoresState::kWildWeasels].fCount, 0);
    EXPECT_EQ(stores.fFighters[0], 4);
    EXPECT_EQ(stores.fStockCount[tStoresState::kBoardingParties], 2);
    // Ratio 1 asks for exactly the room left, 2 missiles and 2 fighters, so now the racks do fill.
    ship.Resupply(1.0f, 0);
    EXPECT_EQ(stores.GetMissileInfo().TotalMissiles(), 8);
    EXPECT_EQ(stores.fFighters[0], 6);
}

TEST(ShipTest, AppliedStoresStayWithinTheShipsOwnMaxima)
{
    tShip ship;
    tStoresState& stores = ship.GetStoresState();
    stores.fShuttles[tStoresState::kPlainShuttles] = {2, 4, 2};
    stores.fShuttles[tStoresState::kScatterPacks] = {0, 2, 2};
    stores.fCountC[1] = 3;
    stores.fStockMaximum = {6, 2, 3};
    tStoresState other;
    // The foreign maximum of 100 must not be adopted: the count is cut to the ship's own 4. The
    // negative counts below test the lower end and must come out as 0.
    other.fShuttles[tStoresState::kPlainShuttles] = {0, 100, 100};
    other.fShuttles[tStoresState::kScatterPacks] = {0, 0, -5};
    other.fFighters[1] = 9;
    other.fGrade[1] = 7;
    other.fFighterType[1] = "F-2";
    other.fStockCount = {4, -1, 3};
    // The ship itself has no racks set up, so the 5 missiles found at the end show that the
    // missile data was taken over whole.
    LoadMissiles(other, 5);
    ship.ApplyStoresState(other);
    EXPECT_EQ(stores.fShuttles[tStoresState::kPlainShuttles].fCount, 4);
    EXPECT_EQ(stores.fShuttles[tStoresState::kPlainShuttles].fMaximum, 4);
    EXPECT_EQ(stores.fShuttles[tStoresState::kScatterPacks].fCount, 0);
    EXPECT_EQ(stores.fFighters[1], 3);
    EXPECT_EQ(stores.fGrade[1], 7);
    EXPECT_EQ(stores.fFighterType[1], "F-2");
    EXPECT_EQ(stores.fStockCount[0], 4);
    EXPECT_EQ(stores.fStockCount[1], 0);
    EXPECT_EQ(stores.fStockCount[2], 3);
    EXPECT_EQ(stores.GetMissileInfo().TotalMissiles(), 5);
}

TEST(ShipTest, AppliedDamageStaysWithinTheShipsOwnMaxima)
{
    tShip ship;
    ship.GetDamageState().fSystemMaximum[tDamageState::kBridge] = 4;
    ship.GetDamageState().fWeaponMaximum[3] = 2;
    tDamageState other;
    // One value above the maximum and one below zero, spread over systems and weapons, so both
    // ends and both arrays are covered: 9 becomes 4 and -2 becomes 0.
    other.fSystemBoxes[tDamageState::kBridge] = 9;
    other.fWeaponBoxes[3] = -2;
    ship.ApplyDamageState(other);
    EXPECT_EQ(ship.GetDamageStateConst().fSystemBoxes[tDamageState::kBridge], 4);
    EXPECT_EQ(ship.GetDamageStateConst().fWeaponBoxes[3], 0);
    EXPECT_EQ(ship.GetDamageStateConst().fSystemMaximum[tDamageState::kBridge], 4);
}

TEST(ShipTest, ClearingExtraDamageZeroesTheExcessBoxesOnly)
{
    tShip ship;
    tDamageState& damage = ship.GetDamageState();
    damage.fSystemMaximum[tDamageState::kExcessDamage] = 6;
    damage.fSystemBoxes[tDamageState::kExcessDamage] = 5;
    damage.fSystemBoxes[tDamageState::kTractor] = 2;
    // Same index but in the weapon array, which must keep its box when the system entry is
    // cleared.
    damage.fWeaponBoxes[tDamageState::kExcessDamage] = 1;
    ship.ClearExtraDamage();
    EXPECT_EQ(damage.fSystemBoxes[tDamageState::kExcessDamage], 0);
    EXPECT_EQ(damage.fSystemMaximum[tDamageState::kExcessDamage], 6);
    EXPECT_EQ(damage.fSystemBoxes[tDamageState::kTractor], 2);
    EXPECT_EQ(damage.fWeaponBoxes[tDamageState::kExcessDamage], 1);
}

// The setup function changes both the ship and the rates, so a case can leave out prices as well
// as stores.
struct tTradeInCase {
    const char* fName;
    std::function<void(tShip&, tItemRates&)> fSetUp;
    double fTradeInRate;
    double fRepairRate;
    int32_t fValue;
};

// GoogleTest finds this by argument type and prints the case name in failures; otherwise it would
// show the struct as raw bytes.
void PrintTo(const tTradeInCase& c, std::ostream* os)
{
    *os << c.fName;
}

class ShipTradeInTest : public testing::TestWithParam<tTradeInCase> {};

TEST_P(ShipTradeInTest, WorthLessRepairsAndShortfalls)
{
    tShip ship;
    tItemRates rates;
    GetParam().fSetUp(ship, rates);
    EXPECT_EQ(ship.GetTradeInValue(GetParam().fTradeInRate, GetParam().fRepairRate, rates), GetParam().fValue);
}

// BPV 100, half its boxes gone, shuttles, missiles, a fighter bay and marines at the counts given.
void SetUpStores(tShip& ship, tItemRates& rates, int8_t shuttles, int32_t missiles, int8_t fighters, int8_t marines)
{
    // 2 of 4 boxes make a damage fraction of 0.5, so at BPV 100 the repair costs 50 times the
    // repair rate.
    ship.SetBPV(100);
    ship.GetDamageState().fSystemMaximum[tDamageState::kBridge] = 4;
    ship.GetDamageState().fSystemBoxes[tDamageState::kBridge] = 2;
    tStoresState& stores = ship.GetStoresState();
    // The base is 3 and the maximum 4, so a count of 4 is a real surplus and a count of 1 falls
    // short by 2, costing 4 at the rate of 2.0.
    stores.fShuttles[tStoresState::kPlainShuttles] = {3, 4, shuttles};
    LoadMissiles(stores, missiles);
    stores.fCountC[0] = 2;
    stores.fCountB[0] = 2;
    stores.fFighters[0] = fighters;
    stores.fFighterType[0] = "F1";
    // The base type equals the current one, so the bay's loss depends on the count alone: 1 of 2
    // fighters at a price of 10 costs 10.
    stores.fSecondText[0] = "F1";
    stores.fStockMaximum[tStoresState::kBoardingParties] = 4;
    stores.fStockBase[tStoresState::kBoardingParties] = 2;
    stores.fStockCount[tStoresState::kBoardingParties] = marines;
    rates.SetRate(tItemRates::kMissiles, 1.0);
    rates.SetRate(tItemRates::kFighters, 1.0);
    rates.SetRate(tItemRates::kShuttles, 2.0);
    rates.SetKindRate(tStoresState::kBoardingParties, 2.0);
    rates.fFighterTypes.emplace_back("F1", 10);
}

// The first case falls short everywhere. In the second, worth 50 and repair 50 cancel out. The
// third halves the repair rate, so 50 - 25 leaves 25, and the extra shuttle and marines must not
// raise it. The last two check that a product beyond 32 bits stops at the largest value and that
// NaN rates end at 0.
const tTradeInCase kTradeInCases[] = {
    // 50 - 50 - 4 - 4 - 10 - 4.
    {"EveryShortfallCounts", [](tShip& s, tItemRates& r) { SetUpStores(s, r, 1, 4, 1, 0); }, 0.5, 1.0, -22},
    {"StoresAtTheirBaseCostNothing", [](tShip& s, tItemRates& r) { SetUpStores(s, r, 3, 8, 2, 2); }, 0.5, 1.0, 0},
    {"StoresAboveTheirBaseAddNothing", [](tShip& s, tItemRates& r) { SetUpStores(s, r, 4, 8, 2, 4); }, 0.5, 0.5, 25},
    {"AnUnpricedFighterCostsNothing",
     [](tShip& s, tItemRates& r) {
         // The bay is one fighter short, but F9 has no price, so both sides of its comparison are
         // 0 and only worth and repair remain.
         SetUpStores(s, r, 3, 8, 1, 2);
         s.GetStoresState().fFighterType[0] = "F9";
         s.GetStoresState().fSecondText[0] = "F9";
     },
     0.5, 1.0, 0},
    {"AHugeRateStopsAtTheTop", [](tShip& s, tItemRates&) { s.SetBPV(std::numeric_limits<int32_t>::max()); }, 1e10, 1.0,
     INT32_MAX},
    {"ANaNRateIsWorthNothing", [](tShip& s, tItemRates&) { s.SetBPV(100); }, std::nan(""), std::nan(""), 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, ShipTradeInTest, testing::ValuesIn(kTradeInCases),
                         [](const testing::TestParamInfo<tTradeInCase>& info) { return info.param.fName; });

}  // namespace
