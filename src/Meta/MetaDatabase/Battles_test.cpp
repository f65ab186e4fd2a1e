/*
 * Checks a battle record's SQL-like row, its time texts, its copies and its stream bytes. The
 * fixture saves the process's TZ, runs each test in UTC0 so that the expected texts don't depend
 * on the machine, and restores the old state afterwards. Battle() supplies one record with known
 * values, which Values() turns into text and the stream test compares byte by byte.
 */
#include "Meta/MetaDatabase/Battles.h"

#include "Meta/MetaDatabase/testing/MissionCases.h"
#include "common/DataStore/testing/StreamTestSupport.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

using nDatabase::tID;
using nRecordTest::Hex;
using nStreamTest::tBytes;

// Runs in a POSIX time zone of its own (no zone files needed) and puts the process's
// back afterwards.
class BattlesTest : public testing::Test {
protected:
    void SetUp() override
    {
        // getenv returns a pointer into the environment, which a later setenv may invalidate, so
        // the text is copied into fZone before UseZone runs. fHadZone tells an unset TZ from an
        // empty one.
        const char* zone = std::getenv("TZ");
        fHadZone = zone != nullptr;
        if (fHadZone)
            fZone = zone;
        UseZone("UTC0");
    }
    void TearDown() override
    {
        if (fHadZone)
            setenv("TZ", fZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    static void UseZone(const char* zone)
    {
        setenv("TZ", zone, 1);
        // The C library takes a changed TZ into account for sure only after tzset.
        tzset();
    }

    bool fHadZone = false;
    std::string fZone;
};

// The two times are 1800 seconds apart, so the texts differ by half an hour: 18:05 and 18:35 in
// UTC.
tBattles Battle()
{
    tBattles battle;
    battle.Attach(tID(5));
    battle.SetBeginTime(1078855500);
    battle.SetEndTime(1078857300);
    battle.SetHostID(tID(8));
    battle.SetNumParticipants(3);
    tMissionCompleteResults results;
    results.fHex = tHexPoint(12, 7);
    battle.SetResults(results);
    battle.GetHexBefore().SetCurrentVictoryPoints(5);
    battle.GetHexBefore().SetPoliticalControl(2);
    battle.GetHexAfter().SetCurrentVictoryPoints(4);
    battle.GetHexAfter().SetPoliticalControl(3);
    return battle;
}

std::string Values(const tBattles& battle)
{
    std::ostringstream text;
    battle.WriteSQLValues(text, false);
    return text.str();
}

TEST_F(BattlesTest, ValuesGiveTheTimesAsLocalTextsAndTheResultsHex)
{
    // The base part's '1969-12-31 19:00:00' is the same here under UTC0 as under EST5 in the next
    // test; only the battle's own two times follow the zone.
    EXPECT_EQ(Values(Battle()), "Values( 5, '1969-12-31 19:00:00', 0, '2004-03-09 18:05:00', '2004-03-09 18:35:00', "
                                "12, 7, 8, 3, 5, 2, 4, 3 )");
    std::ostringstream assignments;
    Battle().WriteSQLAssignments(&assignments, true);
    EXPECT_EQ(assignments.str(), "");
}

TEST_F(BattlesTest, TheStartOf1970IsWrittenInTheMachinesZone)
{
    EXPECT_EQ(tBattles::TimeText(0), "1970-01-01 00:00:00");
    UseZone("EST5");
    EXPECT_EQ(tBattles::TimeText(0), "1969-12-31 19:00:00");
    tBattles battle;
    // rfind with position 0 can match only at the start, so this is a prefix test. A new battle
    // gives -1, -1 for the results' hex and 0, 11 for each of its two map hexes.
    EXPECT_EQ(Values(battle).rfind("Values( 0, '1969-12-31 19:00:00', 0, '1969-12-31 19:00:00', '1969-12-31 19:00:00', "
                                   "-1, -1, 0, 0, 0, 11, 0, 11 )",
                                   0),
              0u)
        << Values(battle);
}

TEST_F(BattlesTest, CopiesAndSelfAssignmentKeepEveryField)
{
    const std::unique_ptr<nDatabase::tDatabaseObject> filled = nRecordTest::FilledBattles();
    const auto& original = dynamic_cast<const tBattles&>(*filled);
    const tBattles copy(original);
    EXPECT_TRUE(nRecordTest::SameBattles(original, copy));
    tBattles assigned;
    assigned = original;
    EXPECT_TRUE(nRecordTest::SameBattles(original, assigned));
    // The reference names the same object, so the assignment takes the early return for this ==
    // &other.
    tBattles& self = assigned;
    assigned = self;
    EXPECT_TRUE(nRecordTest::SameBattles(original, assigned));
    EXPECT_EQ(nStreamTest::Written(assigned, 0), nStreamTest::Written(original, 0));
}

TEST_F(BattlesTest, TheStreamHoldsTheTimesHostCountHexesAndResults)
{
    const tBattles battle = Battle();
    // Words are stored low byte first: 1078855500 is 0x404E074C and gives 4C 07 4E 40. The base
    // part comes first, with the id 5 leading.
    tBytes expected = Hex("05000000 00000000 | 4C074E40 540E4E40 | 08000000 | 03000000");
    for (const tBytes& part : {nRecordTest::BodyBytes(battle.GetHexBefore()),
                               nRecordTest::BodyBytes(battle.GetHexAfter()), Hex("0C000000 07000000 00000000")})
        expected.insert(expected.end(), part.begin(), part.end());
    EXPECT_EQ(nStreamTest::Written(battle, 0), expected);
    tBattles back;
    EXPECT_EQ(nStreamTest::ReadInto(back, expected, 8), expected.size());
    EXPECT_TRUE(nRecordTest::SameBattles(battle, back));
    nStreamTest::ExpectEveryCutThrows<tBattles>(expected, 8);
}

}  // namespace
