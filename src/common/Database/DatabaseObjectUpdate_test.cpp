/*
 * Checks what an update writes, when it is applied and when it is refused. The tests work on
 * records that are attached and given a lock id by hand, without a database: one is captured, and
 * the update is streamed, applied or copied to a second record. A refusal is judged from two
 * sides, the unchanged name and value of the target and the report in the log that tTestLogFile
 * collects.
 */
#include "common/Database/DatabaseObjectUpdate.h"

#include "common/DataStore/Buffer.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Database/DatabaseTestSupport.h"
#include "common/Log/LogTestSupport.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using nDatabase::tDatabaseObjectUpdate;
using nDatabase::tID;

// The lock id is set after Attach because Attach leaves a record unlocked; the other way round it
// would end as 0.
tTestRecord LockedRecord(uint32_t id, uint32_t lockID, const char* name, uint32_t value)
{
    tTestRecord record(name, value);
    record.Attach(tID(id));
    record.SetLockID(lockID);
    return record;
}

TEST(DatabaseObjectUpdateTest, StreamFormIsIdLockAndState)
{
    const tTestRecord record = LockedRecord(5, 9, "ship", 77);
    const tDatabaseObjectUpdate update(&record);
    EXPECT_EQ(update.GetDatabaseID().Get(), 5u);
    EXPECT_EQ(update.GetDatabaseLockID(), 9u);

    nDataStore::tBuffer bytes;
    {
        nDataStore::tOutput output(&bytes);
        // With flags 0 the nested id is written bare, in 4 bytes, which gives the expected 4 + 4 +
        // 4 + state size.
        output.SetFlags(0, true);
        update.WriteBody(output);
    }
    const uint32_t stateSize = update.GetState().Size();
    ASSERT_EQ(bytes.Size(), 4u + 4u + 4u + stateSize);
    const uint8_t* b = bytes.Data();
    // Id 5, lock id 9 and the state's byte count, each with its low byte first. The two zeros at
    // the end hold for a state below 65536 bytes.
    EXPECT_EQ(std::vector<uint8_t>(b, b + 12),
              (std::vector<uint8_t>{5, 0, 0, 0, 9, 0, 0, 0, uint8_t(stateSize), uint8_t(stateSize >> 8), 0, 0}));

    nDataStore::tBuffer framed;
    {
        nDataStore::tOutput output(&framed);
        nDataStore::WriteStreamable(output, update);
    }
    nDataStore::tInput input(&framed);
    tDatabaseObjectUpdate back;
    nDataStore::ReadStreamable(input, back);
    EXPECT_EQ(back.GetDatabaseID().Get(), 5u);
    EXPECT_EQ(back.GetDatabaseLockID(), 9u);
    EXPECT_EQ(std::vector<uint8_t>(back.GetState().Data(), back.GetState().Data() + back.GetState().Size()),
              std::vector<uint8_t>(update.GetState().Data(), update.GetState().Data() + stateSize));
}

TEST(DatabaseObjectUpdateTest, WritingWithoutAnIdReportsAndWrites)
{
    tTestLogFile log;
    const tDatabaseObjectUpdate update;
    nDataStore::tOutput output(16);
    update.WriteBody(output);
    EXPECT_NE(log.Messages().find("fDatabaseID.IsValid() failed the validate"), std::string::npos);
    EXPECT_GT(output.GetBuffer()->Size(), 0u);
}

TEST(DatabaseObjectUpdateTest, ApplyReplacesTheStateUnderTheRightLock)
{
    tTestRecord changed = LockedRecord(3, 4, "new name", 12);
    const tDatabaseObjectUpdate update(&changed);
    tTestRecord stored = LockedRecord(3, 4, "old name", 1);
    EXPECT_TRUE(update.ApplyTo(&stored));
    // The old state had a name and a value of its own, so both must come from the update.
    EXPECT_EQ(stored.fName, "new name");
    EXPECT_EQ(stored.fValue, 12u);
    EXPECT_EQ(stored.GetLockID(), 4u);
}

TEST(DatabaseObjectUpdateTest, MismatchedIdOrLockIsReportedAndNotApplied)
{
    // Each case breaks one of the two keys and keeps the other, so its report can be tied to that
    // key.
    const struct {
        uint32_t fId;
        uint32_t fLock;
        const char* fReport;
    } cases[] = {
        {3, 5, "fDatabaseLockID == objectToBeUpdated->GetLockID() failed the validate"},
        {8, 4, "fDatabaseID == objectToBeUpdated->GetID() failed the validate"},
    };
    for (const auto& c : cases) {
        // A new log for each case keeps the report of the first from satisfying the second.
        tTestLogFile log;
        tTestRecord changed = LockedRecord(3, 4, "new name", 12);
        const tDatabaseObjectUpdate update(&changed);
        tTestRecord stored = LockedRecord(c.fId, c.fLock, "old name", 1);
        EXPECT_FALSE(update.ApplyTo(&stored));
        EXPECT_EQ(stored.fName, "old name");
        EXPECT_EQ(stored.fValue, 1u);
        EXPECT_NE(log.Messages().find(c.fReport), std::string::npos) << c.fReport;
    }
}

TEST(DatabaseObjectUpdateTest, AStateThatDoesNotReadBackLeavesTheRecordWhole)
{
    tTestLogFile log;
    // An update as it could arrive from a peer: the state cut after the record's id.
    const tTestRecord source = LockedRecord(3, 4, "new name", 12);
    const tDatabaseObjectUpdate full(&source);
    nDataStore::tBuffer bytes;
    {
        nDataStore::tOutput output(&bytes);
        nDataStore::WriteStreamable(output, full);
    }
    // The framing and id/lock of the update, the state's count, then 16 state bytes.
    const uint32_t head = 1 + 4 + 9 + 4;
    nDataStore::tBuffer cut;
    cut.Append(bytes.Data(), head);
    // The count is rewritten to 16, so the shortened update still reads well by itself and the
    // damage shows up first in ApplyTo.
    const uint8_t count[4] = {16, 0, 0, 0};
    cut.Append(count, 4);
    // Skips the 18 bytes of the head and the old count. Of the 16 bytes taken, 5 frame the record
    // and 9 are its framed id, which leaves 2 of the 4 bytes of its lock id.
    cut.Append(bytes.Data() + head + 4, 16);
    nDataStore::tInput input(&cut);
    tDatabaseObjectUpdate truncated;
    nDataStore::ReadStreamable(input, truncated);
    ASSERT_EQ(truncated.GetState().Size(), 16u);

    tTestRecord stored = LockedRecord(3, 4, "old name", 1);
    // Id and lock match here, so the refusal comes from the trial read into the scratch record.
    EXPECT_FALSE(truncated.ApplyTo(&stored));
    EXPECT_EQ(stored.fName, "old name");
    EXPECT_EQ(stored.fValue, 1u);
    EXPECT_EQ(stored.GetID().Get(), 3u);
    EXPECT_NE(log.Messages().find("A database update was refused"), std::string::npos);
}

TEST(DatabaseObjectUpdateTest, CopyToMakesARecordWithTheUpdatesIds)
{
    const tTestRecord source = LockedRecord(6, 2, "copied", 3);
    const tDatabaseObjectUpdate update(&source);
    tTestRecord made;
    // The target has neither id nor lock yet, which ApplyTo would refuse.
    update.CopyTo(&made);
    EXPECT_EQ(made.GetID().Get(), 6u);
    EXPECT_EQ(made.GetLockID(), 2u);
    EXPECT_EQ(made.fName, "copied");
}

}  // namespace
