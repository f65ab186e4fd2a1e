/*
 * Runs a whole database over a file in a test folder and checks creation, locks, waits, time-outs,
 * updates, deletion and queries. Lock ids count up from 1 and are spent even by a request that
 * fails, so the numbers expected in a test follow from the requests before them. A single-threaded
 * wait runs the thread pool's queue, and the tests queue the work that frees the record; otherwise
 * a wait sleeps on the record's event and the tests use a second thread. The clock, the pool's
 * thread limit and the hooks of tTestRecord are shared by the tests, so TearDown clears those
 * settings.
 */
#include "common/Database/Database.h"

#include "common/Database/DatabaseObjectUpdate.h"
#include "common/Database/DatabaseTestSupport.h"
#include "common/Database/StreamDatabaseStorage.h"
#include "common/Log/LogTestSupport.h"
#include "common/Thread/ThreadPool.h"
#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/TimingTestSupport.h"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace {

using nDatabase::tAccessViolationOnNonLockedObject;
using nDatabase::tDatabase;
using nDatabase::tDatabaseObject;
using nDatabase::tDatabaseObjectUpdate;
using nDatabase::tID;
using nDatabase::tQuery;
using nDatabase::tStreamDatabaseStorage;

// Tests just move this clock forward and do not put it back, so they must reckon with differences
// and not with its start value.
std::atomic<int32_t> gNow{1000000};
int32_t FakeNow()
{
    return gNow;
}

// A work item for the pool's queue.
class tWork : public tCallback<int32_t> {
public:
    // The tests queue the address of a local tWork, so it has to outlive its run. fRuns goes up
    // after the work has returned, which lets a test tell that it ran to its end.
    explicit tWork(std::function<void()> work) : fWork(std::move(work)) {}
    void Call(int32_t) override
    {
        fWork();
        ++fRuns;
    }
    int fRuns = 0;

private:
    std::function<void()> fWork;
};

// Gives a fixed answer and counts how often it is asked, which shows where a query stops
// evaluating.
template <bool Result>
class tFixedEval : public nDatabase::tEval<tTestRecord> {
public:
    bool Evaluate(const tTestRecord*) override
    {
        ++fCalls;
        return Result;
    }
    int fCalls = 0;
};

class DatabaseTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The database goes first, while the pool, the settings and the hooks it ran with are
        // still in place. Whatever is left in the queue runs after that.
        fDatabase.reset();
        tThreadPool::Instance()->RunQueued(false);
        tThreadPool::Instance()->SetMaxThreadCount(tThreadPool::kUnlimitedThreads);
        tDatabase::ResetSettings();
        // Both hooks hold addresses of locals in a test body, so the next test must not find them
        // set.
        tTestRecord::sUnlockLog = nullptr;
        tTestRecord::sBeforeTryLock = nullptr;
    }

    // A database over a new file; single-threaded as the game runs it when asked.
    void Open(bool singleThreaded = false)
    {
        // A limit of one thread is what makes the database single-threaded, so it is set before
        // the database is made.
        tThreadPool::Instance()->SetMaxThreadCount(singleThreaded ? 1 : tThreadPool::kUnlimitedThreads);
        fDatabase = std::make_unique<tDatabase>(new tStreamDatabaseStorage(fFolder.Path()));
        EXPECT_EQ(fDatabase->IsSingleThreaded(), singleThreaded);
    }

    // Records "r1", "r2", ... with values 1, 2, ...; returns the stored ones.
    std::vector<tDatabaseObject*> Create(int count)
    {
        std::vector<tDatabaseObject*> stored;
        for (int i = 1; i <= count; ++i) {
            tTestRecord prototype("r" + std::to_string(i), uint32_t(i));
            fDatabase->Create(prototype);
            // Create stores an object of its own and gives the prototype just the id, hence the
            // lookup. In a new file the ids start at 1, so name, value and id of a record agree,
            // and later checks use the id as the expected value.
            stored.push_back(fDatabase->Find(prototype.GetID()));
        }
        return stored;
    }

    // The cast holds because these tests store no other class; a null from Find stays null.
    tTestRecord* Stored(uint32_t id) { return static_cast<tTestRecord*>(fDatabase->Find(tID(id))); }

    nPlatform::tTestFolder fFolder;
    std::unique_ptr<tDatabase> fDatabase;
};

TEST_F(DatabaseTest, CreateGivesConsecutiveIdsAndThePrototypeItsId)
{
    Open();
    tTestRecord first("first", 1), second("second", 2);
    fDatabase->Create(first);
    fDatabase->Create(second);
    EXPECT_EQ(first.GetID().Get(), 1u);
    EXPECT_EQ(second.GetID().Get(), 2u);
    EXPECT_EQ(first.GetLockID(), 0u);
    ASSERT_NE(Stored(2), nullptr);
    EXPECT_EQ(Stored(2)->fName, "second");
    EXPECT_NE(Stored(2), &second);
    EXPECT_EQ(fDatabase->Find(tID(3)), nullptr);

    tQuery<tTestRecord> all;
    EXPECT_EQ(fDatabase->Count(all), 2u);
    std::vector<tTestRecord> copies;
    fDatabase->Select(all, copies);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[1].fName, "second");
    // Selected copies are detached: they have no event, and the stored records stay unlocked.
    EXPECT_EQ(copies[1].GetLockEvent(), nullptr);
    EXPECT_FALSE(Stored(1)->IsLocked());
}

TEST_F(DatabaseTest, RecordsOutliveTheDatabaseInItsFile)
{
    Open();
    Create(3);
    tTestRecord copy;
    copy.SetID(tID(2));
    fDatabase->GetForUpdate(copy);
    copy.fName = "renamed";
    fDatabase->Update(tDatabaseObjectUpdate(&copy), true);
    // The old database must be gone before the new one opens the same file. Assigning alone would
    // build the new one first, while the old one still existed.
    fDatabase.reset();
    fDatabase = std::make_unique<tDatabase>(new tStreamDatabaseStorage(fFolder.Path()));
    ASSERT_NE(Stored(3), nullptr);
    EXPECT_EQ(Stored(2)->fName, "renamed");
    EXPECT_EQ(Stored(2)->GetLockID(), 0u);
    tTestRecord next("next");
    fDatabase->Create(next);
    // The next id comes after the three loaded records, so a restart does not hand out an id
    // twice.
    EXPECT_EQ(next.GetID().Get(), 4u);
}

TEST_F(DatabaseTest, LockIdsCountUpAndLockManyTakesConsecutiveOnes)
{
    Open();
    std::vector<tDatabaseObject*> r = Create(3);
    fDatabase->Lock(r[0]);
    fDatabase->Lock(r[1]);
    EXPECT_EQ(r[0]->GetLockID(), 1u);
    EXPECT_EQ(r[1]->GetLockID(), 2u);
    fDatabase->Unlock(r[0]);
    fDatabase->Unlock(r[1]);
    EXPECT_EQ(fDatabase->LockRecordCount(), 0u);

    // LockMany writes null over the records it leaves out, so it works on a copy and r keeps its
    // pointers.
    std::vector<tDatabaseObject*> many = r;
    fDatabase->LockMany(many, false);
    // Unlocking did not give ids 1 and 2 back, so the set takes 3, 4 and 5.
    EXPECT_EQ(r[0]->GetLockID(), 3u);
    EXPECT_EQ(r[1]->GetLockID(), 4u);
    EXPECT_EQ(r[2]->GetLockID(), 5u);
    EXPECT_EQ(fDatabase->LockRecordCount(), 3u);
}

TEST_F(DatabaseTest, LockManyWithoutWaitLeavesOutARecordLockedElsewhere)
{
    Open();
    std::vector<tDatabaseObject*> r = Create(3);
    fDatabase->Lock(r[1]);
    std::vector<tDatabaseObject*> many = r;
    fDatabase->LockMany(many, false);
    EXPECT_EQ(many[0], r[0]);
    EXPECT_EQ(many[1], nullptr);
    EXPECT_EQ(many[2], r[2]);
    // The call reserves ids 2 to 4, one for each position. Id 3 belonged to the record that was
    // left out and is not passed on, so the third record has 4.
    EXPECT_EQ(r[0]->GetLockID(), 2u);
    EXPECT_EQ(r[1]->GetLockID(), 1u);
    EXPECT_EQ(r[2]->GetLockID(), 4u);
}

TEST_F(DatabaseTest, AFailedLockManyPassUnlocksBackwardsAndTheNextPassRunsAfterThePoolQueue)
{
    Open(true);
    std::vector<tDatabaseObject*> r = Create(3);
    fDatabase->Lock(r[2]);
    std::vector<uint32_t> unlocked;
    tTestRecord::sUnlockLog = &unlocked;
    // Runs on this same thread, from within the wait of LockMany; nothing else could free the
    // third record.
    tWork release([&] { fDatabase->Unlock(r[2]); });
    tThreadPool::Instance()->Queue(&release, 0);

    std::vector<tDatabaseObject*> many = r;
    fDatabase->LockMany(many, true);
    // The first pass locks records 1 and 2, fails at 3 and unlocks 2, then 1. The queued work then
    // unlocks 3, and the second pass finds all three free.
    EXPECT_EQ(unlocked, (std::vector<uint32_t>{2, 1, 3}));
    EXPECT_EQ(release.fRuns, 1);
    // The second pass uses the ids reserved at the start of the call, 2 to 4, and not a new block.
    EXPECT_EQ(r[0]->GetLockID(), 2u);
    EXPECT_EQ(r[1]->GetLockID(), 3u);
    EXPECT_EQ(r[2]->GetLockID(), 4u);
}

TEST_F(DatabaseTest, SingleThreadedASecondLockRunsThePoolQueueUntilTheFirstEnds)
{
    Open(true);
    std::vector<tDatabaseObject*> r = Create(1);
    fDatabase->Lock(r[0]);
    // Checks that the record is still held under its first lock while the queue runs; the work
    // queued behind it lets go.
    tWork first([&] { EXPECT_EQ(r[0]->GetLockID(), 1u); });
    tWork release([&] { fDatabase->Unlock(r[0]); });
    tThreadPool::Instance()->Queue(&first, 0);
    tThreadPool::Instance()->Queue(&release, 0);
    fDatabase->Lock(r[0]);
    EXPECT_EQ(first.fRuns, 1);
    EXPECT_EQ(release.fRuns, 1);
    EXPECT_EQ(r[0]->GetLockID(), 2u);
}

TEST_F(DatabaseTest, SingleThreadedAWaitWithNothingQueuedEndsWhenTheLockTimesOut)
{
    // Set before the database is opened, so that the time of a lock and its later check come from
    // the same clock.
    tDatabase::SetTimeSource(&FakeNow);
    Open(true);
    std::vector<tDatabaseObject*> r = Create(1);
    fDatabase->Lock(r[0]);
    // The lock is now one second past the limit. With an empty queue on a single thread nobody
    // could unlock the record, so the wait has to end the old lock itself.
    gNow += tDatabase::kLockTimeoutSeconds + 1;
    tTestLogFile log;
    fDatabase->Lock(r[0]);
    EXPECT_EQ(r[0]->GetLockID(), 2u);
    EXPECT_NE(log.Messages().find("Lock timed out!  (TestRecord)"), std::string::npos);
}

TEST_F(DatabaseTest, AcrossThreadsLockWaitsForTheRecordsEvent)
{
    Open();
    std::vector<tDatabaseObject*> r = Create(2);
    fDatabase->Lock(r[0]);
    fDatabase->Lock(r[1]);
    std::atomic<int> stage{0};
    std::thread other([&] {
        stage = 1;
        fDatabase->Lock(r[0]);
        stage = 2;
        std::vector<tDatabaseObject*> both = r;
        fDatabase->LockMany(both, true);
        stage = 3;
    });
    ASSERT_TRUE(nPlatform::WaitFor([&] { return stage == 1; }));
    // Stage 1 is set before the call to Lock, so it does not prove that the thread is waiting. The
    // pause gives a Lock that wrongly succeeds time to reach stage 2.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(stage, 1);
    fDatabase->Unlock(r[0]);
    ASSERT_TRUE(nPlatform::WaitFor([&] { return stage == 2; }));
    EXPECT_EQ(r[0]->GetLockID(), 3u);
    // This lock was taken by the other thread. A lock belongs to its lock id and not to a thread,
    // so it can be ended from here.
    fDatabase->Unlock(r[0]);
    fDatabase->Unlock(r[1]);
    ASSERT_TRUE(nPlatform::WaitFor([&] { return stage == 3; }));
    other.join();
    // Ids 1 and 2 went to the first two locks and 3 to the single wait, so the set gets 4 and 5.
    EXPECT_EQ(r[0]->GetLockID(), 4u);
    EXPECT_EQ(r[1]->GetLockID(), 5u);
}

// A many-lock waiting for three records is woken when the first is let go, and its wait
// takes all three signals; its next pass finds the first taken again by another holder.
// The two records it did not reach are free, and their events must stay signalled:
// else a thread already waiting for one of them sleeps for ever (as four threads taking
// overlapping sets did).
TEST_F(DatabaseTest, APassThatFindsARecordTakenAfterTheWaitLeavesTheRecordsBeyondSignalled)
{
    // Far above the ids this database hands out. The lock is taken on the record itself, past the
    // database, so it must also be released on the record itself.
    constexpr uint32_t kOtherHolder = 1000;
    Open();
    std::vector<tDatabaseObject*> r = Create(3);
    fDatabase->Lock(r[0]);
    std::atomic<bool> snatch{false};
    std::atomic<bool> snatched{false};
    std::function<void(tTestRecord&)> takeFirst = [&](tTestRecord& record) {
        // The exchange lets the hook strike once, on the first try after it is armed. The
        // qualified call below skips the override, which would run the hook again.
        if (&record == r[0] && snatch.exchange(false)) {
            record.tDatabaseObject::TryLock(kOtherHolder);
            snatched = true;
        }
    };
    tTestRecord::sBeforeTryLock = &takeFirst;
    // Counts the waiters on the event itself, which shows that the thread is really asleep and not
    // just on its way there.
    const auto waitingOnFirst = [&] { return WaitingCount(r[0]->GetLockEvent()->GetHandle()) == 1; };
    std::thread many([&] {
        std::vector<tDatabaseObject*> all = r;
        fDatabase->LockMany(all, true);
    });
    ASSERT_TRUE(nPlatform::WaitFor(waitingOnFirst));
    // Armed before the unlock, while the thread sleeps, so that the next try on the first record
    // is the one made after waking.
    snatch = true;
    fDatabase->Unlock(r[0]);
    // Waiting again: the old wait left the event before the pass that took the record.
    ASSERT_TRUE(nPlatform::WaitFor([&] { return snatched && waitingOnFirst(); }));
    for (std::size_t i : {1u, 2u}) {
        EXPECT_FALSE(r[i]->IsLocked()) << "record " << i;
        EXPECT_TRUE(IsSignalled(r[i]->GetLockEvent())) << "record " << i;
        // Given back should the check fail, so that the many-lock can end.
        r[i]->GetLockEvent()->Set();
    }
    r[0]->Unlock();  // the other holder lets go
    many.join();
    for (std::size_t i = 0; i < r.size(); ++i) {
        // The call keeps the block of ids it reserved after lock 1, so its repeated passes still
        // end with 2, 3 and 4.
        EXPECT_EQ(r[i]->GetLockID(), 2u + i) << "record " << i;
        fDatabase->Unlock(r[i]);
    }
    EXPECT_EQ(fDatabase->LockRecordCount(), 0u);
}

// Two waits for the same held record: the earlier one keeps the free record it also
// waits for from a request that holds nothing, takes its whole set when the held record
// is let go, and the later one comes after it.
TEST_F(DatabaseTest, TheEarlierOfTwoWaitsTakesItsRecordsFirst)
{
    Open();
    std::vector<tDatabaseObject*> r = Create(2);
    fDatabase->Lock(r[0]);
    const auto waitingOnFirst = [&](std::size_t count) {
        return WaitingCount(r[0]->GetLockEvent()->GetHandle()) == count;
    };
    std::atomic<int> earlierDone{0};
    std::atomic<bool> letGo{false};
    // Reserves ids 2 and 3 and then has to wait, since the first record is held under id 1.
    std::thread earlier([&] {
        std::vector<tDatabaseObject*> both = r;
        fDatabase->LockMany(both, true);
        earlierDone = 1;
        // Keeps both records until the main thread has read their lock ids; otherwise the later
        // wait could take them first.
        ASSERT_TRUE(nPlatform::WaitFor([&] { return letGo.load(); }));
        fDatabase->Unlock(r[0]);
        fDatabase->Unlock(r[1]);
    });
    ASSERT_TRUE(nPlatform::WaitFor([&] { return waitingOnFirst(1); }));
    // A request that holds nothing does not take the free record the wait is for.
    std::thread([&] {
        std::vector<tDatabaseObject*> one{r[1]};
        // Refused although the record is free, yet it spends lock id 4.
        fDatabase->LockMany(one, false);
        EXPECT_EQ(one[0], nullptr);
        // Gives the record back should the check fail, so that the two waits can still end.
        if (one[0] != nullptr)
            fDatabase->Unlock(one[0]);
    }).join();
    std::thread later([&] {
        // Names the records in the opposite order. If waits kept half a set, the two could each
        // hold what the other needs.
        std::vector<tDatabaseObject*> both{r[1], r[0]};
        fDatabase->LockMany(both, true);
    });
    ASSERT_TRUE(nPlatform::WaitFor([&] { return waitingOnFirst(2); }));
    EXPECT_FALSE(r[1]->IsLocked()) << "free, but kept for the earlier wait";
    fDatabase->Unlock(r[0]);
    ASSERT_TRUE(nPlatform::WaitFor([&] { return earlierDone.load() == 1; }));
    EXPECT_EQ(r[0]->GetLockID(), 2u);
    EXPECT_EQ(r[1]->GetLockID(), 3u);
    letGo = true;
    earlier.join();
    later.join();
    // Id 4 went to the refused request, so this set has 5 and 6, in its own order: the second
    // record first.
    EXPECT_EQ(r[1]->GetLockID(), 5u);
    EXPECT_EQ(r[0]->GetLockID(), 6u);
    fDatabase->Unlock(r[0]);
    fDatabase->Unlock(r[1]);
    EXPECT_EQ(fDatabase->LockRecordCount(), 0u);
}

TEST_F(DatabaseTest, UpdateAppliesTheNewStateAndUnlocks)
{
    Open();
    Create(2);
    tTestRecord copy;
    copy.SetID(tID(1));
    // Finds the stored record by the id in the copy, locks it and fills the copy. The lock id that
    // the copy now carries is its right to update the record later.
    fDatabase->GetForUpdate(copy);
    EXPECT_EQ(copy.GetLockID(), 1u);
    EXPECT_EQ(copy.fName, "r1");
    copy.fValue = 99;
    fDatabase->Update(tDatabaseObjectUpdate(&copy), true);
    EXPECT_EQ(Stored(1)->fValue, 99u);
    EXPECT_FALSE(Stored(1)->IsLocked());
    // The lock held a reference, and ending it with the update must give that back too.
    EXPECT_EQ(Stored(1)->GetReferenceCount(), 0u);
    EXPECT_EQ(fDatabase->LockRecordCount(), 0u);
}

TEST_F(DatabaseTest, UpdatesWithoutTheActiveLockThrowAndChangeNothing)
{
    Open();
    Create(2);
    tTestRecord copy;
    copy.SetID(tID(1));
    fDatabase->GetForUpdate(copy);
    copy.fValue = 50;

    // No such record: the fixed class name, nothing dereferenced.
    tTestRecord stranger("stranger");
    stranger.SetID(tID(77));
    // Lock id 1 is active at this point, so it is the unknown id that makes the update fail.
    stranger.SetLockID(1);
    try {
        fDatabase->Update(tDatabaseObjectUpdate(&stranger), true);
        ADD_FAILURE();
    } catch (const tAccessViolationOnNonLockedObject& violation) {
        EXPECT_STREQ(violation.GetClassName(), "nDatabase::tDatabaseObject");
        EXPECT_STREQ(violation.what(), "Access violation on non locked object");
        EXPECT_STREQ(violation.GetFile(), "Database/Database");
        EXPECT_EQ(violation.GetLine(), 540u);
    }

    // In the second case the lock ids are equal, both 0, so equality alone must not pass: the
    // record has to be locked. In the third, lock 1 is active but belongs to record 1.
    const struct {
        const char* fCase;
        uint32_t fId;
        uint32_t fLock;
    } cases[] = {
        {"another lock id", 1, 7},
        {"a record that is not locked", 2, 0},
        {"another record's active lock", 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fCase);
        tTestRecord forged = copy;
        forged.SetID(tID(c.fId));
        forged.SetLockID(c.fLock);
        try {
            fDatabase->Update(tDatabaseObjectUpdate(&forged), true);
            ADD_FAILURE();
        } catch (const tAccessViolationOnNonLockedObject& violation) {
            // The record exists here, so the exception names its real class and not the fixed one
            // used above.
            EXPECT_STREQ(violation.GetClassName(), "tTestRecord");
            EXPECT_EQ(violation.GetLine(), 540u);
        }
        // Create gave each record its id as value, so an applied update would show as 50.
        EXPECT_EQ(Stored(c.fId)->fValue, c.fId);
    }
    // The refused updates must not end the real lock on record 1.
    EXPECT_EQ(Stored(1)->GetLockID(), 1u);
    EXPECT_FALSE(Stored(2)->IsLocked());
}

TEST_F(DatabaseTest, ALockTimesOutAfterItsTimeAndALaterUpdateThrows)
{
    tDatabase::SetTimeSource(&FakeNow);
    tDatabase::SetLockTimeout(5);
    Open();
    Create(2);
    tTestRecord copy;
    copy.SetID(tID(1));
    fDatabase->GetForUpdate(copy);
    copy.fValue = 42;

    tTestLogFile log;
    // Exactly 5 seconds old is still within the limit; the lock ends at 6.
    gNow += 5;
    fDatabase->CheckLockTimeouts(0);
    EXPECT_TRUE(Stored(1)->IsLocked());
    gNow += 1;
    fDatabase->Lock(Stored(2));  // taken later: still held after the check
    fDatabase->CheckLockTimeouts(0);
    EXPECT_FALSE(Stored(1)->IsLocked());
    EXPECT_EQ(Stored(1)->GetReferenceCount(), 0u);
    EXPECT_NE(log.Messages().find("Lock timed out!  (TestRecord)"), std::string::npos);

    // The copy still carries lock id 1, which is no longer active. Its change is refused, and the
    // stored value stays 1.
    EXPECT_THROW(fDatabase->Update(tDatabaseObjectUpdate(&copy), true), tAccessViolationOnNonLockedObject);
    EXPECT_EQ(Stored(1)->fValue, 1u);
    // The late unlock leaves the other lock as it is.
    fDatabase->Unlock(&copy);
    EXPECT_EQ(Stored(2)->GetLockID(), 2u);
    EXPECT_EQ(fDatabase->LockRecordCount(), 1u);
}

TEST_F(DatabaseTest, DeletingNeedsTheRecordLocked)
{
    Open();
    Create(2);
    // Taken before the attempt, so that a refused deletion can be shown to leave no reference
    // behind.
    const uint32_t references = Stored(1)->GetReferenceCount();
    try {
        fDatabase->Delete(Stored(1));
        ADD_FAILURE();
    } catch (const nException::tBaseException& failure) {
        EXPECT_STREQ(failure.what(), "Attempt to delete DB object failed because is was not locked!");
        EXPECT_STREQ(failure.GetFile(), "Database/Database");
        EXPECT_EQ(failure.GetLine(), 229u);
    }
    ASSERT_NE(Stored(1), nullptr);
    EXPECT_EQ(Stored(1)->GetReferenceCount(), references);
    EXPECT_FALSE(Stored(1)->IsDead());

    tTestRecord gone("gone");
    // This record is neither known nor locked, and the report speaks of the master list: that
    // check comes first.
    gone.SetID(tID(9));
    try {
        fDatabase->Delete(&gone);
        ADD_FAILURE();
    } catch (const nException::tBaseException& failure) {
        EXPECT_STREQ(failure.what(),
                     "Attempt to delete DB object failed because is was not in the master list (deleted already?)!");
        EXPECT_STREQ(failure.GetFile(), "Database/Database");
        EXPECT_EQ(failure.GetLine(), 224u);
    }
}

TEST_F(DatabaseTest, DeletingALockedRecordRemovesItAndMarksItsEntryInTheFile)
{
    Open();
    Create(3);
    // Puts all three entries into the file, so that their number there can show the deletion.
    fDatabase->Save();
    tTestRecord copy;
    copy.SetID(tID(2));
    fDatabase->GetForUpdate(copy);
    // The copy is passed and not the stored record: the database finds its own by the id, deletes
    // it and clears the id in the copy.
    fDatabase->Delete(&copy);
    EXPECT_EQ(fDatabase->Find(tID(2)), nullptr);
    EXPECT_FALSE(copy.GetID().IsValid());
    EXPECT_EQ(fDatabase->LockRecordCount(), 0u);
    tQuery<tTestRecord> all;
    EXPECT_EQ(fDatabase->Count(all), 2u);
    // Already gone from the file, before any save.
    tStreamDatabaseStorage file(fFolder.Path() + "/", tStreamDatabaseStorage::kDefaultFileName, false);
    EXPECT_EQ(file.GetIndex().size(), 2u);
    EXPECT_EQ(file.GetIndex().count(tID(2)), 0u);
}

TEST_F(DatabaseTest, QueryWithoutWaitGivesBackEveryReference)
{
    Open();
    std::vector<tDatabaseObject*> r = Create(3);
    fDatabase->Lock(r[1]);
    tQuery<tTestRecord> all;
    std::vector<tTestRecord> locked;
    fDatabase->Query(all, locked, false);
    // Record 2 is held under the earlier lock, so the query leaves it out and returns the two
    // others instead of waiting.
    ASSERT_EQ(locked.size(), 2u);
    EXPECT_EQ(locked[0].fName, "r1");
    // The copy carries the lock id of its stored record, as an update needs it.
    EXPECT_EQ(locked[0].GetLockID(), r[0]->GetLockID());
    EXPECT_EQ(locked[1].fName, "r3");
    // Two records were locked by the query and one before it, so each has a single reference. A
    // second one would be left over from the query's own search.
    for (tDatabaseObject* record : r)
        EXPECT_EQ(record->GetReferenceCount(), 1u);  // the lock's own
    for (tDatabaseObject* record : r)
        fDatabase->Unlock(record);
    for (tDatabaseObject* record : r)
        EXPECT_EQ(record->GetReferenceCount(), 0u);
}

TEST_F(DatabaseTest, MemberPredicatesSelectMatchingRecords)
{
    Open();
    Create(5);
    // Holds for values 1 and 2, while the name test holds for record 4. Together in the any-query
    // they give three records, in id order.
    nDatabase::tMemberEval<tTestRecord, uint32_t, std::less<uint32_t>> below(&tTestRecord::GetValue, 3);
    nDatabase::tMemberEval<tTestRecord, std::string, std::equal_to<std::string>, const std::string&> named(
        &tTestRecord::GetName, "r4");
    tQuery<tTestRecord> any(tQuery<tTestRecord>::kAny);
    // The query is given addresses, so the evaluators are declared before it and outlive it.
    any.Add(&below);
    any.Add(&named);
    std::vector<tTestRecord> found;
    fDatabase->Select(any, found);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[2].fName, "r4");
    tQuery<tTestRecord> both;
    both.Add(&below);
    both.Add(&named);
    // Record 4 has the name but its value 4 is not below 3, so nothing meets both conditions.
    EXPECT_EQ(fDatabase->Count(both), 0u);
}

TEST(DatabaseQueryTest, CombinationModes)
{
    tTestRecord record;
    tFixedEval<false> no1, no2, no3;
    tFixedEval<true> yes1, yes2;
    tQuery<tTestRecord> any(1);
    any.Add(&no1);
    any.Add(&yes1);
    any.Add(&no2);
    EXPECT_TRUE(any.Evaluate(&record));
    // The query stops at the first true answer: no1 and yes1 are asked, no2 is not.
    EXPECT_EQ(no1.fCalls + yes1.fCalls + no2.fCalls, 2);

    tQuery<tTestRecord> all(0);
    all.Add(&yes2);
    all.Add(&no3);
    all.Add(&yes1);
    EXPECT_FALSE(all.Evaluate(&record));
    // The one call comes from the query before. Here no3 settles the answer, so yes1 behind it is
    // not asked again.
    EXPECT_EQ(yes1.fCalls, 1);

    // Mode 7 does not act as any: yes1 would have made that true.
    tQuery<tTestRecord> first(7);
    first.Add(&no1);
    first.Add(&yes1);
    EXPECT_FALSE(first.Evaluate(&record));

    // Without conditions a query accepts each record, even in the any mode.
    tQuery<tTestRecord> none(1);
    EXPECT_TRUE(none.Evaluate(&record));
}

}  // namespace

namespace {

TEST_F(DatabaseTest, GetForUpdateOfAnUnknownIdIsReportedAndLocksNothing)
{
    Open();
    Create(1);
    tTestLogFile log;
    tTestRecord copy;
    copy.SetID(tID(7));
    // An unknown id is reported and not thrown, unlike in Update, so a caller has to look at the
    // lock id: 0 means that nothing was locked.
    fDatabase->GetForUpdate(copy);
    EXPECT_NE(log.Messages().find("object != fMasterIndex.end() failed the validate"), std::string::npos)
        << log.Messages();
    EXPECT_EQ(copy.GetLockID(), 0u);
    EXPECT_EQ(fDatabase->LockRecordCount(), 0u);
    EXPECT_FALSE(Stored(1)->IsLocked());
}

}  // namespace
