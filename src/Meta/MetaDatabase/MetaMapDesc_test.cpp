/*
 * Checks the map description's streams in both versions against bytes written out by hand, and its
 * SQL-like texts against whole strings. The flags given to the stream helpers choose the form:
 * output 0 puts no version bytes and output 1 puts them; input 4 reads them, input 8 takes the
 * current layout without them and input 0 takes that of version 0. Some objects start with other
 * values before a read, so a field left alone shows.
 */
#include "Meta/MetaDatabase/MetaMapDesc.h"

#include "common/Log/LogTestSupport.h"
#include "missions/records/testing/StreamTestSupport.h"

#include <gtest/gtest.h>
#include <locale>
#include <sstream>

namespace {

using nStreamTest::tBytes;

// ID 7, (40, 30, true), output flags 0.
const tBytes kVersion1 = {0x07, 0, 0, 0, 0, 0, 0, 0, 0x28, 0, 0, 0, 0x1E, 0, 0, 0, 0x01};
// Input flags 4: the record's version byte 0, the nested ID's version byte, ID 7, lock
// 0, width 40, height 30.
const tBytes kVersion0 = {0x00, 0x00, 0x07, 0, 0, 0, 0, 0, 0, 0, 0x28, 0, 0, 0, 0x1E, 0, 0, 0};

tMetaMapDesc Described(uint32_t id, uint32_t width, uint32_t height, bool corrected)
{
    tMetaMapDesc record(width, height, corrected);
    record.SetID(nDatabase::tID(id));
    return record;
}

TEST(MetaMapDescTest, VersionOneStream)
{
    EXPECT_EQ(nStreamTest::Written(Described(7, 40, 30, true), 0), kVersion1);
    tMetaMapDesc back;
    // Read without a version byte the layout is that of version 0, which has no flag.
    EXPECT_EQ(nStreamTest::ReadInto(back, kVersion1, 0), kVersion1.size() - 1);
    EXPECT_EQ(back.GetWidth(), 40u);
    EXPECT_FALSE(back.GetCorrectedBaseAIs());
    EXPECT_EQ(nStreamTest::ReadInto(back, kVersion1, 8), kVersion1.size());
    EXPECT_TRUE(back.GetCorrectedBaseAIs());
    EXPECT_EQ(back.GetID().Get(), 7u);
    EXPECT_EQ(back.GetVersion(), 1);
}

TEST(MetaMapDescTest, VersionZeroReadsNoFlagAndWritesBackVersionOne)
{
    // Each start value differs from what the read must leave: 1 becomes 40, 2 becomes 30 and true
    // becomes false.
    tMetaMapDesc back(1, 2, true);
    EXPECT_EQ(nStreamTest::ReadInto(back, kVersion0, 4), kVersion0.size());
    EXPECT_EQ(back.GetWidth(), 40u);
    EXPECT_EQ(back.GetHeight(), 30u);
    EXPECT_FALSE(back.GetCorrectedBaseAIs());
    EXPECT_EQ(back.GetVersion(), 1);
    // Version byte 1 of the record and 0 of the nested ID, then ID, lock, width and height as in
    // kVersion1, and a flag of 0.
    tBytes again = {0x01, 0x00};
    again.insert(again.end(), kVersion1.begin(), kVersion1.end() - 1);
    again.push_back(0x00);
    EXPECT_EQ(nStreamTest::Written(back, 1), again);
}

TEST(MetaMapDescTest, AnyNonZeroFlagByteIsTrueAndWrittenAsOne)
{
    tBytes two = {0x01};
    two.push_back(0x00);
    two.insert(two.end(), kVersion1.begin(), kVersion1.end());
    two.back() = 0x02;
    tMetaMapDesc back;
    nStreamTest::ReadInto(back, two, 4);
    EXPECT_TRUE(back.GetCorrectedBaseAIs());
    EXPECT_EQ(nStreamTest::Written(back, 0), kVersion1);
}

TEST(MetaMapDescTest, AnUnknownVersionKeepsTheFieldsAndIsReported)
{
    tTestLogFile log;
    tBytes five = kVersion0;
    five[0] = 0x05;
    tMetaMapDesc back(1, 2, true);
    // Two version bytes and the eight bytes of ID and lock; width and height stay in the stream.
    EXPECT_EQ(nStreamTest::ReadInto(back, five, 4), 10u);
    EXPECT_EQ(back.GetID().Get(), 7u);
    EXPECT_EQ(back.GetWidth(), 1u);
    EXPECT_EQ(back.GetHeight(), 2u);
    EXPECT_TRUE(back.GetCorrectedBaseAIs());
    EXPECT_EQ(back.GetVersion(), 1);
    EXPECT_NE(log.Messages().find("a version known to tMetaMapDesc (read 5) failed the validate"), std::string::npos)
        << log.Messages();
}

TEST(MetaMapDescTest, SQLTexts)
{
    const tMetaMapDesc record = Described(7, 40, 30, true);
    std::ostringstream assignments;
    record.WriteSQLAssignments(&assignments, true);
    EXPECT_EQ(assignments.str(), "Width=40, Height=30, CorrectedBaseAIs=1");
    EXPECT_STREQ(record.GetSQLTableName(), "MapDescription");
    EXPECT_STREQ(record.GetSQLFieldNames(), " ( ID, Locked, LockID, Width, Height, CorrectedBaseAIs ) ");
    std::ostringstream values;
    record.WriteSQLValues(values, false);
    // The quoted time is Unix time 0 as a clock five hours behind UTC shows it.
    EXPECT_EQ(values.str(), "Values( 7, '1969-12-31 19:00:00', 0, 40, 30, 1 )");
}

// A decimal comma and groups of three digits split by full stops.
class tGroupingPunct : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character with the value 3, not the digit, gives the group size: 40000 would print as
    // 40.000.
    std::string do_grouping() const override { return "\3"; }
};

TEST(MetaMapDescTest, SQLTextIgnoresTheStreamsLocale)
{
    std::ostringstream values;
    // The locale owns the facet and deletes it along with the last locale that uses it.
    values.imbue(std::locale(std::locale::classic(), new tGroupingPunct));
    // With these flags a plain insertion would give hexadecimal digits with 0x in front.
    values << std::hex << std::showbase;
    Described(7, 40000, 30, true).WriteSQLValues(values, true);
    EXPECT_EQ(values.str(), "Values( 7, '1969-12-31 19:00:00', 0, 40000, 30, 1 )");
    // The caller's locale and formatting are back afterwards.
    EXPECT_EQ(std::use_facet<std::numpunct<char>>(values.getloc()).decimal_point(), ',');
    EXPECT_TRUE(values.flags() & std::ios_base::hex);
    EXPECT_TRUE(values.flags() & std::ios_base::showbase);

    std::ostringstream big;
    big.imbue(std::locale(std::locale::classic(), new tGroupingPunct));
    // An ID above 999 tests the base's own values for digit groups; inserted plainly it would read
    // 123.456.
    Described(123456, 1, 2, false).WriteSQLValues(big, true);
    EXPECT_EQ(big.str(), "Values( 123456, '1969-12-31 19:00:00', 0, 1, 2, 0 )");
}

TEST(MetaMapDescTest, EveryCutThrowsOutOfBounds)
{
    nStreamTest::ExpectEveryCutThrows<tMetaMapDesc>(kVersion1, 8);
    nStreamTest::ExpectEveryCutThrows<tMetaMapDesc>(kVersion0, 4);
}

}  // namespace
