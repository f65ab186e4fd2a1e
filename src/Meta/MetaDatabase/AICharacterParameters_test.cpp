// The computer character's creation parameters: defaults and member order on the wire.
#include "Meta/MetaDatabase/AICharacterParameters.h"

#include "Meta/MetaDatabase/testing/RecordCases.h"
#include "common/DataStore/testing/StreamTestSupport.h"

#include <gtest/gtest.h>

namespace {

using nRecordTest::Hex;
using nStreamTest::Written;

TEST(AICharacterParametersTest, DefaultsStartAtTheMapsCornerWithoutARank)
{
    const tAICharacterParameters parameters;
    EXPECT_EQ(parameters.GetStartHex(), tHexPoint(0, 0));
    EXPECT_EQ(parameters.GetRank(), tAICharacterParameters::kNoRank);
    // The bars separate the fields. Everything is zero except the rank, whose FFFFFFFF is kNoRank;
    // the default strength takes twelve bytes.
    EXPECT_EQ(Written(parameters, 0), Hex("00000000 | 00000000 00000000 | FFFFFFFF | 00000000 | "
                                          "00000000 00000000 00000000 | 00000000 | 00000000 | 00 | 00"));
}

TEST(AICharacterParametersTest, TheFieldsTravelInMemberOrder)
{
    // The set numbers all differ, and so do the two flags, so fields in the wrong order would show
    // in the bytes. The rating 1720 is 0x6B8, written low byte first as B8060000.
    const tAICharacterParameters parameters(3, tHexPoint(4, 5), 2, 1720, tStrength(), 1, 6, true, false);
    const nStreamTest::tBytes bytes = Written(parameters, 0);
    EXPECT_EQ(bytes, Hex("03000000 | 04000000 05000000 | 02000000 | B8060000 | 00000000 00000000 00000000 | "
                         "01000000 | 06000000 | 01 | 00"));
    tAICharacterParameters back;
    // Reading must use up every byte. The fields checked below come last in the body, so a wrong
    // width earlier on would disturb them.
    EXPECT_EQ(nStreamTest::ReadInto(back, bytes, nDataStore::tInput::kKeepOwnVersion), bytes.size());
    EXPECT_EQ(back.GetShipSelection(), 6u);
    EXPECT_TRUE(back.GetIsBase());
    EXPECT_FALSE(back.GetIsDead());
}

}  // namespace
