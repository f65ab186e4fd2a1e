#pragma once
// The live records of one database, indexed by id and by record class. It hands out
// locks on records (lock ids 1, 2, ... never reused), applies the new state of a locked
// record, deletes records, frees locks held past their time-out and passes every change
// to its storage, which it owns. Every operation takes fAccess; waits for a record
// happen on the record's lock event (or, single-threaded, by running the thread pool's
// queue), never while fAccess is held.
//
// Waits are fair: a lock that must wait gets a ticket and reserves every record it waits
// for against later requests, which may not take them even while they are free; so the
// earliest waiter takes its records as soon as their holders let go, however many others
// ask meanwhile. A request whose holder holds records already is never made to wait
// behind a waiter (the waiter may wait for what it holds): it takes whatever is free. The
// holder is the calling thread unless a tHolderScope names another. Single-threaded
// (a wait runs the pool's queue) nothing is reserved.
#include "common/DataStore/DynamicAllocator.h"
#include "common/Database/DatabaseObject.h"
#include "common/Database/DatabaseObjectUpdate.h"
#include "common/Database/DatabaseStorage.h"
#include "common/Database/Query.h"
#include "common/Debug/Exception.h"
#include "common/Debug/Validate.h"
#include "common/Thread/Callback.h"
#include "common/Thread/Optex.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

class tHeartbeatTimer;
class tThreadEvent;

namespace nDatabase {

// The locations that the checks of the typed operations below report.
inline constexpr const char* kTypedAccessSource = "Common/DataBase/Database";
inline constexpr int kValidateCreateAllocatorLine = 154;
inline constexpr int kValidateCreatedLine = 157;
inline constexpr int kValidateNewRecordLine = 160;
inline constexpr int kValidateSelectAllocatorLine = 183;
inline constexpr int kValidateQueryAllocatorLine = 210;
inline constexpr int kValidateGetForUpdateLine = 268;
inline constexpr int kValidateCountAllocatorLine = 306;

class tAccessViolationOnNonLockedObject : public nException::tBaseException {
public:
    tAccessViolationOnNonLockedObject(const char* className, const char* file, int line);

    // The readable class name of the record.
    const char* GetClassName() const { return fClassName; }

private:
    const char* fClassName;
};

class tDatabase {
public:
    static constexpr uint32_t kLockTimeoutSeconds = 300;
    static constexpr uint32_t kLockCheckPeriodMs = 60000;
    // The class name an update of an id that is not in the database reports.
    static constexpr const char* kUnknownRecordClass = "nDatabase::tDatabaseObject";

    using tSecondsSource = int32_t (*)();

    // Takes the storage and registers the records it loaded.
    explicit tDatabase(tDatabaseStorage* storage);
    // Stops the lock timer and deletes the storage, which writes its file.
    virtual ~tDatabase();

    virtual void Save();
    // The caller holds the record's lock; throws nException::tBaseException when the
    // record is not in the database or not locked.
    virtual void Delete(tDatabaseObject* object);
    virtual void MarkChanged(tDatabaseObject* object);
    virtual void MarkUpdated(tDatabaseObject* object);
    virtual void UnlockByID(const tID& id);
    virtual void Unlock(tDatabaseObject* object);
    // Throws tAccessViolationOnNonLockedObject, changing nothing, unless the update names
    // a record of the database under its active lock.
    virtual void Update(const tDatabaseObjectUpdate& update, bool unlock);
    virtual tDatabaseObject* Find(const tID& id);
    // Waits until the record is locked by a new lock id.
    virtual void Lock(tDatabaseObject* object);
    // One lock id per entry; without wait the entries locked elsewhere become null.
    virtual void LockMany(std::vector<tDatabaseObject*>& objects, bool wait);
    virtual void AddLockRecord(uint32_t lockID, tDatabaseObject* object);
    virtual void PurgeLockRecords();

    // Called by the storage for each record it loaded.
    void AddLoadedObject(tDatabaseObject* object);
    // The lock timer's callback: frees the locks held past their expiry.
    void CheckLockTimeouts(uint32_t unused);

    // Adds a new record made from the prototype, which receives the new id.
    template <class T>
    void Create(T& prototype);
    template <class T>
    uint32_t Count(tQuery<T>& query);
    // Locks the stored record with the object's id and copies it into the object.
    template <class T>
    void GetForUpdate(T& object);
    // Locks the matching records and returns copies (lock ids included).
    template <class T>
    void Query(tQuery<T>& query, std::vector<T>& result, bool wait);
    // Unlocked copies of the matching records.
    template <class T>
    void Select(tQuery<T>& query, std::vector<T>& result);
    // An unlocked copy of the record of class T with the id; false, object unchanged,
    // when there is none.
    template <class T>
    bool FindByID(const tID& id, T& object);
    // Select and Query over the records of class T with the ids, through the id index:
    // ascending id, each record once, ids of other classes or of no record left out; an
    // empty list takes every record of the class.
    template <class T>
    void SelectByIDs(const std::vector<tID>& ids, std::vector<T>& result);
    template <class T>
    void QueryByIDs(const std::vector<tID>& ids, std::vector<T>& result, bool wait);

    // Process-wide, for tests: the lock time-out and the clock of the lock records
    // (seconds of the calendar time). ResetSettings puts both back.
    static void SetLockTimeout(uint32_t seconds);
    static uint32_t GetLockTimeout();
    static void SetTimeSource(tSecondsSource source);
    static void ResetSettings();
    static int32_t Now();

    // The storage's journal of changes between whole saves; null when it keeps none.
    tDatabaseJournal* GetJournal() const { return fStorage->GetJournal(); }

    bool IsSingleThreaded() const { return fSingleThreaded != 0; }
    std::size_t LockRecordCount();

    // Names the holder of the locks the thread takes while it lives (a database server
    // names the link a request came over, so that a client's later request counts as
    // its holder's, whichever thread runs it).
    class tHolderScope {
    public:
        explicit tHolderScope(uint64_t holder);
        ~tHolderScope();

        tHolderScope(const tHolderScope&) = delete;
        tHolderScope& operator=(const tHolderScope&) = delete;

    private:
        uint64_t fPrevious;
    };

    tDatabase(const tDatabase&) = delete;
    tDatabase& operator=(const tDatabase&) = delete;

private:
    struct tLockRecord {
        uint8_t fActive;
        uint32_t fLockID;
        int32_t fExpiry;
        tDatabaseObject* fObject;
        uint64_t fHolder;
    };
    // A lock that waits: its ticket (in the order the waits began), the records it
    // waits for, and its event that an earlier waiter's leaving sets.
    struct tWaiter {
        uint64_t fTicket;
        const std::vector<tDatabaseObject*>* fRecords;
        std::unique_ptr<tThreadEvent> fWake;
    };

    static uint64_t CurrentHolder();
    // Under fAccess (which it leaves only to wait, and holds again on return): locks
    // every entry under its lock id, waiting fairly when wait is set; without wait the
    // entries it cannot take become null. skipDead passes over dead records.
    void TakeLocks(std::vector<tDatabaseObject*>& objects, const std::vector<uint32_t>& lockIDs, bool wait,
                   bool skipDead, uint64_t holder);
    // Under fAccess: whether a waiter of an earlier ticket waits for the record.
    bool ReservedBefore(tDatabaseObject* object, uint64_t ticket) const;
    void AddHold(uint32_t lockID, int32_t expiry, tDatabaseObject* object, uint64_t holder);
    // Marks the lock record inactive and counts it off its holder's.
    void EndHold(tLockRecord& record);

    void Insert(tDatabaseObject* object, int32_t allocatorID);
    std::deque<tLockRecord>::iterator FindLockRecord(uint32_t lockID);
    // Single-threaded waits: runs the pool's queue, and frees timed-out locks when it is
    // empty, since nothing else on this thread can.
    void RunQueuedWork();
    void AddObject(tDatabaseObject* object);
    template <class T>
    std::vector<tDatabaseObject*>* ClassList(int line);
    // The stored records of class T with the ids, ascending; every record of the class
    // for an empty list. The caller holds fAccess.
    template <class T>
    std::vector<tDatabaseObject*> RecordsByIDs(const std::vector<tID>& ids, int line);
    // Locks the candidates (each carrying a reference taken under fAccess, which is
    // given back) and appends copies of those locked and alive.
    template <class T>
    void LockAndCopy(std::vector<tDatabaseObject*>& candidates, std::vector<T>& result, bool wait);

    tOptex fAccess;
    std::map<int32_t, std::vector<tDatabaseObject*>> fObjectsByClass;
    std::map<tID, tDatabaseObject*> fMasterIndex;
    // Declared so that the members alone would go in the destructor's order: the lock
    // timer, its callback, the storage.
    std::unique_ptr<tDatabaseStorage> fStorage;
    uint32_t fNextLockID = 1;
    std::deque<tLockRecord> fLocks;
    std::unique_ptr<tMemberCallback<tDatabase, uint32_t>> fLockTimerCallback;
    std::unique_ptr<tHeartbeatTimer> fLockTimer;
    uint8_t fSingleThreaded = 0;
    std::vector<tWaiter*> fWaiters;  // in ticket order
    uint64_t fNextTicket = 1;
    std::map<uint64_t, uint32_t> fHoldsByHolder;  // active lock records per holder
};

template <class T>
std::vector<tDatabaseObject*>* tDatabase::ClassList(int line)
{
    const int32_t allocatorID = tDynamicAllocator::Instance()->FindIndex(&T::StaticClassKey());
    if (allocatorID == tDynamicAllocator::kInvalidAllocatorID) {
        ::nException::ReportFailedValidation("allocID != kInvalidAllocatorID", kTypedAccessSource, line);
        return nullptr;
    }
    return &fObjectsByClass[allocatorID];
}

template <class T>
void tDatabase::Create(T& prototype)
{
    tOptexLock access(&fAccess);
    tDynamicAllocator* allocators = tDynamicAllocator::Instance();
    const int32_t allocatorID = allocators->FindIndex(&T::StaticClassKey());
    QV_VALIDATE_TEXT_AT(allocatorID != tDynamicAllocator::kInvalidAllocatorID, "allocID != kInvalidAllocatorID",
                        kTypedAccessSource, kValidateCreateAllocatorLine);
    T* object = dynamic_cast<T*>(allocators->Create(allocatorID));
    if (object == nullptr) {
        ::nException::ReportFailedValidation("pActualObject", kTypedAccessSource, kValidateCreatedLine);
        throw nException::tBaseException("A database record of this class cannot be made", QV_SOURCE_FILE, __LINE__);
    }
    *object = prototype;
    QV_VALIDATE_TEXT_AT(object->GetID().IsValid() == false, "pActualObject->GetID().IsValid() == false",
                        kTypedAccessSource, kValidateNewRecordLine);
    AddObject(object);
    prototype = *object;
}

template <class T>
uint32_t tDatabase::Count(tQuery<T>& query)
{
    tOptexLock access(&fAccess);
    uint32_t count = 0;
    if (std::vector<tDatabaseObject*>* list = ClassList<T>(kValidateCountAllocatorLine))
        for (tDatabaseObject* object : *list)
            if (query.Evaluate(static_cast<const T*>(object)))
                ++count;
    return count;
}

template <class T>
void tDatabase::GetForUpdate(T& object)
{
    tDatabaseObject* stored = nullptr;
    {
        tOptexLock access(&fAccess);
        const auto found = fMasterIndex.find(object.GetID());
        QV_VALIDATE_TEXT_AT(found != fMasterIndex.end(), "object != fMasterIndex.end()", kTypedAccessSource,
                            kValidateGetForUpdateLine);
        if (found != fMasterIndex.end())
            stored = found->second;
    }
    if (stored == nullptr)
        return;
    Lock(stored);
    object = *static_cast<T*>(stored);
}

template <class T>
void tDatabase::Query(tQuery<T>& query, std::vector<T>& result, bool wait)
{
    std::vector<tDatabaseObject*> candidates;
    {
        tOptexLock access(&fAccess);
        if (std::vector<tDatabaseObject*>* list = ClassList<T>(kValidateQueryAllocatorLine))
            for (tDatabaseObject* object : *list)
                if (query.Evaluate(static_cast<const T*>(object))) {
                    object->AddReference();
                    candidates.push_back(object);
                }
    }
    LockAndCopy(candidates, result, wait);
}

template <class T>
void tDatabase::LockAndCopy(std::vector<tDatabaseObject*>& candidates, std::vector<T>& result, bool wait)
{
    if (candidates.empty())
        return;
    std::vector<tDatabaseObject*> locked(candidates);
    LockMany(locked, wait);
    result.reserve(result.size() + candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (locked[i] != nullptr && !locked[i]->IsDead())
            result.push_back(*static_cast<T*>(locked[i]));
        // Every candidate's reference is given back, locked or not.
        candidates[i]->RemoveReference();
    }
}

template <class T>
std::vector<tDatabaseObject*> tDatabase::RecordsByIDs(const std::vector<tID>& ids, int line)
{
    std::vector<tDatabaseObject*> records;
    if (ids.empty()) {
        if (std::vector<tDatabaseObject*>* list = ClassList<T>(line))
            records = *list;
        return records;
    }
    std::vector<tID> sorted(ids);
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    records.reserve(sorted.size());
    for (const tID& id : sorted) {
        const auto found = fMasterIndex.find(id);
        if (found != fMasterIndex.end() && &found->second->ClassKey() == &T::StaticClassKey())
            records.push_back(found->second);
    }
    return records;
}

template <class T>
bool tDatabase::FindByID(const tID& id, T& object)
{
    tOptexLock access(&fAccess);
    const auto found = fMasterIndex.find(id);
    if (found == fMasterIndex.end() || &found->second->ClassKey() != &T::StaticClassKey())
        return false;
    object = *static_cast<const T*>(found->second);
    object.ClearLock();
    return true;
}

template <class T>
void tDatabase::SelectByIDs(const std::vector<tID>& ids, std::vector<T>& result)
{
    tOptexLock access(&fAccess);
    const std::vector<tDatabaseObject*> records = RecordsByIDs<T>(ids, kValidateSelectAllocatorLine);
    result.reserve(result.size() + records.size());
    for (tDatabaseObject* object : records) {
        result.push_back(*static_cast<const T*>(object));
        result.back().ClearLock();
    }
}

template <class T>
void tDatabase::QueryByIDs(const std::vector<tID>& ids, std::vector<T>& result, bool wait)
{
    std::vector<tDatabaseObject*> candidates;
    {
        tOptexLock access(&fAccess);
        candidates = RecordsByIDs<T>(ids, kValidateQueryAllocatorLine);
        for (tDatabaseObject* object : candidates)
            object->AddReference();
    }
    LockAndCopy(candidates, result, wait);
}

template <class T>
void tDatabase::Select(tQuery<T>& query, std::vector<T>& result)
{
    tOptexLock access(&fAccess);
    std::vector<tDatabaseObject*>* list = ClassList<T>(kValidateSelectAllocatorLine);
    if (list == nullptr)
        return;
    // The matches first, so that each is copied once into a result of its final size.
    std::vector<const T*> matches;
    for (tDatabaseObject* object : *list)
        if (query.Evaluate(static_cast<const T*>(object)))
            matches.push_back(static_cast<const T*>(object));
    result.reserve(result.size() + matches.size());
    for (const T* object : matches) {
        result.push_back(*object);
        result.back().ClearLock();
    }
}

}  // namespace nDatabase
