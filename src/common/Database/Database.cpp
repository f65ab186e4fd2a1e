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

std::atomic<uint32_t> gLockTimeout{tDatabase::kLockTimeoutSeconds};
std::atomic<tDatabase::tSecondsSource> gTimeSource{nullptr};

std::string TableNameOf(const tDatabaseObject* object)
{
    try {
        return object->GetSQLTableName();
    } catch (const std::exception&) {
        return object->GetClassName();
    }
}

}  // namespace

tAccessViolationOnNonLockedObject::tAccessViolationOnNonLockedObject(const char* className, const char* file,
                                                                     int line)
    : tBaseException("Access violation on non locked object", file, line), fClassName(className)
{
}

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
    const tSecondsSource source = gTimeSource;
    return source != nullptr ? source() : static_cast<int32_t>(std::time(nullptr));
}

tDatabase::tDatabase(tDatabaseStorage* storage)
    : fAccess(tThreadState::Instance()->GetValue()), fStorage(storage)
{
    QV_VALIDATE(storage);
    if (fStorage != nullptr)
        fStorage->Attach(this);
    fLockTimerCallback = std::make_unique<tMemberCallback<tDatabase, uint32_t>>(this, &tDatabase::CheckLockTimeouts);
    fLockTimer = std::make_unique<tHeartbeatTimer>();
    fLockTimer->StartCallback(kLockCheckPeriodMs, kLockCheckPeriodMs, fLockTimerCallback.get(), 0);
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
    fStorage.reset();
    fMasterIndex.clear();
    fObjectsByClass.clear();
    fLocks.clear();
}

void tDatabase::Save()
{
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
    object->SetLockID(0);
    Insert(object, allocatorID);
}

void tDatabase::Insert(tDatabaseObject* object, int32_t allocatorID)
{
    fMasterIndex[object->GetID()] = object;
    fObjectsByClass[allocatorID].push_back(object);
}

void tDatabase::AddObject(tDatabaseObject* object)
{
    tID id;
    fStorage->AddNew(id, object);
    object->Attach(id);
    object->SetLockID(0);
    Insert(object, tDynamicAllocator::Instance()->FindIndex(&object->ClassKey()));
}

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
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    pool->RunQueued(true);
}

void tDatabase::Lock(tDatabaseObject* object)
{
    uint32_t lockID = 0;
    {
        tOptexLock access(&fAccess);
        lockID = fNextLockID++;
    }
    while (!object->TryLock(lockID)) {
        if (fSingleThreaded != 0) {
            RunQueuedWork();
            continue;
        }
        QV_VALIDATE_TEXT(!fAccess.IsOwnedByCurrentThread(), "fAccess.TryEnter() == false");
        if (tThreadEvent* event = object->GetLockEvent())
            WaitForSingle(event->GetHandle(), kWaitInfinite);
        else
            std::this_thread::yield();
    }
    AddLockRecord(lockID, object);
}

void tDatabase::LockMany(std::vector<tDatabaseObject*>& objects, bool wait)
{
    std::vector<uint32_t> lockIDs(objects.size());
    fAccess.Enter();
    for (uint32_t& lockID : lockIDs)
        lockID = fNextLockID++;
    if (wait)
        fAccess.Leave();
    std::vector<uint8_t> lockedThisPass(objects.size());
    // A pass tries every record; only after a failed one does it wait, for all the
    // records' lock events at once. The events are auto-reset: a wait that ends has
    // taken every record's signal, so a pass after it that stops at a record taken
    // meanwhile signals the free records it did not reach, which others may wait for.
    bool tookSignals = false;
    for (;;) {
        bool passed = true;
        std::fill(lockedThisPass.begin(), lockedThisPass.end(), 0);
        for (std::size_t i = 0; i < objects.size(); ++i) {
            tDatabaseObject* object = objects[i];
            if (object == nullptr)
                continue;
            if (object->IsDead()) {
                if (tThreadEvent* event = object->GetLockEvent())
                    event->Set();
                continue;
            }
            if (object->TryLock(lockIDs[i])) {
                lockedThisPass[i] = 1;
                continue;
            }
            if (!wait) {
                objects[i] = nullptr;
                continue;
            }
            for (std::size_t j = i; j-- > 0;)
                if (lockedThisPass[j] != 0)
                    objects[j]->Unlock();
            if (tookSignals)
                for (std::size_t k = i + 1; k < objects.size(); ++k)
                    if (objects[k] != nullptr && !objects[k]->IsDead())
                        objects[k]->SignalIfUnlocked();
            passed = false;
            break;
        }
        if (!wait || passed)
            break;
        if (fSingleThreaded != 0) {
            RunQueuedWork();
            continue;
        }
        std::vector<tThreadEvent*> events;
        for (tDatabaseObject* object : objects)
            if (object != nullptr && !object->IsDead() && object->GetLockEvent() != nullptr)
                events.push_back(object->GetLockEvent());
        if (!events.empty()) {
            QV_VALIDATE_TEXT(!fAccess.IsOwnedByCurrentThread(), "fAccess.TryEnter() == false");
            WaitForMultiple(events, true, kWaitInfinite);
            tookSignals = true;
        }
    }
    // The lock records under one expiry; the ids of one call ascend.
    {
        tOptexLock access(&fAccess);
        const int32_t expiry = static_cast<int32_t>(Now() + static_cast<int64_t>(GetLockTimeout()));
        const bool outOfOrder = !fLocks.empty() && !lockIDs.empty() && fLocks.back().fLockID >= lockIDs.front();
        for (std::size_t i = 0; i < objects.size(); ++i)
            if (objects[i] != nullptr && !objects[i]->IsDead())
                fLocks.push_back({1, lockIDs[i], expiry, objects[i]});
        if (outOfOrder)
            std::stable_sort(fLocks.begin(), fLocks.end(),
                             [](const tLockRecord& a, const tLockRecord& b) { return a.fLockID < b.fLockID; });
    }
    if (!wait)
        fAccess.Leave();
}

void tDatabase::AddLockRecord(uint32_t lockID, tDatabaseObject* object)
{
    tOptexLock access(&fAccess);
    const bool outOfOrder = !fLocks.empty() && fLocks.back().fLockID >= lockID;
    fLocks.push_back({1, lockID, static_cast<int32_t>(Now() + static_cast<int64_t>(GetLockTimeout())), object});
    if (outOfOrder)
        std::stable_sort(fLocks.begin(), fLocks.end(),
                         [](const tLockRecord& a, const tLockRecord& b) { return a.fLockID < b.fLockID; });
}

std::deque<tDatabase::tLockRecord>::iterator tDatabase::FindLockRecord(uint32_t lockID)
{
    return std::lower_bound(fLocks.begin(), fLocks.end(), lockID,
                            [](const tLockRecord& record, uint32_t id) { return record.fLockID < id; });
}

void tDatabase::PurgeLockRecords()
{
    tOptexLock access(&fAccess);
    while (!fLocks.empty() && fLocks.front().fActive == 0)
        fLocks.pop_front();
    while (!fLocks.empty() && fLocks.back().fActive == 0)
        fLocks.pop_back();
}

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
    if (record == fLocks.end() || record->fLockID != lockID)
        return;
    record->fActive = 0;
    object->Unlock();
    PurgeLockRecords();
}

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
    if (record == fLocks.end() || record->fLockID != lockID || record->fActive == 0 || record->fObject != object)
        throw tAccessViolationOnNonLockedObject(className, kDatabaseSource, kUpdateLine);
    bool applied = false;
    object->UnderRecordLock([&] { applied = update.ApplyTo(object); });
    if (!applied)
        throw tAccessViolationOnNonLockedObject(className, kDatabaseSource, kUpdateLine);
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
    stored->AddReference();
    try {
        if (!stored->IsLocked())
            throw nException::tBaseException("Attempt to delete DB object failed because is was not locked!",
                                             kDatabaseSource, kDeleteUnlockedLine);
        const int32_t allocatorID = tDynamicAllocator::Instance()->FindIndex(&stored->ClassKey());
        if (allocatorID == tDynamicAllocator::kInvalidAllocatorID)
            throw nException::tBaseException("Attempt to delete DB object failed allocID was invalid",
                                             kDatabaseSource, kDeleteNoAllocatorLine);
        std::vector<tDatabaseObject*>& list = fObjectsByClass[allocatorID];
        list.erase(std::remove(list.begin(), list.end(), stored), list.end());
        fStorage->Delete(id);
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
        if (record.fActive == 0 || record.fExpiry >= now)
            continue;
        if (record.fObject != nullptr)
            nLog::InfoStream << "Lock timed out!  (" << TableNameOf(record.fObject) << ")" << nLog::EndMessage;
        else
            nLog::InfoStream << "Lock timed out!  Object deleted." << nLog::EndMessage;
        record.fActive = 0;
        // Only the lock this record stands for: the record may be held under a newer one.
        if (record.fObject != nullptr && record.fObject->GetID().IsValid() &&
            record.fObject->GetLockID() == record.fLockID)
            record.fObject->Unlock();
        timedOut = true;
    }
    if (timedOut)
        PurgeLockRecords();
}

}  // namespace nDatabase
