/*
 * Pins the exact stream bytes and SQL texts of a notification, its default values and what counts
 * as equal. Golden builds the same record afresh at each call, so a test may change its copy
 * without touching the others. The equality cases each alter one field of such a copy.
 */
#include "Meta/MetaDatabase/Notify.h"

#include "common/ProcessSwitches.h"
#include "missions/records/testing/StreamTestSupport.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

using nStreamTest::tBytes;

// Category 2, event 255, extra -1, name "ab", data 9, ID 4, output flags 0.
const tBytes kGolden = {0x04, 0,    0,    0,    0, 0, 0, 0,    0x02, 0,    0, 0, 0xFF, 0xFF,
                        0xFF, 0xFF, 0xFF, 0x02, 0, 0, 0, 0x61, 0x62, 0x09, 0, 0, 0};

tNotify Golden()
{
    // Event 255 and extra id -1 are edge values: the first would turn negative in a signed byte,
    // the second would lose its sign in an unsigned field.
    tNotify notify(kNotifyMapHexes, 255, kNotifyAnyExtraID, nSwitch::tUniqueName("", "ab"), 9);
    notify.SetID(nDatabase::tID(4));
    return notify;
}

TEST(NotifyTest, StreamForm)
{
    EXPECT_EQ(nStreamTest::Written(Golden(), 0), kGolden);
    tNotify back;
    EXPECT_EQ(nStreamTest::ReadInto(back, kGolden, 8), kGolden.size());
    // Equality leaves out the record's ID, so that is checked separately on the next line.
    EXPECT_TRUE(back == Golden());
    EXPECT_EQ(back.GetID().Get(), 4u);
    EXPECT_EQ(back.GetExtraID(), -1);
    EXPECT_EQ(back.GetNotifyEvent(), 255);
    nStreamTest::ExpectEveryCutThrows<tNotify>(kGolden, 8);
}

TEST(NotifyTest, SQLTexts)
{
    // The SQL blob is framed by this process-wide setting, so it is set before the texts are made.
    // The name then takes 6 bytes: a 4-byte length and two letters.
    nCommon::ProcessSwitches().fDefaultOutputFlags = 0;
    std::ostringstream values;
    Golden().WriteSQLValues(values, false);
    EXPECT_EQ(values.str(), "Values( 4, '1969-12-31 19:00:00', 0, 2, 255, -1, 6, '020000006162', 9 )");
    std::ostringstream assignments;
    Golden().WriteSQLAssignments(&assignments, true);
    EXPECT_EQ(assignments.str(),
              "Category=2, NotifyEvent=255, ExtraID=-1,  NameToNotifySize=6, NameToNotify='020000006162', DataID=9");
    EXPECT_STREQ(Golden().GetSQLTableName(), "Notify");
    EXPECT_STREQ(Golden().GetSQLFieldNames(),
                 " ( ID, Locked, LockID, Category, NotifyEvent, ExtraID, NameToNotifySize, NameToNotify, DataID ) ");
}

// A default record must mean any object, hence an extra id of -1, not 0, which could be a real id.
TEST(NotifyTest, DefaultsAreDefined)
{
    const tNotify notify;
    EXPECT_EQ(notify.GetCategory(), kNotifyCharacters);
    EXPECT_EQ(notify.GetNotifyEvent(), 0);
    EXPECT_EQ(notify.GetExtraID(), kNotifyAnyExtraID);
    EXPECT_TRUE(notify.GetNameToNotify().IsEmpty());
    EXPECT_EQ(notify.GetDataID(), 0u);
    EXPECT_EQ(notify.GetVersion(), 0);
}

struct tDifferenceCase {
    const char* fName;
    // Changes a single field to a value other than Golden's; a change that kept the value would
    // make the case fail.
    void (*fChange)(tNotify&);
};

void PrintTo(const tDifferenceCase& c, std::ostream* os)
{
    *os << c.fName;
}

class NotifyEqualityTest : public ::testing::TestWithParam<tDifferenceCase> {};

TEST_P(NotifyEqualityTest, OneDifferentFieldMakesThemDifferent)
{
    tNotify changed = Golden();
    // Shows the two equal beforehand, so that the difference afterwards comes from the one change
    // alone.
    EXPECT_TRUE(changed == Golden());
    GetParam().fChange(changed);
    EXPECT_FALSE(changed == Golden());
    EXPECT_TRUE(changed != Golden());
}

// One case for each field operator== compares; a field added to the comparison needs its own case
// here.
INSTANTIATE_TEST_SUITE_P(
    Fields, NotifyEqualityTest,
    ::testing::Values(tDifferenceCase{"Category", [](tNotify& n) { n.SetCategory(kNotifyNews); }},
                      tDifferenceCase{"NotifyEvent", [](tNotify& n) { n.SetNotifyEvent(254); }},
                      tDifferenceCase{"ExtraID", [](tNotify& n) { n.SetExtraID(0); }},
                      tDifferenceCase{"NameToNotify",
                                      [](tNotify& n) { n.SetNameToNotify(nSwitch::tUniqueName("", "ac")); }},
                      tDifferenceCase{"DataID", [](tNotify& n) { n.SetDataID(10); }}),
    [](const ::testing::TestParamInfo<tDifferenceCase>& info) { return std::string(info.param.fName); });

TEST(NotifyTest, TheIdTakesNoPartInEquality)
{
    tNotify other = Golden();
    // Golden has ID 4, so the two records differ in their ID and in nothing else.
    other.SetID(nDatabase::tID(99));
    EXPECT_TRUE(other == Golden());
}

}  // namespace
