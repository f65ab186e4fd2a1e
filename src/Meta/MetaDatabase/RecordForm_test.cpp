/*
 * Runs the same checks over each kind of campaign record, then tests the RecordForm helpers on
 * their own. A tRecordCase supplies the functions that make a filled or a fresh record, create one
 * in a database and compare fields, so a new record class joins by adding its case to the two
 * lists. RecordFormTest compares a record with what comes back from a stream, an update or a file.
 * RecordRoundTripTest goes one step further and writes the result again, expecting the same bytes.
 * Most of them run under both pairs of stream flags.
 */
#include "Meta/MetaDatabase/RecordForm.h"

#include "Meta/MetaDatabase/testing/MissionCases.h"
#include "Meta/MetaDatabase/testing/RecordCases.h"
#include "common/DataStore/DynamicAllocator.h"
#include "common/Database/Database.h"
#include "common/Database/DatabaseObjectUpdate.h"
#include "common/Database/StreamDatabaseStorage.h"
#include "common/ProcessSwitches.h"
#include "missions/records/testing/StreamTestSupport.h"
#include "platform/testing/FolderTestSupport.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using nDatabase::tDatabaseObject;
using nDatabase::tID;
using nRecordTest::tRecordCase;

// The campaign's flags (output 0, input 8) and the library's defaults (3, 7).
const std::pair<uint32_t, uint32_t> kFlagPairs[] = {{0, 8}, {3, 7}};

// Changes process-wide defaults, for the tests whose code under test is given no flags directly.
void UseDefaultFlags(std::pair<uint32_t, uint32_t> flags)
{
    nCommon::ProcessSwitches().fDefaultOutputFlags = flags.first;
    nCommon::ProcessSwitches().fDefaultInputFlags = flags.second;
}

// The assignment text has an assignment to the column: its label whole, then "=" (so
// ExtraID= is no assignment to ID).
bool HasLabel(const std::string& text, const std::string& column)
{
    // Every place the label occurs is tried, since the first may be the end of a longer name. In
    // "CharacterID=0, ID=3" the first "ID=" follows an r and is passed over, and the second
    // follows a space and counts.
    const std::string label = column + "=";
    for (std::size_t at = text.find(label); at != std::string::npos; at = text.find(label, at + 1))
        if (at == 0 || text[at - 1] == ' ' || text[at - 1] == ',')
            return true;
    return false;
}

// Each test makes its records from the case it is given and never names a record class.
class RecordFormTest : public ::testing::TestWithParam<tRecordCase> {
protected:
    // The id and lock id are set after filling, so they replace whatever the case's own function
    // put there.
    std::unique_ptr<tDatabaseObject> Filled(uint32_t id, uint32_t lockID) const
    {
        std::unique_ptr<tDatabaseObject> record = GetParam().fFilled();
        record->Attach(tID(id));
        record->SetLockID(lockID);
        return record;
    }
    // Compares the base's id, lock id and version here and leaves the record's own fields to the
    // case.
    void ExpectSame(const tDatabaseObject& expected, tDatabaseObject& actual) const
    {
        EXPECT_EQ(actual.GetID().Get(), expected.GetID().Get());
        // The cast only lets GetLockID be called on a const record.
        EXPECT_EQ(actual.GetLockID(), const_cast<tDatabaseObject&>(expected).GetLockID());
        EXPECT_EQ(actual.GetVersion(), expected.GetVersion());
        EXPECT_TRUE(GetParam().fSameFields(expected, actual));
    }
};

TEST_P(RecordFormTest, ReadsBackEqualUnderEitherFlags)
{
    const std::unique_ptr<tDatabaseObject> record = Filled(7, 9);
    for (const auto& flags : kFlagPairs) {
        SCOPED_TRACE(flags.first);
        std::unique_ptr<tDatabaseObject> back = GetParam().fFresh();
        const nStreamTest::tBytes bytes = nStreamTest::Written(*record, flags.first);
        // The count read must equal the stream's size; otherwise, inside a larger message, the
        // next value would start at the wrong byte.
        EXPECT_EQ(nStreamTest::ReadInto(*back, bytes, flags.second), bytes.size());
        ExpectSame(*record, *back);
        nStreamTest::ExpectEveryCutThrows(bytes, flags.second, [this](nDataStore::tInput& input) {
            // Each cut is read into a new record, so nothing from an earlier partial read carries
            // over.
            std::unique_ptr<tDatabaseObject> cut = GetParam().fFresh();
            nDataStore::ReadStreamable(input, *cut);
        });
    }
}

// The stored record shares id 5 and lock id 4 with the changed one but has fresh fields, so
// equality afterwards shows that the update brought the fields over.
TEST_P(RecordFormTest, AnUpdateReplacesTheLockedRecord)
{
    for (const auto& flags : kFlagPairs) {
        SCOPED_TRACE(flags.first);
        UseDefaultFlags(flags);
        const std::unique_ptr<tDatabaseObject> changed = Filled(5, 4);
        const nDatabase::tDatabaseObjectUpdate update(changed.get());
        std::unique_ptr<tDatabaseObject> stored = GetParam().fFresh();
        stored->Attach(tID(5));
        stored->SetLockID(4);
        EXPECT_TRUE(update.ApplyTo(stored.get()));
        ExpectSame(*changed, *stored);
    }
}

// The record is created twice and the second one is looked up, so the file has to keep two records
// apart.
TEST_P(RecordFormTest, AnSDS0FileReadsBackEqualAfterReopening)
{
    for (const auto& flags : kFlagPairs) {
        SCOPED_TRACE(flags.first);
        UseDefaultFlags(flags);
        nPlatform::tTestFolder folder;
        const std::unique_ptr<tDatabaseObject> record = GetParam().fFilled();
        uint32_t id = 0;
        {
            // The inner scope destroys this database before the folder is opened again, so the
            // record found later can only come from the file.
            nDatabase::tDatabase database(new nDatabase::tStreamDatabaseStorage(folder.Path()));
            GetParam().fCreateIn(database, *record);
            id = GetParam().fCreateIn(database, *record);
            database.Save();
        }
        EXPECT_EQ(id, 2u);
        // The local record takes the id the database gave its copy, because ExpectSame compares
        // ids too.
        record->Attach(tID(id));
        nDatabase::tDatabase reopened(new nDatabase::tStreamDatabaseStorage(folder.Path()));
        tDatabaseObject* stored = reopened.Find(tID(id));
        // An assertion rather than an expectation, because the pointer is dereferenced next.
        ASSERT_NE(stored, nullptr);
        ExpectSame(*record, *stored);
        // Equal key texts show that the file gave back an object of the same record class.
        EXPECT_EQ(stored->ClassKey().KeyText(), record->ClassKey().KeyText());
    }
}

// The text must open and close the same way for either value of last.
TEST_P(RecordFormTest, ValuesTextOpensWithTheBaseAndIsAlwaysClosed)
{
    const std::unique_ptr<tDatabaseObject> record = Filled(7, 3);
    for (const bool last : {false, true}) {
        std::ostringstream values;
        record->WriteSQLValues(values, last);
        const std::string text = values.str();
        // rfind from position 0 can match only at the start, so this is a test for a prefix.
        EXPECT_EQ(text.rfind("Values( 7, '1969-12-31 19:00:00', 0, ", 0), 0u) << text;
        const std::string end = GetParam().fValuesEnd;
        ASSERT_GE(text.size(), end.size());
        EXPECT_EQ(text.substr(text.size() - end.size()), end) << text;
        // Takes one character more than the ending, to show that no extra space stands before it.
        EXPECT_NE(text.substr(text.size() - end.size() - 1), " " + end) << text;
    }
    std::ostringstream assignments;
    record->WriteSQLAssignments(&assignments, true);
    // The base's columns appear in the field names but must not be assigned. A plain search for
    // "ID=" would wrongly match columns such as CharacterID, hence HasLabel.
    EXPECT_FALSE(HasLabel(assignments.str(), "ID")) << assignments.str();
    EXPECT_FALSE(HasLabel(assignments.str(), "Locked")) << assignments.str();
    EXPECT_FALSE(HasLabel(assignments.str(), "LockID")) << assignments.str();
    EXPECT_EQ(std::string(record->GetSQLFieldNames()).rfind(" ( ID, Locked, LockID, ", 0), 0u);
}

// Ids 3 and 10 also tell a numeric order from a textual one, in which "10" would come before "3".
TEST_P(RecordFormTest, RecordsCompareByIdAlone)
{
    const std::unique_ptr<tDatabaseObject> three = Filled(3, 0);
    const std::unique_ptr<tDatabaseObject> ten = GetParam().fFresh();
    ten->Attach(tID(10));
    EXPECT_TRUE(three->IsLess(ten.get()));
    EXPECT_FALSE(ten->IsLess(three.get()));
    EXPECT_FALSE(three->IsEqual(ten.get()));
    const std::unique_ptr<tDatabaseObject> otherThree = GetParam().fFresh();
    otherThree->Attach(tID(3));
    // Makes sure the two records really differ in their fields, so that their equality below can
    // rest on the id alone.
    EXPECT_FALSE(GetParam().fSameFields(*three, *otherThree));
    EXPECT_TRUE(three->IsEqual(otherThree.get()));
}

// The case's name becomes the end of the test's name, so a failure tells which record class it
// concerns.
INSTANTIATE_TEST_SUITE_P(
    Records, RecordFormTest,
    ::testing::Values(nRecordTest::kMapDescCase, nRecordTest::kMapHexCase, nRecordTest::kNotifyCase,
                      nRecordTest::kTurnCase, nRecordTest::kTensionCase, nRecordTest::kNewsCase,
                      nRecordTest::kCampaignInfoCase, nRecordTest::kShipCase, nRecordTest::kAuctionItemCase,
                      nRecordTest::kServCharacterCase, nRecordTest::kPreparedMissionsCase, nRecordTest::kBattlesCase),
    [](const ::testing::TestParamInfo<tRecordCase>& info) { return nRecordTest::CaseName(info.param); });

// A record read back and written again: the stream that was read, and a record equal
// to the first one read, so that a stored campaign does not change with every save.
class RecordRoundTripTest : public ::testing::TestWithParam<tRecordCase> {};

// The record is written as first, read as once, written as second and read as twice. Fields are
// compared between once and twice and not with the original, so a value rounded by the first write
// does not fail the test as long as it then stays put.
TEST_P(RecordRoundTripTest, WriteReadWriteKeepsTheBytesAndTheValues)
{
    std::unique_ptr<tDatabaseObject> record = GetParam().fFilled();
    record->Attach(tID(7));
    record->SetLockID(9);
    for (const auto& flags : kFlagPairs) {
        SCOPED_TRACE(flags.first);
        const nStreamTest::tBytes first = nStreamTest::Written(*record, flags.first);
        std::unique_ptr<tDatabaseObject> once = GetParam().fFresh();
        ASSERT_EQ(nStreamTest::ReadInto(*once, first, flags.second), first.size());
        const nStreamTest::tBytes second = nStreamTest::Written(*once, flags.first);
        EXPECT_EQ(second, first);
        std::unique_ptr<tDatabaseObject> twice = GetParam().fFresh();
        ASSERT_EQ(nStreamTest::ReadInto(*twice, second, flags.second), second.size());
        EXPECT_TRUE(GetParam().fSameFields(*once, *twice));
        EXPECT_EQ(nStreamTest::Written(*twice, flags.first), second);
    }
}

// Saves a file, loads it and saves it again over itself; the bytes must not change, and a third
// database then reads the second save.
TEST_P(RecordRoundTripTest, AnSDS0FileSavedLoadedAndSavedAgainKeepsItsBytes)
{
    nPlatform::tTestFolder folder;
    const std::string path = folder / nDatabase::tStreamDatabaseStorage::kDefaultFileName;
    uint32_t id = 0;
    {
        nDatabase::tDatabase database(new nDatabase::tStreamDatabaseStorage(folder.Path()));
        // The temporary record lives until the end of this statement, long enough for the call
        // that uses it.
        id = GetParam().fCreateIn(database, *GetParam().fFilled());
        database.Save();
    }
    const std::vector<uint8_t> saved = nPlatform::ReadFileAsBytes(path);
    // Without this, two failed reads that both came back empty would compare as equal.
    ASSERT_FALSE(saved.empty());
    nDatabase::tDatabase loaded(new nDatabase::tStreamDatabaseStorage(folder.Path()));
    loaded.Save();
    EXPECT_EQ(nPlatform::ReadFileAsBytes(path), saved);
    nDatabase::tDatabase reloaded(new nDatabase::tStreamDatabaseStorage(folder.Path()));
    // One record comes from the first save and the other from the second, so their fields are
    // compared across a whole save and load.
    tDatabaseObject* before = loaded.Find(tID(id));
    tDatabaseObject* after = reloaded.Find(tID(id));
    ASSERT_NE(before, nullptr);
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(GetParam().fSameFields(*before, *after));
}

// The twelve cases of RecordFormTest and two more: a tension in hundredths and a news story
// without text.
INSTANTIATE_TEST_SUITE_P(
    Records, RecordRoundTripTest,
    ::testing::Values(nRecordTest::kMapDescCase, nRecordTest::kMapHexCase, nRecordTest::kNotifyCase,
                      nRecordTest::kTurnCase, nRecordTest::kTensionCase, nRecordTest::kTensionInHundredthsCase,
                      nRecordTest::kNewsCase, nRecordTest::kNewsWithoutTextCase, nRecordTest::kCampaignInfoCase,
                      nRecordTest::kShipCase, nRecordTest::kAuctionItemCase, nRecordTest::kServCharacterCase,
                      nRecordTest::kPreparedMissionsCase, nRecordTest::kBattlesCase),
    [](const ::testing::TestParamInfo<tRecordCase>& info) { return nRecordTest::CaseName(info.param); });

// 1234567 has seven digits, so it is rounded to six and takes an exponent. The uint8_t must come
// out as the number 255 and not as a character.
TEST(RecordFormHelpersTest, RealsInSixSignificantDigits)
{
    EXPECT_EQ(nRecordForm::Real(0.1), "0.1");
    EXPECT_EQ(nRecordForm::Real(2.0), "2");
    EXPECT_EQ(nRecordForm::Real(1234567.0), "1.23457e+06");
    EXPECT_EQ(nRecordForm::Real(-0.000012345678), "-1.23457e-05");
    EXPECT_EQ(nRecordForm::Number(uint8_t(255)), "255");
    EXPECT_EQ(nRecordForm::Text("it's"), "'it''s'");
}

// Truncation goes toward zero, so -2.9 gives -2. Values beyond the range stop at its nearest end.
TEST(RecordFormHelpersTest, RealsGoToIntegersSaturatedAndNaNToZero)
{
    EXPECT_EQ(nRecordForm::TruncToInt32(-2.9), -2);
    EXPECT_EQ(nRecordForm::TruncToInt32(1e12), INT32_MAX);
    EXPECT_EQ(nRecordForm::TruncToInt32(-1e12), INT32_MIN);
    EXPECT_EQ(nRecordForm::TruncToInt32(std::nan("")), 0);
    // Truncated, this is exactly the largest uint32_t, the edge at which saturation starts.
    EXPECT_EQ(nRecordForm::TruncToUInt32(4294967295.5), 0xFFFFFFFFu);
    EXPECT_EQ(nRecordForm::TruncToUInt32(-3.0), 0u);
    EXPECT_EQ(nRecordForm::TruncToUInt32(std::nan("")), 0u);
    EXPECT_EQ(nRecordForm::SaturatedAdd(INT32_MAX, int64_t(1)), INT32_MAX);
    // The addend 2147483648 does not fit an int32_t, yet the sum is 0 and must be exact: b may not
    // be cut to the int32_t range first.
    EXPECT_EQ(nRecordForm::SaturatedAdd(INT32_MIN, -int64_t(INT32_MIN)), 0);
    // The addend is clamped to -4294967296 before the addition, so the 64-bit sum cannot overflow,
    // and the result stops at INT32_MIN.
    EXPECT_EQ(nRecordForm::SaturatedAdd(5, INT64_MIN), INT32_MIN);
    EXPECT_EQ(nRecordForm::SaturatedAdd(0xFFFFFFFEu, uint64_t(5)), 0xFFFFFFFFu);
    EXPECT_EQ(nRecordForm::SaturatedAdd(3u, uint64_t(4)), 7u);
}

// Version 4 is above the current 1 and is still returned as it came; refusing an unknown version
// is left to the caller.
TEST(RecordFormHelpersTest, TheReadVersionIsTheFramingsAndTheRecordHoldsTheCurrent)
{
    tTurn record;
    record.SetVersion(4);
    EXPECT_EQ(nRecordForm::TakeReadVersion(record, 1), 4);
    EXPECT_EQ(record.GetVersion(), 1);
}

// The first comparison needs the process's default output flags to be 3 when the test starts. The
// second changes them to 0 and expects the blob to follow, so StreamBlob must look them up at each
// call.
TEST(RecordFormHelpersTest, ABlobIsStreamedUnderTheDefaultFlags)
{
    tTurn turn;
    EXPECT_EQ(nStreamTest::BytesOf(nRecordForm::StreamBlob(turn)), nStreamTest::Written(turn, 3));
    nCommon::ProcessSwitches().fDefaultOutputFlags = 0;
    EXPECT_EQ(nStreamTest::BytesOf(nRecordForm::StreamBlob(turn)), nStreamTest::Written(turn, 0));
}

}  // namespace
