/*
 * Keeps the live records of a database in an id index and per-class lists, and governs who may
 * change them through numbered locks with an expiry. Records enter through AddLoadedObject or
 * AddObject, which both end in Insert. Locking has two halves: TakeLocks locks the records
 * themselves, then a lock record with holder and expiry goes into fLocks. Unlocking, deletion and
 * the time-out check end that lock record first, then unlock the object and trim fLocks. These
 * steps share state under fAccess, which has to be re-entrant because methods call one another
 * while holding it.
 */
#include "common/Database/Database.h"

#include "common/Log/LogStream.h"
#include "common/Thread/ThreadEvent.h"
#include "common/Thread/ThreadPool.h"
#include "common/Thread/ThreadState.h"
#include "common/Timer/HeartbeatTimer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <exception>
#include <memory>
#include <string>
#include <thread>

namespace nDatabase {

namespace {

// Both settings are atomics because the static setters and readers take no lock, and they apply to
// all databases of the process at once.
std::atomic<uint32_t> gLockTimeout{tDatabase::kLockTimeoutSeconds};
std::atomic<tDatabase::tSecondsSource> gTimeSource{nullptr};

// Falls back to the class name when the table name throws, so that building a log line cannot
// break off the time-out loop that asks for it.
std::string TableNameOf(const tDatabaseObject* object)
{
    try {
        return object->GetSQLTableName();
    } catch (const std::exception&) {
        return object->GetClassName();
    }
}

}  // namespace

// Keeps the class name as a bare pointer, so the text must outlive the exception.
tAccessViolationOnNonLockedObject::tAccessViolationOnNonLockedObject(const char* className, const char* file, int line)
    : tBaseException("Access violation on non locked object", file, line),
      fClassName(className)
{
}

// Reaches locks recorded from now on; those already in fLocks keep the expiry computed when they
// were added.
void tDatabase::SetLockTimeout(uint32_t seconds)
{
    gLockTimeout = seconds;
}

uint32_t tDatabase::GetLockTimeout()
{
    return gLockTimeout;
}

void tDatabase::SetTimeSource(tSecondsSource source)
{
    gTimeSource = source;
}

void tDatabase::ResetSettings()
{
    gLockTimeout = kLockTimeoutSeconds;
    gTimeSource = nullptr;
}

int32_t tDatabase::Now()
{
    // Read once into a local, so a ResetSettings on another thread cannot make it null between the
    // test and the call.
    const tSecondsSource source = gTimeSource;
    return source != nullptr ? source() : static_cast<int32_t>(std::time(nullptr));
}

tDatabase::tDatabase(tDatabaseStorage* storage) : fAccess(tThreadState::Instance()->GetValue()), fStorage(storage)
{
    QV_VALIDATE(storage);
    if (fStorage != nullptr)
        fStorage->Attach(this);
    fLockTimerCallback = std::make_unique<tMemberCallback<tDatabase, uint32_t>>(this, &tDatabase::CheckLockTimeouts);
    fLockTimer = std::make_unique<tHeartbeatTimer>();
    // The check runs about once a minute, so a lock can outlast its expiry by roughly that period
    // before it is freed.
    fLockTimer->StartCallback(kLockCheckPeriodMs, kLockCheckPeriodMs, fLockTimerCallback.get(), 0);
    // With one thread at most, blocking would stop the very thread that has to release the record;
    // TakeLocks then runs queued work instead of waiting on events.
    fSingleThreaded = tThreadPool::Instance()->GetMaxThreadCount() == 1 ? 1 : 0;
}

tDatabase::~tDatabase()
{
    // The timer goes first, outside fAccess: its pump holds the timer table's lock while
    // the callback takes fAccess, so taking them the other way round could deadlock.
    fLockTimer->Stop();
    fLockTimer.reset();
    tOptexLock access(&fAccess);
    fLockTimerCallback.reset();
    // The storage goes while the indexes are still filled, so its destructor runs before any entry
    // is dropped. The containers hold raw pointers: clearing them deletes no record.
    fStorage.reset();
    fMasterIndex.clear();
    fObjectsByClass.clear();
    fLocks.clear();
    fHoldsByHolder.clear();
}

void tDatabase::Save()
{
    // Held for the whole save, so no record is added, deleted or updated through this class
    // halfway through it.
    tOptexLock access(&fAccess);
    fStorage->Save();
}

// The source name of this file's checks and refusals, and the lines of the loaded records' checks.
constexpr const char* kDatabaseSource = "Database/Database";
constexpr int kValidateLoadedLine = 499;
constexpr int kValidateLoadedAllocatorLine = 501;
constexpr int kValidateLoadedIDLine = 502;

void tDatabase::AddLoadedObject(tDatabaseObject* object)
{
    tOptexLock access(&fAccess);
    QV_VALIDATE_TEXT_AT(object, "pActualObject", kDatabaseSource, kValidateLoadedLine);
    if (object == nullptr)
        return;
    const int32_t allocatorID = tDynamicAllocator::Instance()->FindIndex(&object->ClassKey());
    QV_VALIDATE_TEXT_AT(allocatorID != tDynamicAllocator::kInvalidAllocatorID, "allocID != kInvalidAllocatorID",
                        kDatabaseSource, kValidateLoadedAllocatorLine);
    QV_VALIDATE_TEXT_AT(object->GetID().IsValid(), "pActualObject->GetID().IsValid()", kDatabaseSource,
                        kValidateLoadedIDLine);
    // Lock ids start at 1, so 0 marks a record that no lock record stands for.
    object->SetLockID(0);
    Insert(object, allocatorID);
}

// The caller holds fAccess and the id must be new: a repeated one would replace the index entry
// but leave the earlier pointer in the class list.
void tDatabase::Insert(tDatabaseObject* object, int32_t allocatorID)
{
    fMasterIndex[object->GetID()] = object;
    fObjectsByClass[allocatorID].push_back(object);
}

void tDatabase::AddObject(tDatabaseObject* object)
{
    tID id;
    fStorage->AddNew(id, object);
    // The id has to be on the object before Insert, which uses it as the index key.
    object->Attach(id);
    object->SetLockID(0);
    Insert(object, tDynamicAllocator::Instance()->FindIndex(&object->ClassKey()));
}

// The pointer comes without a reference, so nothing here keeps the record alive once fAccess is
// given back.
tDatabaseObject* tDatabase::Find(const tID& id)
{
    tOptexLock access(&fAccess);
    const auto found = fMasterIndex.find(id);
    return found != fMasterIndex.end() ? found->second : nullptr;
}

void tDatabase::MarkChanged(tDatabaseObject* object)
{
    tOptexLock access(&fAccess);
    fStorage->MarkChanged(object->GetID());
}

void tDatabase::MarkUpdated(tDatabaseObject* object)
{
    tOptexLock access(&fAccess);
    fStorage->MarkChanged(object->GetID());
}

void tDatabase::RunQueuedWork()
{
    tThreadPool* pool = tThreadPool::Instance();
    if (pool->QueuedCount() == 0) {
        CheckLockTimeouts(0);
        // Keeps the retry loop in TakeLocks from spinning at full speed while there is nothing to
        // run.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    pool->RunQueued(true);
}

namespace {

// Holders that scopes name are below this; each thread's own key is above it.
constexpr uint64_t kThreadHolders = uint64_t{1} << 63;
std::atomic<uint64_t> gNextThreadHolder{kThreadHolders};
thread_local uint64_t tlHolder = 0;

}  // namespace

tDatabase::tHolderScope::tHolderScope(uint64_t holder) : fPrevious(tlHolder)
{
    // Clearing the top bit keeps named holders apart from thread keys: 5 stays 5, and 2^63 + 5
    // also becomes 5. A result of 0 means no named holder, so the thread's own key applies.
    tlHolder = holder & (kThreadHolders - 1);
}

tDatabase::tHolderScope::~tHolderScope()
{
    // Restoring the former value lets scopes nest, provided they end in reverse order on the
    // thread that opened them.
    tlHolder = fPrevious;
}

uint64_t tDatabase::CurrentHolder()
{
    if (tlHolder != 0)
        return tlHolder;
    // Drawn at the thread's first call without a named holder, then fixed for the life of the
    // thread.
    thread_local const uint64_t threadHolder = gNextThreadHolder++;
    return threadHolder;
}

bool tDatabase::ReservedBefore(tDatabaseObject* object, uint64_t ticket) const
{
    for (const tWaiter* waiter : fWaiters) {
        // fWaiters is in ticket order, so the search can stop here. With tickets 3 and 7 waiting,
        // the holder of ticket 7 respects only 3, while a newcomer asking with UINT64_MAX respects
        // both.
        if (waiter->fTicket >= ticket)
            break;
        if (std::find(waiter->fRecords->begin(), waiter->fRecords->end(), object) != waiter->fRecords->end())
            return true;
    }
    return false;
}

void tDatabase::AddHold(uint32_t lockID, int32_t expiry, tDatabaseObject* object, uint64_t holder)
{
    // Appended without regard to order; the caller sorts fLocks again if the id is lower than one
    // already there.
    fLocks.push_back({1, lockID, expiry, object, holder});
    ++fHoldsByHolder[holder];
}

void tDatabase::EndHold(tLockRecord& record)
{
    // Ending a lock record twice must not count it off its holder twice.
    if (record.fActive == 0)
        return;
    record.fActive = 0;
    const auto found = fHoldsByHolder.find(record.fHolder);
    // The entry goes at zero because TakeLocks tests only whether the holder has one, not its
    // number.
    if (found != fHoldsByHolder.end() && --found->second == 0)
        fHoldsByHolder.erase(found);
}

// With wait set this is all or nothing: it returns once a single pass has locked each live entry.
// The caller must hold fAccess exactly once, since one Leave has to free it fully before the wait.
void tDatabase::TakeLocks(std::vector<tDatabaseObject*>& objects, const std::vector<uint32_t>& lockIDs, bool wait,
                          bool skipDead, uint64_t holder)
{
    // Lives on this stack frame and points at the caller's vector, so it must be out of fWaiters
    // before the return. A waiting call never nulls entries, which keeps its reservations
    // unchanged.
    tWaiter waiter{0, &objects, nullptr};
    std::vector<uint8_t> lockedThisPass(objects.size());
    for (;;) {
        // A pass under fAccess: a record held, or reserved by an earlier waiter (unless
        // this holder holds records already), fails it. Single-threaded, a wait runs the
        // queued work, which must not wait behind the wait it runs in: no reservations.
        const bool bypass = fSingleThreaded != 0 || fHoldsByHolder.count(holder) != 0;
        const uint64_t ticket = waiter.fTicket != 0 ? waiter.fTicket : UINT64_MAX;
        bool passed = true;
        std::fill(lockedThisPass.begin(), lockedThisPass.end(), 0);
        for (std::size_t i = 0; i < objects.size(); ++i) {
            tDatabaseObject* object = objects[i];
            if (object == nullptr)
                continue;
            if (skipDead && object->IsDead()) {
                // Passes the wake-up on, so that others waiting for this dead record also get to
                // look again and skip it.
                if (tThreadEvent* event = object->GetLockEvent())
                    event->Set();
                continue;
            }
            const bool reserved = !bypass && ReservedBefore(object, ticket);
            if (!reserved && object->TryLock(lockIDs[i])) {
                lockedThisPass[i] = 1;
                continue;
            }
            if (!wait) {
                // Without wait, entries succeed or fail one by one; null tells the caller which
                // were not obtained.
                objects[i] = nullptr;
                continue;
            }
            // Gives back what this pass took. Otherwise a request holding X and waiting for Y
            // could block forever against one holding Y and waiting for X.
            for (std::size_t j = i; j-- > 0;)
                if (lockedThisPass[j] != 0)
                    objects[j]->Unlock();
            passed = false;
            break;
        }
        if (!wait || passed)
            break;
        // The ticket is drawn once, at the first failed pass, and kept through later ones, so
        // retrying does not cost the waiter its place.
        if (waiter.fTicket == 0) {
            waiter.fTicket = fNextTicket++;
            waiter.fWake = std::make_unique<tThreadEvent>(false, false, std::string(), 1);
            fWaiters.push_back(&waiter);
        }
        // Woken by a held record's event or by an earlier waiter leaving.
        std::vector<tThreadEvent*> events{waiter.fWake.get()};
        // Gathers events of records locked right now. One that is free but reserved has no unlock
        // to wait for; fWake covers that case.
        for (tDatabaseObject* object : objects)
            if (object != nullptr && object->IsLocked() && object->GetLockEvent() != nullptr)
                events.push_back(object->GetLockEvent());
        // Unlocking needs fAccess, so keeping it during the wait would shut out the holders being
        // waited for.
        fAccess.Leave();
        if (fSingleThreaded != 0) {
            RunQueuedWork();
        } else {
            QV_VALIDATE_TEXT(!fAccess.IsOwnedByCurrentThread(), "fAccess.TryEnter() == false");
            WaitForMultiple(events, false, kWaitInfinite);
        }
        // The wait took one record's signal (the events are auto-reset): the free
        // records are signalled again for the others waiting on them.
        for (tDatabaseObject* object : objects)
            if (object != nullptr && !object->IsDead())
                object->SignalIfUnlocked();
        // Anything may have changed meanwhile, so the next pass tests each record and the holder's
        // bypass afresh.
        fAccess.Enter();
    }
    if (waiter.fTicket != 0) {
        fWaiters.erase(std::find(fWaiters.begin(), fWaiters.end(), &waiter));
        // Waiters with earlier tickets never heeded this reservation, so only later ones can gain
        // from its end.
        for (tWaiter* later : fWaiters)
            if (later->fTicket > waiter.fTicket)
                later->fWake->Set();
    }
}

void tDatabase::Lock(tDatabaseObject* object)
{
    const uint64_t holder = CurrentHolder();
    tOptexLock access(&fAccess);
    std::vector<tDatabaseObject*> one{object};
    // The id is drawn before the wait, so a lock that waited can be recorded after one with a
    // higher id.
    const std::vector<uint32_t> lockID{fNextLockID++};
    TakeLocks(one, lockID, true, false, holder);
    AddLockRecord(lockID.front(), object);
}

void tDatabase::LockMany(std::vector<tDatabaseObject*>& objects, bool wait)
{
    const uint64_t holder = CurrentHolder();
    tOptexLock access(&fAccess);
    // Each entry uses up an id, even one that ends as null. Starting from 10, three entries get
    // 10, 11 and 12; if the second is not obtained, 11 never enters fLocks.
    std::vector<uint32_t> lockIDs(objects.size());
    for (uint32_t& lockID : lockIDs)
        lockID = fNextLockID++;
    TakeLocks(objects, lockIDs, wait, true, holder);
    // The lock records under one expiry; the ids of one call ascend.
    const int32_t expiry = static_cast<int32_t>(Now() + static_cast<int64_t>(GetLockTimeout()));
    // Tested before appending, while the back is still another call's lock. If this call drew 5
    // and 6, waited, and 7 was recorded meanwhile, then 7 >= 5 calls for a sort.
    const bool outOfOrder = !fLocks.empty() && !lockIDs.empty() && fLocks.back().fLockID >= lockIDs.front();
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (objects[i] != nullptr && !objects[i]->IsDead())
            AddHold(lockIDs[i], expiry, objects[i], holder);
    if (outOfOrder)
        std::stable_sort(fLocks.begin(), fLocks.end(),
                         [](const tLockRecord& a, const tLockRecord& b) { return a.fLockID < b.fLockID; });
}

// Records a lock without taking it: the object must already be locked under this id. With a clock
// at 1000 and a time-out of 300, the expiry is 1300.
void tDatabase::AddLockRecord(uint32_t lockID, tDatabaseObject* object)
{
    const uint64_t holder = CurrentHolder();
    tOptexLock access(&fAccess);
    const bool outOfOrder = !fLocks.empty() && fLocks.back().fLockID >= lockID;
    AddHold(lockID, static_cast<int32_t>(Now() + static_cast<int64_t>(GetLockTimeout())), object, holder);
    if (outOfOrder)
        std::stable_sort(fLocks.begin(), fLocks.end(),
                         [](const tLockRecord& a, const tLockRecord& b) { return a.fLockID < b.fLockID; });
}

// Needs fLocks sorted and fAccess held. It finds the first id not below the one sought, so callers
// must compare: among 4, 7 and 9, a search for 5 gives 7.
std::deque<tDatabase::tLockRecord>::iterator tDatabase::FindLockRecord(uint32_t lockID)
{
    return std::lower_bound(fLocks.begin(), fLocks.end(), lockID,
                            [](const tLockRecord& record, uint32_t id) { return record.fLockID < id; });
}

// Trims the two ends only. Active flags 0, 1, 0, 1, 0 become 1, 0, 1; the inactive one in the
// middle stays until it reaches an end.
void tDatabase::PurgeLockRecords()
{
    tOptexLock access(&fAccess);
    while (!fLocks.empty() && fLocks.front().fActive == 0)
        fLocks.pop_front();
    while (!fLocks.empty() && fLocks.back().fActive == 0)
        fLocks.pop_back();
}

// Includes ended lock records that still lie between active ones.
std::size_t tDatabase::LockRecordCount()
{
    tOptexLock access(&fAccess);
    return fLocks.size();
}

void tDatabase::UnlockByID(const tID& id)
{
    tOptexLock access(&fAccess);
    const auto found = fMasterIndex.find(id);
    QV_VALIDATE_TEXT(found != fMasterIndex.end(), "pActualObject");
    if (found == fMasterIndex.end())
        return;
    tDatabaseObject* object = found->second;
    const uint32_t lockID = object->GetLockID();
    const auto record = FindLockRecord(lockID);
    // Without a lock record under the object's current lock id there is nothing to end, and the
    // call returns quietly.
    if (record == fLocks.end() || record->fLockID != lockID)
        return;
    EndHold(*record);
    object->Unlock();
    PurgeLockRecords();
}

// Goes by id, so a copy of the record serves as well as the stored object.
void tDatabase::Unlock(tDatabaseObject* object)
{
    UnlockByID(object->GetID());
}

// The locations that refused updates and deletions report.
constexpr int kUpdateLine = 540;
constexpr int kDeleteMissingLine = 224;
constexpr int kDeleteUnlockedLine = 229;
constexpr int kDeleteNoAllocatorLine = 231;

void tDatabase::Update(const tDatabaseObjectUpdate& update, bool unlock)
{
    tOptexLock access(&fAccess);
    const auto found = fMasterIndex.find(update.GetDatabaseID());
    if (found == fMasterIndex.end())
        throw tAccessViolationOnNonLockedObject(kUnknownRecordClass, kDatabaseSource, kUpdateLine);
    tDatabaseObject* object = found->second;
    const uint32_t lockID = update.GetDatabaseLockID();
    const auto record = FindLockRecord(lockID);
    const char* className = object->GetClassName().c_str();
    // The id in the update must belong to an active lock on this same object. If lock 12 timed out
    // and the record is now held under 15, an update carrying 12 is refused; the active flag
    // matters because an ended record can linger in fLocks.
    if (record == fLocks.end() || record->fLockID != lockID || record->fActive == 0 || record->fObject != object)
        throw tAccessViolationOnNonLockedObject(className, kDatabaseSource, kUpdateLine);
    bool applied = false;
    object->UnderRecordLock([&] { applied = update.ApplyTo(object); });
    if (!applied)
        throw tAccessViolationOnNonLockedObject(className, kDatabaseSource, kUpdateLine);
    // Reached only after the new state was applied, so a refused update is not reported to the
    // storage.
    MarkUpdated(object);
    if (unlock)
        Unlock(object);
}

void tDatabase::Delete(tDatabaseObject* object)
{
    tOptexLock access(&fAccess);
    const auto found = fMasterIndex.find(object->GetID());
    if (found == fMasterIndex.end())
        throw nException::tBaseException(
            "Attempt to delete DB object failed because is was not in the master list (deleted already?)!",
            kDatabaseSource, kDeleteMissingLine);
    tDatabaseObject* stored = found->second;
    const tID id = stored->GetID();
    // Keeps the stored object alive through the unlock and the index removal; both ways out give
    // this reference back and delete the object if it was the last.
    stored->AddReference();
    try {
        // The refusals come before the first change, so a failed check leaves lists, storage and
        // index as they were.
        if (!stored->IsLocked())
            throw nException::tBaseException("Attempt to delete DB object failed because is was not locked!",
                                             kDatabaseSource, kDeleteUnlockedLine);
        const int32_t allocatorID = tDynamicAllocator::Instance()->FindIndex(&stored->ClassKey());
        if (allocatorID == tDynamicAllocator::kInvalidAllocatorID)
            throw nException::tBaseException("Attempt to delete DB object failed allocID was invalid", kDatabaseSource,
                                             kDeleteNoAllocatorLine);
        std::vector<tDatabaseObject*>& list = fObjectsByClass[allocatorID];
        list.erase(std::remove(list.begin(), list.end(), stored), list.end());
        fStorage->Delete(id);
        // Must come before the erase, since UnlockByID finds the object through fMasterIndex.
        UnlockByID(id);
        fMasterIndex.erase(id);
        object->Detach();
    } catch (...) {
        if (stored->RemoveReference())
            delete stored;
        throw;
    }
    if (stored->RemoveReference())
        delete stored;
}

void tDatabase::CheckLockTimeouts(uint32_t)
{
    tOptexLock access(&fAccess);
    const int32_t now = Now();
    bool timedOut = false;
    for (tLockRecord& record : fLocks) {
        // A lock lasts through its expiry second: with expiry 1300 it is kept at 1300 and freed at
        // 1301.
        if (record.fActive == 0 || record.fExpiry >= now)
            continue;
        if (record.fObject != nullptr)
            nLog::InfoStream << "Lock timed out!  (" << TableNameOf(record.fObject) << ")" << nLog::EndMessage;
        else
            nLog::InfoStream << "Lock timed out!  Object deleted." << nLog::EndMessage;
        EndHold(record);
        // Only the lock this record stands for: the record may be held under a newer one.
        if (record.fObject != nullptr && record.fObject->GetID().IsValid() &&
            record.fObject->GetLockID() == record.fLockID)
            record.fObject->Unlock();
        timedOut = true;
    }
    // Purging waits until the loop is over, because removing elements from the deque would
    // invalidate the iterators in use.
    if (timedOut)
        PurgeLockRecords();
}

}  // namespace nDatabase
