/*
 * Pins the packed word's layout and the body's exact bytes, so that a change to either fails a
 * comparison.
 */
#include "Meta/MetaDatabase/CompressedPosition.h"

#include "missions/records/testing/StreamTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(CompressedPositionTest, PacksColumnHighAndRowLow)
{
    EXPECT_EQ(tCompressedPosition(3, 7).GetPacked(), 0x00030007u);
    const tCompressedPosition unpacked(0x00030007u);
    EXPECT_EQ(unpacked.GetX(), 3u);
    EXPECT_EQ(unpacked.GetY(), 7u);
    const tCompressedPosition all(0xFFFFFFFFu);
    EXPECT_EQ(all.GetX(), 65535u);
    EXPECT_EQ(all.GetY(), 65535u);
    // 0x12345 shifted left by 16 loses its leading 1, which leaves 0x2345 in the high half beside
    // row 2.
    EXPECT_EQ(tCompressedPosition(0x12345, 2).GetPacked(), 0x23450002u);
    EXPECT_EQ(tCompressedPosition(tCompressedPosition(0x00120034u).GetPacked()).GetPacked(), 0x00120034u);
    tCompressedPosition moved;
    moved.SetX(4);
    EXPECT_EQ(moved.SetY(5).GetPacked(), 0x00040005u);
}

TEST(CompressedPositionTest, BodyIsXThenY)
{
    const nStreamTest::tBytes golden = {0x03, 0, 0, 0, 0x07, 0, 0, 0};
    EXPECT_EQ(nStreamTest::Written(tCompressedPosition(3, 7), 0), golden);
    tCompressedPosition back;
    // Two words of 4 bytes each make the 8 bytes that the read must consume.
    EXPECT_EQ(nStreamTest::ReadInto(back, golden, 0), 8u);
    EXPECT_EQ(back, tCompressedPosition(3, 7));
    nStreamTest::ExpectEveryCutThrows<tCompressedPosition>(golden, 0);
}

}  // namespace
