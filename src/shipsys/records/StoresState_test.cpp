/*
 * Checks the stream layout, the validity answers and the fighter price rules of tStoresState and
 * its nested tItemRates. Golden bytes written by hand grow from GoldenHead to GoldenBody and are
 * compared with what GoldenStores writes, then read back and written again, so a field lost in
 * either direction shows. Some of the damaged bodies in the later tests are cut or altered from
 * the same goldens, so a change of layout has to be made in GoldenStores and in the byte helpers
 * together. Tables of cases cover validity, stepping through the fighter types and refused counts.
 */
#include "shipsys/records/StoresState.h"

#include "common/DataStore/testing/StreamTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

using nStreamTest::tBytes;
using tItemRates = tStoresState::tItemRates;

void Append(tBytes& bytes, const tBytes& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
}

// Neighbouring fields get unequal values, so that two of them swapped in the stream would change
// the bytes: bay 0 holds 5, 2, 1 and 3. What is not set here keeps its default, which the golden
// bytes spell out as well.
tStoresState GoldenStores()
{
    tStoresState stores;
    stores.fMissiles.fAmmoType = 3;
    stores.fShuttles[tStoresState::kPlainShuttles] = {1, 4, 2};
    stores.fShuttles[tStoresState::kScatterPacks] = {0, 2, 2};
    tTransporterHoldItem item;
    item.fKind = 28;
    item.fCount = 3;
    stores.fTransporterHold.push_back(item);
    stores.fWeaponHealth[0] = 1000;
    // Two different bytes, so the byte order shows: the stream holds 02 01.
    stores.fWeaponArc[0] = 0x0102;
    stores.fStockMaximum = {6, 0, 3};
    stores.fStockBase = {2, 0, 3};
    // The -1 shows that the byte keeps its sign: it is written as 0xFF and must come back as -1.
    stores.fStockCount = {1, 0, -1};
    stores.fFighters[0] = 5;
    stores.fCountB[0] = 2;
    stores.fCountC[0] = 1;
    stores.fGrade[0] = 3;
    stores.fFighterType[0] = "Ab";
    stores.fSecondText[0] = "z";
    return stores;
}

// Up to the transporter hold's count: the missiles (ammo type 3) and the shuttle triples.
tBytes GoldenHead()
{
    // Of the 214 bytes before the shuttles, the golden record changes only the one at offset 2.
    // The four triples follow as base, maximum, count; the two in the middle stay zero, so the
    // head ends at 214 + 12 = 226 bytes.
    tBytes bytes(214, 0x00);
    bytes[2] = 0x03;
    Append(bytes, {0x01, 0x04, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x02});
    return bytes;
}

tBytes GoldenBody()
{
    tBytes bytes = GoldenHead();
    // A 32-bit item count, then kind and count of the one item, 32 bits each with the low byte
    // first: 0x1C is kind 28.
    Append(bytes, {0x01, 0x00, 0x00, 0x00, 0x1C, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00});  // the hold
    // Two bytes each, low byte first: health 1000 is 0x03E8, the arc 0x0102.
    Append(bytes, {0xE8, 0x03, 0x02, 0x01});                                                  // mount 0
    for (int i = 1; i < 25; ++i)
        Append(bytes, {0xFF, 0xFF, 0x00, 0x00});                            // no weapon
    // Grouped by item, although the record keeps three separate arrays: maximum, base and count of
    // item 0 (6, 2, 1), then of item 1 and of item 2, whose count of -1 is the closing 0xFF.
    Append(bytes, {0x06, 0x02, 0x01, 0x00, 0x00, 0x00, 0x03, 0x03, 0xFF});  // the stock
    // Bay 0 is gathered from six arrays in the same way: four single bytes, then two texts, each
    // behind a 32-bit length and without a closing zero.
    Append(bytes, {0x05, 0x02, 0x01, 0x03, 0x02, 0x00, 0x00, 0x00, 'A', 'b', 0x01, 0x00, 0x00, 0x00, 'z'});
    // An empty bay still takes 12 bytes: its four single bytes and two text lengths of zero.
    for (int b = 1; b < 4; ++b)
        Append(bytes, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    return bytes;
}

TEST(StoresStateTest, BodyInItsOrder)
{
    // Head, shuttles, hold, 25 mounts of 4 bytes, stock, bay 0 and three empty bays: 398 bytes. A
    // failure here lies in the golden bytes, not in the record.
    EXPECT_EQ(GoldenBody().size(), 214u + 12 + 12 + 100 + 9 + 15 + 36);
    EXPECT_EQ(nStreamTest::Written(GoldenStores(), 0), GoldenBody());
    tStoresState back;
    EXPECT_EQ(nStreamTest::ReadInto(back, GoldenBody(), 8), GoldenBody().size());
    // Writing the record just read covers the fields that are not compared one by one below.
    EXPECT_EQ(nStreamTest::Written(back, 0), GoldenBody());
    EXPECT_EQ(back.fFighters[0], 5);
    EXPECT_EQ(back.fCountB[0], 2);
    EXPECT_EQ(back.fCountC[0], 1);
    EXPECT_EQ(back.fGrade[0], 3);
    EXPECT_EQ(back.fSecondText[0], "z");
    EXPECT_EQ(back.fStockCount[2], -1);
    ASSERT_EQ(back.fTransporterHold.size(), 1u);
    EXPECT_EQ(back.fTransporterHold[0].fKind, 28u);
    EXPECT_EQ(back.GetMissileInfo().fAmmoType, 3);
    nStreamTest::ExpectEveryCutThrows<tStoresState>(GoldenBody(), 8);
}

TEST(StoresStateTest, NestedRecordsAreFramedByTheFlags)
{
    // Flags 3 put a 5-byte header before each record, where 0 writes the bare body. The reading
    // flags have to match the form: 7 for framed bytes here, 8 for bare ones in the other tests.
    const tBytes framed = nStreamTest::Written(GoldenStores(), 3);
    // The stores' header, the missiles' and the hold item's.
    ASSERT_EQ(framed.size(), GoldenBody().size() + 3 * 5);
    tStoresState back;
    EXPECT_EQ(nStreamTest::ReadInto(back, framed, 7), framed.size());
    EXPECT_EQ(nStreamTest::Written(back, 0), GoldenBody());
    nStreamTest::ExpectEveryCutThrows<tStoresState>(framed, 7);
}

TEST(StoresStateTest, DefaultsAndCopies)
{
    const tStoresState stores;
    for (int i = 0; i < tStoresState::kMountCount; ++i) {
        EXPECT_EQ(stores.fWeaponHealth[i], -1);
        EXPECT_EQ(stores.fWeaponArc[i], 0);
    }
    EXPECT_TRUE(stores.fTransporterHold.empty());
    EXPECT_EQ(stores.fFighterType[3], "");
    const tStoresState copy(GoldenStores());
    EXPECT_EQ(nStreamTest::Written(copy, 0), GoldenBody());
    tStoresState assigned;
    // Kept apart from the declaration, since "tStoresState assigned = copy" would run the copy
    // constructor and not the assignment.
    assigned = copy;
    EXPECT_EQ(nStreamTest::Written(assigned, 0), GoldenBody());
}

struct tValidityCase {
    // Becomes part of the test's name, so it must be unique in its list and hold only letters,
    // digits and underscores, as googletest demands.
    const char* fName;
    std::function<void(tStoresState&)> fSetUp;
    bool fValid;
};

// googletest finds this through argument-dependent lookup, so it must stay in the namespace of
// tValidityCase; without it a failing case would be printed as raw bytes.
void PrintTo(const tValidityCase& c, std::ostream* os)
{
    *os << c.fName;
}

class StoresValidityTest : public testing::TestWithParam<tValidityCase> {};

TEST_P(StoresValidityTest, Answers)
{
    // The default record is itself invalid, so a case that expects true also shows that what it
    // sets is enough.
    tStoresState stores;
    GetParam().fSetUp(stores);
    EXPECT_EQ(stores.IsValid(), GetParam().fValid);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoresValidityTest,
    testing::Values(tValidityCase{"Default", [](tStoresState&) {}, false},
                    tValidityCase{"TheGolden", [](tStoresState& s) { s = GoldenStores(); }, true},
                    tValidityCase{"OneShuttle",
                                  [](tStoresState& s) {
                                      // Base, maximum, count: one shuttle within its maximum makes
                                      // the record valid with no stock at all.
                                      s.fShuttles[0] = {1, 1, 1};
                                  },
                                  true},
                    tValidityCase{"ShuttlesAboveMaximum",
                                  [](tStoresState& s) {
                                      s.fShuttles[2] = {0, 1, 2};
                                  },
                                  false},
                    tValidityCase{"ShuttleBaseAboveMaximum",
                                  [](tStoresState& s) {
                                      s.fShuttles[3] = {2, 1, 0};
                                  },
                                  false},
                    tValidityCase{"NegativeShuttleCount",
                                  [](tStoresState& s) {
                                      s.fShuttles[1] = {0, 1, -1};
                                  },
                                  false},
                    tValidityCase{"StockOnly",
                                  [](tStoresState& s) {
                                      // The count stays 0; a maximum with a base below it is
                                      // enough.
                                      s.fStockMaximum[1] = 2;
                                      s.fStockBase[1] = 1;
                                  },
                                  true},
                    tValidityCase{"StockBaseAboveMaximum", [](tStoresState& s) { s.fStockBase[0] = 1; }, false},
                    tValidityCase{"StockCountAboveMaximum",
                                  [](tStoresState& s) {
                                      s.fStockMaximum[2] = 1;
                                      s.fStockCount[2] = 2;
                                  },
                                  false},
                    tValidityCase{"BytesSummingToZero",
                                  [](tStoresState& s) {
                                      // Maximum 1, base 0 and count -1 add up to 0. The golden
                                      // record holds a count of -1 too and is valid, so the sign
                                      // alone is not what refuses this one.
                                      s.fStockMaximum[0] = 1;
                                      s.fStockCount[0] = -1;
                                  },
                                  false}),
    [](const testing::TestParamInfo<tValidityCase>& info) { return std::string(info.param.fName); });

tItemRates ThreeFighters()
{
    tItemRates rates;
    rates.fFighterTypes = {{"A", 1}, {"B", 3}, {"C", 7}};
    return rates;
}

// Seven doubles, 56 bytes, low byte first. 1.0 is 0x3FF0000000000000, so just its last two bytes
// differ from zero.
const tBytes kDefaultRates = {
    0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F,  // rates 0, 1: 1.0
    0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F,  // rates 2, 3
    0, 0, 0, 0, 0, 0, 0x00, 0x40,                                // boarding parties 2.0
    0, 0, 0, 0, 0, 0, 0x10, 0x40, 0, 0, 0, 0, 0, 0, 0x10, 0x40,  // bombs, spare parts 4.0
};

TEST(ItemRatesTest, BodyOfRatesAndFighterTypes)
{
    tBytes golden = kDefaultRates;
    Append(golden, {0x00, 0x00, 0x00, 0x00});
    EXPECT_EQ(nStreamTest::Written(tItemRates(), 0), golden);

    tItemRates rates;
    rates.fFighterTypes.emplace_back("F1", 7);
    rates.SetRate(tItemRates::kShuttles, -2.0);
    golden = kDefaultRates;
    // Rate 3 fills bytes 24 to 31, and -2.0 is 0xC000000000000000, so F0 3F at its end becomes 00
    // C0.
    golden[30] = 0x00;  // -2.0
    golden[31] = 0xC0;
    Append(golden, {0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 'F', '1', 0x07, 0x00, 0x00, 0x00});
    EXPECT_EQ(nStreamTest::Written(rates, 0), golden);
    tItemRates back;
    // Reading must replace the list: with this entry kept, the size checked below would be 2.
    back.fFighterTypes.emplace_back("old", 1);
    EXPECT_EQ(nStreamTest::ReadInto(back, golden, 8), golden.size());
    ASSERT_EQ(back.fFighterTypes.size(), 1u);
    EXPECT_EQ(back.fFighterTypes[0].fName, "F1");
    EXPECT_EQ(back.fFighterTypes[0].fValue, 7u);
    EXPECT_DOUBLE_EQ(back.GetRate(tItemRates::kShuttles), -2.0);
    nStreamTest::ExpectEveryCutThrows<tItemRates>(golden, 8);
}

TEST(ItemRatesTest, RatesByIndex)
{
    tItemRates rates;
    EXPECT_DOUBLE_EQ(rates.GetRate(0), 1.0);
    EXPECT_DOUBLE_EQ(rates.GetKindRate(0), 2.0);
    EXPECT_DOUBLE_EQ(rates.GetKindRate(2), 4.0);
    // Rates run from 0 to 3 and kind rates from 0 to 2; an index outside reads as 0.0, and the two
    // sets just below must leave the record's size alone.
    EXPECT_DOUBLE_EQ(rates.GetRate(4), 0.0);
    EXPECT_DOUBLE_EQ(rates.GetKindRate(-1), 0.0);
    rates.SetRate(4, 9.0);
    rates.SetKindRate(3, 9.0);
    rates.SetKindRate(1, 0.5);
    EXPECT_DOUBLE_EQ(rates.GetKindRate(1), 0.5);
    // Seven doubles and the count of an empty list: 56 + 4.
    EXPECT_EQ(nStreamTest::Written(rates, 0).size(), 60u);
}

struct tStepCase {
    const char* fName;
    bool fEmpty;
    const char* fFrom;
    int fDirection;
    bool fFound;
    // Name and value expected after the step; where nothing is found they are the ones passed in.
    const char* fName2;
    uint32_t fValue;
};

void PrintTo(const tStepCase& c, std::ostream* os)
{
    *os << c.fName;
}

class FighterStepTest : public testing::TestWithParam<tStepCase> {};

TEST_P(FighterStepTest, Steps)
{
    const tStepCase& c = GetParam();
    const tItemRates rates = c.fEmpty ? tItemRates() : ThreeFighters();
    std::string name = c.fFrom;
    // No fighter type has the value 99, so it shows whether a failed step left the output alone.
    uint32_t value = 99;
    EXPECT_EQ(rates.StepFighterType(name, value, c.fDirection), c.fFound);
    EXPECT_EQ(name, c.fName2);
    EXPECT_EQ(value, c.fValue);
}

// The list wraps at both ends: from "C" one step on is "A", from "A" one step back is "C".
// Direction 0 stays on the name but still fetches its value, 3 for "B".
INSTANTIATE_TEST_SUITE_P(Cases, FighterStepTest,
                         testing::Values(tStepCase{"NextFromTheLastIsTheFirst", false, "C", 1, true, "A", 1},
                                         tStepCase{"PreviousFromTheFirstIsTheLast", false, "A", -1, true, "C", 7},
                                         tStepCase{"Next", false, "A", 1, true, "B", 3},
                                         tStepCase{"Previous", false, "C", -1, true, "B", 3},
                                         tStepCase{"Stay", false, "B", 0, true, "B", 3},
                                         tStepCase{"UnknownName", false, "D", 1, false, "D", 99},
                                         tStepCase{"EmptyList", true, "A", 1, false, "A", 99}),
                         [](const testing::TestParamInfo<tStepCase>& info) { return std::string(info.param.fName); });

TEST(ItemRatesTest, ScaledFighterCostTruncates)
{
    tItemRates rates = ThreeFighters();
    rates.SetRate(tItemRates::kFighters, 1.5);
    uint32_t value = 0;
    // 3 * 1.5 is 4.5, which is cut to 4.
    EXPECT_TRUE(rates.ScaledFighterCost("B", value));
    EXPECT_EQ(value, 4u);
    value = 12;
    EXPECT_FALSE(rates.ScaledFighterCost("Z", value));
    EXPECT_EQ(value, 12u);
    // Rates read from a peer: out of range, held at the edges.
    rates.SetRate(tItemRates::kFighters, std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(rates.ScaledFighterCost("C", value));
    EXPECT_EQ(value, 0u);
    rates.SetRate(tItemRates::kFighters, 1e300);
    EXPECT_TRUE(rates.ScaledFighterCost("C", value));
    EXPECT_EQ(value, 0xFFFFFFFFu);
    rates.SetRate(tItemRates::kFighters, -3.0);
    EXPECT_TRUE(rates.ScaledFighterCost("C", value));
    EXPECT_EQ(value, 0u);
}

// Counts and text lengths beyond the bytes left: refused before any element is read or
// any room reserved, so the list read stays empty.
struct tBadCountCase {
    const char* fName;
    // A function, so the bytes are built while the test runs and not while the cases are
    // registered.
    std::function<tBytes()> fBytes;
    bool fRates;
};

void PrintTo(const tBadCountCase& c, std::ostream* os)
{
    *os << c.fName;
}

class BadCountTest : public testing::TestWithParam<tBadCountCase> {};

TEST_P(BadCountTest, ThrowsBeforeReserving)
{
    const tBytes bytes = GetParam().fBytes();
    if (GetParam().fRates) {
        // Filled beforehand, so an empty list afterwards shows that the refused read cleared it;
        // the hold below is resized for the same reason.
        tItemRates rates = ThreeFighters();
        EXPECT_THROW(nStreamTest::ReadInto(rates, bytes, 8), nException::tOutOfBounds);
        EXPECT_TRUE(rates.fFighterTypes.empty());
    } else {
        tStoresState stores = GoldenStores();
        stores.fTransporterHold.resize(3);
        EXPECT_THROW(nStreamTest::ReadInto(stores, bytes, 8), nException::tOutOfBounds);
        EXPECT_TRUE(stores.fTransporterHold.empty());
    }
}

// The body ends right after the items, so exactly 8 bytes per item are left behind the count.
tBytes HoldOf(const tBytes& count, int items)
{
    tBytes bytes = GoldenHead();
    Append(bytes, count);
    for (int i = 0; i < items; ++i)
        Append(bytes, {0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00});
    return bytes;
}

tBytes FightersOf(const tBytes& count, const tBytes& entries)
{
    tBytes bytes = kDefaultRates;
    Append(bytes, count);
    Append(bytes, entries);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadCountTest,
    testing::Values(tBadCountCase{"HoldCountOneBeyond",
                                  [] {
                                      // Two items need 16 bytes and 8 are left.
                                      return HoldOf({0x02, 0x00, 0x00, 0x00}, 1);
                                  },
                                  false},
                    tBadCountCase{"HoldCountAllOnes",
                                  [] {
                                      // Room reserved for this count before the check would be
                                      // some 34 billion bytes, at 8 bytes an item.
                                      return HoldOf({0xFF, 0xFF, 0xFF, 0xFF}, 3);
                                  },
                                  false},
                    tBadCountCase{"FighterCountOneBeyond",
                                  [] {
                                      // The smallest entry takes 8 bytes, the length of an empty
                                      // name and the value, so these 8 bytes hold one entry and
                                      // not two.
                                      return FightersOf({0x02, 0x00, 0x00, 0x00}, {0, 0, 0, 0, 0x05, 0, 0, 0});
                                  },
                                  true},
                    tBadCountCase{"FighterCountAllOnes",
                                  [] {
                                      return FightersOf({0xFF, 0xFF, 0xFF, 0xFF}, {0, 0, 0, 0, 0x05, 0, 0, 0});
                                  },
                                  true},
                    tBadCountCase{
                        "FighterNameBeyond",
                        [] {
                            // The count is fine, the name's length is not. It also catches a bound
                            // worked out in 32 bits: the text starts at byte 64, and 64 +
                            // 0xFFFFFFF0 wraps to 48, which lies inside the 68 bytes.
                            return FightersOf({0x01, 0x00, 0x00, 0x00}, {0xF0, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c', 'd'});
                        },
                        true}),
    [](const testing::TestParamInfo<tBadCountCase>& info) { return std::string(info.param.fName); });

TEST(StoresStateTest, ABayTextBeyondTheBytesLeftIsRefused)
{
    tBytes bytes = GoldenBody();
    // Counted from the end: back over the three empty bays and bay 0, then past its four single
    // bytes. The assertion below guards this sum against a change of layout.
    const std::size_t text = bytes.size() - 36 - 15 + 4;  // bay 0's fighter type length
    ASSERT_EQ(bytes[text], 0x02);
    // The top byte of the length, which turns 2 into 0x7F000002.
    bytes[text + 3] = 0x7F;
    tStoresState stores;
    // The old text must not outlive the refused read.
    stores.fFighterType[0] = "old";
    EXPECT_THROW(nStreamTest::ReadInto(stores, bytes, 8), nException::tOutOfBounds);
    EXPECT_EQ(stores.fFighterType[0], "");
}

}  // namespace
