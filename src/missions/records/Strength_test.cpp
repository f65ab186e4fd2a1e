/*
 * Pins the byte layout of a ship strength entry and of the list around it by writing values to
 * bytes, reading them back and comparing. The 25-byte default entry is the shared sample: tests
 * compare with it, change its last byte, or put it behind a list header or a frame. The closing
 * tests cut streams short and raise counts to see that reading throws instead of running on.
 */
#include "missions/records/Strength.h"

#include "missions/records/ShipStrength.h"
#include "missions/records/testing/StreamTestSupport.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using nStreamTest::tBytes;

// 2, 16, 0, 32767, 0.8f, 1.2f, false.
const tBytes kDefaultShipStrength = {0x02, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF,
                                     0x7F, 0x00, 0x00, 0xCD, 0xCC, 0x4C, 0x3F, 0x9A, 0x99, 0x99, 0x3F, 0x00};

TEST(ShipStrengthTest, DefaultStreamsItsSevenFields)
{
    EXPECT_EQ(nStreamTest::Written(tShipStrength(), 0), kDefaultShipStrength);
    // Starts from four zeros, unlike the default's 2, 16, 0 and 32767, so the comparison below
    // depends on the read.
    tShipStrength back(0, 0, 0, 0);
    EXPECT_EQ(nStreamTest::ReadInto(back, kDefaultShipStrength, 0), kDefaultShipStrength.size());
    EXPECT_TRUE(back == tShipStrength());
}

TEST(ShipStrengthTest, FactorConstructorReadsBackRelativeWithTheDefaultValues)
{
    const tShipStrength relative(3, 9, 0.5f, 1.5f);
    tShipStrength back;
    nStreamTest::ReadInto(back, nStreamTest::Written(relative, 3), 7);
    EXPECT_TRUE(back.fRelative);
    EXPECT_EQ(back.fMinValue, 0);
    EXPECT_EQ(back.fMaxValue, 32767);
    EXPECT_EQ(back.fMinClass, 3);
    EXPECT_EQ(back.fMaxClass, 9);
    EXPECT_EQ(back.fLowFactor, 0.5f);
    EXPECT_EQ(back.fHighFactor, 1.5f);

    const tShipStrength absolute(1, 2, 100, 200);
    EXPECT_FALSE(absolute.fRelative);
    EXPECT_EQ(absolute.fLowFactor, 0.8f);
    EXPECT_EQ(absolute.fHighFactor, 1.2f);
}

TEST(ShipStrengthTest, ANonZeroFlagByteReadsTrue)
{
    tBytes bytes = kDefaultShipStrength;
    // The flag is the entry's last byte; 7 shows that a value other than 1 counts as true as well.
    bytes.back() = 7;
    tShipStrength back;
    nStreamTest::ReadInto(back, bytes, 0);
    EXPECT_TRUE(back.fRelative);
}

TEST(StrengthTest, FiveEntriesCountThreeAndAllFiveTravel)
{
    std::vector<tShipStrength> ships;
    for (int32_t i = 0; i < 5; ++i)
        ships.emplace_back(i, i + 1, 10 * i, 10 * i + 5);
    const tStrength strength(ships);
    EXPECT_EQ(strength.fHasShips, 1u);
    EXPECT_EQ(strength.fShipCount, 3u);
    ASSERT_EQ(strength.fShips.size(), 5u);

    for (const auto& flags : {std::pair<uint32_t, uint32_t>{0, 8}, {3, 7}}) {
        tStrength back;
        // Two entries are in place beforehand, so a read that added to the list would end with
        // seven and fail the comparison.
        back.fShips.resize(2);
        const tBytes bytes = nStreamTest::Written(strength, flags.first);
        EXPECT_EQ(nStreamTest::ReadInto(back, bytes, flags.second), bytes.size());
        EXPECT_EQ(back.fHasShips, 1u);
        EXPECT_EQ(back.fShipCount, 3u);
        EXPECT_EQ(back.fShips, ships);
    }
}

TEST(StrengthTest, EmptyListAndEmptyCount)
{
    const tStrength empty{std::vector<tShipStrength>()};
    EXPECT_EQ(empty.fHasShips, 0u);
    EXPECT_EQ(empty.fShipCount, 0u);
    EXPECT_EQ(nStreamTest::Written(empty, 0), (tBytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    tStrength back(std::vector<tShipStrength>(2));
    // The stored words say 1 and 2 while the entry count is 0; the words must come back untouched
    // and the two old entries must go.
    nStreamTest::ReadInto(back, {1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0}, 0);
    EXPECT_TRUE(back.fShips.empty());
    EXPECT_EQ(back.fHasShips, 1u);
    EXPECT_EQ(back.fShipCount, 2u);
}

tBytes OneEntryStrength()
{
    tBytes bytes = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    bytes.insert(bytes.end(), kDefaultShipStrength.begin(), kDefaultShipStrength.end());
    return bytes;
}

TEST(StrengthTest, EveryCutThrowsOutOfBounds)
{
    nStreamTest::ExpectEveryCutThrows<tShipStrength>(kDefaultShipStrength, 0);
    nStreamTest::ExpectEveryCutThrows<tStrength>(OneEntryStrength(), 0);
    tBytes framed = {0};  // the version byte, then a check word that is not compared
    const tBytes crc = {0xAA, 0xBB, 0xCC, 0xDD};
    framed.insert(framed.end(), crc.begin(), crc.end());
    framed.insert(framed.end(), kDefaultShipStrength.begin(), kDefaultShipStrength.end());
    nStreamTest::ExpectEveryCutThrows<tShipStrength>(framed, 5);
}

TEST(StrengthTest, AHugeCountThrowsBeforeRoomIsReserved)
{
    tStrength back;
    // The entry count of 0xFFFFFFFF has no bytes behind it; the capacity of 0 afterwards shows
    // that the check came before the reserve.
    EXPECT_THROW(nStreamTest::ReadInto(back, {1, 0, 0, 0, 3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, 0),
                 nException::tOutOfBounds);
    EXPECT_EQ(back.fShips.capacity(), 0u);
    // A count that claims one more entry than the bytes hold.
    tBytes bytes = OneEntryStrength();
    // Byte 8 is the low byte of the entry count, after two 4-byte words, so the list now claims 2
    // entries with 25 bytes left.
    bytes[8] = 2;
    EXPECT_THROW(nStreamTest::ReadInto(back, bytes, 0), nException::tOutOfBounds);
}

}  // namespace
