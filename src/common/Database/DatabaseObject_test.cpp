/*
 * Follows a single record through its life without a database: its id and stream form, its lock,
 * reference count and event, copying, leaving a database, and its SQL texts. TryLock and Unlock
 * form a pair: the first sets the lock id, takes a reference and resets the event, and the second
 * undoes all three. The lock tests check these together, since a waiter depends on the event
 * agreeing with the lock id. Faults that are reported rather than thrown are looked up in the text
 * of a tTestLogFile.
 */
#include "common/Database/DatabaseObject.h"

#include "common/DataStore/Buffer.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Database/DatabaseTestSupport.h"
#include "common/Database/ID.h"
#include "common/Log/LogTestSupport.h"
#include "common/Thread/ThreadEvent.h"

#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace {

using nDatabase::tDatabaseObject;
using nDatabase::tID;

std::vector<uint8_t> Bytes(const nDataStore::tBuffer& buffer)
{
    return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Size());
}

TEST(DatabaseIDTest, ValueOrderAndStreamForms)
{
    EXPECT_FALSE(tID().IsValid());
    EXPECT_TRUE(tID(3).IsValid());
    // Ids compare as unsigned numbers: taken as signed, 0x80000000 would be negative and sort
    // before 2.
    EXPECT_TRUE(tID(2) < tID(0x80000000u));
    EXPECT_NE(tID(2), tID(3));

    nDataStore::tBuffer bare;
    {
        nDataStore::tOutput output(&bare);
        // Flags 0 leave out the frame, so just the 4 value bytes remain, low byte first.
        output.SetFlags(0, true);
        nDataStore::WriteStreamable(output, tID(0x01020304));
    }
    EXPECT_EQ(Bytes(bare), (std::vector<uint8_t>{4, 3, 2, 1}));

    nDataStore::tBuffer framed;
    {
        nDataStore::tOutput output(&framed);
        output.SetFlags(3, true);
        nDataStore::WriteStreamable(output, tID(9));
    }
    // One version byte, 4 more bytes of framing and the 4 bytes of the value.
    ASSERT_EQ(framed.Size(), 9u);
    EXPECT_EQ(framed.Data()[0], 0);  // version
    nDataStore::tInput input(&framed);
    tID back;
    nDataStore::ReadStreamable(input, back);
    EXPECT_EQ(back.Get(), 9u);
}

TEST(DatabaseObjectTest, NewRecordIsAliveUnlockedWithoutIdAndSignalled)
{
    tTestRecord record("a");
    EXPECT_FALSE(record.GetID().IsValid());
    EXPECT_FALSE(record.IsDead());
    EXPECT_FALSE(record.IsLocked());
    ASSERT_NE(record.GetLockEvent(), nullptr);
    // Signalled means free, so a first waiter need not sleep. IsSignalled gives the signal back,
    // which lets a test look repeatedly.
    EXPECT_TRUE(IsSignalled(record.GetLockEvent()));
}

TEST(DatabaseObjectTest, TryLockTakesAReferenceAndResetsTheEventUnlockGivesBoth)
{
    tTestRecord record("a");
    ASSERT_TRUE(record.TryLock(7));
    EXPECT_EQ(record.GetLockID(), 7u);
    EXPECT_EQ(record.GetReferenceCount(), 1u);
    EXPECT_FALSE(IsSignalled(record.GetLockEvent()));

    // A refused TryLock must not count a reference: the single Unlock below would then leave the
    // count at 1.
    EXPECT_FALSE(record.TryLock(8));
    EXPECT_EQ(record.GetLockID(), 7u);
    EXPECT_EQ(record.GetReferenceCount(), 1u);

    record.Unlock();
    EXPECT_EQ(record.GetLockID(), 0u);
    EXPECT_FALSE(record.IsLocked());
    EXPECT_EQ(record.GetReferenceCount(), 0u);
    EXPECT_TRUE(IsSignalled(record.GetLockEvent()));
}

TEST(DatabaseObjectTest, ReferencesAndDeath)
{
    tTestLogFile log;
    tTestRecord record("a");
    // At zero the count is reported and stays 0; an unsigned count that went down regardless would
    // wrap to 4294967295.
    EXPECT_FALSE(record.RemoveReference());
    EXPECT_EQ(record.GetReferenceCount(), 0u);
    EXPECT_NE(log.Messages().find("fReferenceCount > 0 failed the validate"), std::string::npos);

    record.AddReference();
    record.Kill();
    EXPECT_TRUE(record.IsDead());
    // Death alone is not enough while a reference is held. Removing the last one then answers
    // true, which tells the caller that the record may go.
    EXPECT_FALSE(record.CanBeDeleted());
    EXPECT_TRUE(record.RemoveReference());
    EXPECT_TRUE(record.CanBeDeleted());
}

TEST(DatabaseObjectTest, DestroyingAReferencedRecordIsLogged)
{
    // The log is declared outside the block, so it is still there when the record is destroyed at
    // the block's end.
    tTestLogFile log;
    {
        tTestRecord record("a");
        record.AddReference();
    }
    EXPECT_NE(log.Messages().find("A database object was deleted while it still had refrences"), std::string::npos);
}

TEST(DatabaseObjectTest, CopyTakesIdAndLockButNoEventUntilAttached)
{
    tTestLogFile log;
    tTestRecord record("ship", 5);
    record.Attach(tID(4));
    ASSERT_TRUE(record.TryLock(3));

    // The copy takes id 4 and lock id 3 but not the reference, which belongs to the original's
    // lock.
    tTestRecord copy(record);
    EXPECT_EQ(copy.GetID().Get(), 4u);
    EXPECT_EQ(copy.GetLockID(), 3u);
    EXPECT_EQ(copy.fName, "ship");
    EXPECT_EQ(copy.GetLockEvent(), nullptr);
    EXPECT_EQ(copy.GetReferenceCount(), 0u);

    // Attach makes the missing event and also drops the copied lock id 3.
    copy.Attach(tID(6));
    ASSERT_NE(copy.GetLockEvent(), nullptr);
    EXPECT_TRUE(IsSignalled(copy.GetLockEvent()));
    EXPECT_EQ(copy.GetLockID(), 0u);
    // Gives back the reference of the original's lock, so it is not destroyed while still
    // referenced.
    record.Unlock();

    // Assignment drops the target's event; a dead source is logged and still copied.
    tTestRecord target("other");
    record.Kill();
    target = record;
    EXPECT_EQ(target.GetLockEvent(), nullptr);
    EXPECT_EQ(target.fName, "ship");
    // Being dead is not copied: the target stays alive although its source was killed.
    EXPECT_FALSE(target.IsDead());
    EXPECT_NE(log.Messages().find("A dead database object was copyied"), std::string::npos);
}

TEST(DatabaseObjectTest, DetachAndClearLock)
{
    tTestRecord record("a");
    record.Attach(tID(2));
    ASSERT_TRUE(record.TryLock(1));
    record.Detach();
    EXPECT_FALSE(record.GetID().IsValid());
    EXPECT_EQ(record.GetLockID(), 0u);
    EXPECT_TRUE(IsSignalled(record.GetLockEvent()));
    // TryLock's reference is given back by hand, as Unlock is not called after Detach.
    record.RemoveReference();

    record.SetLockID(5);
    // Unlike Detach, ClearLock also takes the event away.
    record.ClearLock();
    EXPECT_EQ(record.GetLockID(), 0u);
    EXPECT_EQ(record.GetLockEvent(), nullptr);
}

TEST(DatabaseObjectTest, TryLockWithoutAnEventReportsAndStillLocks)
{
    tTestLogFile log;
    tTestRecord record("a");
    record.ClearLock();
    // With no event to reset the fault is reported, yet the lock and its reference are taken, so
    // Unlock is still due.
    EXPECT_TRUE(record.TryLock(2));
    record.Unlock();
    EXPECT_EQ(record.GetReferenceCount(), 0u);
    const std::string messages = log.Messages();
    EXPECT_NE(messages.find("fLockEvent failed the validate"), std::string::npos);
}

TEST(DatabaseObjectTest, EscapeSQLTextDoublesEveryQuote)
{
    // A pair of quotes is not seen as already escaped: two become four. Text must therefore be
    // escaped just once.
    const struct {
        const char* fIn;
        const char* fOut;
    } cases[] = {
        {"", ""}, {"plain", "plain"}, {"O'Neill", "O''Neill"}, {"''", "''''"}, {"'a'b'", "''a''b''"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tDatabaseObject::EscapeSQLText(c.fIn), c.fOut) << c.fIn;
}

TEST(DatabaseObjectTest, SQLValuesAndNames)
{
    tTestRecord record("a");
    record.SetID(tID(42));
    std::ostringstream last;
    record.WriteSQLValues(last, true);
    EXPECT_EQ(last.str(), "Values( 42, '1969-12-31 19:00:00', 0 )");
    std::ostringstream more;
    // When more follows, the text ends in a comma instead of the bracket, so a derived record can
    // append its own columns.
    record.WriteSQLValues(more, false);
    EXPECT_EQ(more.str(), "Values( 42, '1969-12-31 19:00:00', 0, ");

    tTestLogFile log;
    // The base class is used directly because tTestRecord overrides both name methods and would
    // hide the throws.
    tDatabaseObject base;
    EXPECT_THROW(base.GetSQLTableName(), nException::tBaseException);
    EXPECT_THROW(base.GetSQLFieldNames(), nException::tBaseException);
    const std::string messages = log.Messages();
    EXPECT_NE(messages.find("tDatabaseObject: There is no SQL Table Name for the base class"), std::string::npos);
    EXPECT_NE(messages.find("tDatabaseObject: There are no SQL Field Names for the base class"), std::string::npos);
    std::ostringstream none;
    base.WriteSQLAssignments(&none, true);
    EXPECT_EQ(none.str(), "");
}

TEST(DatabaseObjectTest, BaseBodyIsTheFramedIdThenTheLockId)
{
    tDatabaseObject record;
    // Every byte of the two values differs, so a swapped byte or field would show.
    record.SetID(tID(0x0A0B0C0D));
    record.SetLockID(0x11223344);
    nDataStore::tBuffer body;
    {
        nDataStore::tOutput output(&body);
        output.SetFlags(0, true);
        record.WriteBody(output);
    }
    EXPECT_EQ(Bytes(body), (std::vector<uint8_t>{0x0D, 0x0C, 0x0B, 0x0A, 0x44, 0x33, 0x22, 0x11}));

    nDataStore::tBuffer framed;
    {
        nDataStore::tOutput output(&framed);
        output.SetFlags(3, true);
        record.WriteBody(output);
    }
    // The frame of 1 + 4 bytes surrounds the 4 bytes of the id; the lock id follows bare.
    // WriteBody is called directly, so the record has no frame of its own.
    ASSERT_EQ(framed.Size(), 1u + 4u + 4u + 4u);
    nDataStore::tInput input(&framed);
    input.SetFlags(7, true);
    tDatabaseObject back;
    back.ReadBody(input);
    EXPECT_EQ(back.GetID().Get(), 0x0A0B0C0Du);
    EXPECT_EQ(back.GetLockID(), 0x11223344u);
}

}  // namespace
