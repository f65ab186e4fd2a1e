/*
 * Pins the turn record's bytes, its SQL texts and its handling of short input. The two byte tables
 * serve both directions: each is read into a record and compared with what a record writes, and
 * each is then cut short to see that reading throws.
 */
#include "Meta/MetaDatabase/Turn.h"

#include "missions/records/testing/StreamTestSupport.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

using nStreamTest::tBytes;

// Without version bytes: id 0 and lock 0 in four bytes each, then turn -1 as four FF bytes.
const tBytes kDefault = {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
// Input flags 4: version 3, the nested ID's version byte, ID 0, lock 0, turn 5.
const tBytes kVersion3 = {0x03, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0x05, 0, 0, 0};

TEST(TurnTest, DefaultStream)
{
    const tTurn turn;
    EXPECT_EQ(turn.GetTurn(), -1);
    EXPECT_EQ(turn.GetVersion(), 0);
    EXPECT_EQ(nStreamTest::Written(turn, 0), kDefault);
    tTurn back;
    // Moves the turn off its default, so the -1 found afterwards must come from the stream.
    back.SetTurn(9);
    EXPECT_EQ(nStreamTest::ReadInto(back, kDefault, 8), kDefault.size());
    EXPECT_EQ(back.GetTurn(), -1);
}

TEST(TurnTest, AnyVersionReadsTheTurnAndIsKept)
{
    tTurn back;
    // All 14 bytes are used: two version bytes and three words. The record's own version is 0, so
    // the 3 below was taken from the stream.
    EXPECT_EQ(nStreamTest::ReadInto(back, kVersion3, 4), kVersion3.size());
    EXPECT_EQ(back.GetTurn(), 5);
    EXPECT_EQ(back.GetVersion(), 3);
    // Flag 1 writes the version bytes too, and the version kept from reading goes out again, so
    // the bytes match the input exactly.
    const tBytes written = nStreamTest::Written(back, 1);
    EXPECT_EQ(written, kVersion3);
}

TEST(TurnTest, SQLTexts)
{
    tTurn turn;
    turn.SetID(nDatabase::tID(1));
    std::ostringstream values;
    turn.WriteSQLValues(values, false);
    // The date is time zero of the Unix clock shown five hours behind UTC. The closing bracket is
    // there although the last argument is false.
    EXPECT_EQ(values.str(), "Values( 1, '1969-12-31 19:00:00', 0, -1 )");
    std::ostringstream assignments;
    turn.WriteSQLAssignments(&assignments, false);
    // No comma follows although the last argument is false.
    EXPECT_EQ(assignments.str(), "Turn=-1");
    EXPECT_STREQ(turn.GetSQLTableName(), "TurnDescription");
    EXPECT_STREQ(turn.GetSQLFieldNames(), " ( ID, Locked, LockID, Turn ) ");
}

TEST(TurnTest, EveryCutThrowsOutOfBounds)
{
    // Both forms are cut, so an end of input inside a version byte is covered as well as one
    // inside a word.
    nStreamTest::ExpectEveryCutThrows<tTurn>(kDefault, 8);
    nStreamTest::ExpectEveryCutThrows<tTurn>(kVersion3, 4);
}

}  // namespace
