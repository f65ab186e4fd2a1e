#pragma once
// The base of every database record: its id, its own recursive lock, a reference count
// that keeps it from being deleted, a lock id with an auto-reset event that is
// signalled while the record is unlocked, and the texts with which it describes itself
// as an SQL row.
#include "common/DataStore/DynamicAllocator.h"
#include "common/DataStore/Streamable.h"
#include "common/Database/ID.h"
#include "common/Thread/Optex.h"

#include <cstdint>
#include <ostream>
#include <string>

class tThreadEvent;

namespace nDatabase {

class tDatabaseObject : public tAllocatedClass, public nDataStore::tStreamable {
    QV_CLASS_KEY(tDatabaseObject, ".?AVtDatabaseObject@nDatabase@@")

    // The spin count of a copy's record lock.
    static constexpr uint32_t kCopySpinCount = 4000;

    explicit tDatabaseObject(uint8_t version = 0);
    tDatabaseObject(const tDatabaseObject& other);
    tDatabaseObject& operator=(const tDatabaseObject& other);
    ~tDatabaseObject() override;

    virtual bool IsLess(const tDatabaseObject* other) const;
    virtual bool IsEqual(const tDatabaseObject* other) const;
    // "Values( id, '1969-12-31 19:00:00', 0" then " )" when last, else ", ".
    virtual void WriteSQLValues(std::ostream& stream, bool last) const;
    // The base has no columns of its own: writes nothing.
    virtual void WriteSQLAssignments(std::ostream* stream, bool last) const;
    // The base has neither: both log the fault and throw nException::tBaseException.
    virtual const char* GetSQLTableName() const;
    virtual const char* GetSQLFieldNames() const;

    // Lock id 0 and no lock event (for detached copies handed out).
    virtual void ClearLock();
    virtual void SetID(const tID& id);
    virtual void SetLockID(uint32_t lockID);
    virtual const tID& GetID() const;
    virtual uint32_t GetLockID();
    virtual bool IsLocked();
    // Joins a database: the id, a lock event when there is none, unlocked.
    virtual void Attach(const tID& id);
    // Leaves it: no id, unlocked, the event signalled so that a waiter wakes.
    virtual void Detach();
    // True when the record was free: it is now locked by lockID and holds a reference.
    virtual bool TryLock(uint32_t lockID);
    virtual void Unlock();
    // Signals the lock event again if the record is free: a wait on many records takes
    // the signals of all of them, also of those it then does not lock.
    void SignalIfUnlocked();
    virtual tThreadEvent* GetLockEvent();
    // Runs the change under the record's own lock, which guards its lock id against a
    // TryLock on another thread.
    template <class tChange>
    void UnderRecordLock(tChange change)
    {
        tOptexLock lock(&fRecordLock);
        change();
    }
    // Dead and without references.
    virtual bool CanBeDeleted();

    void Kill();
    bool IsDead();
    void AddReference();
    // CanBeDeleted after the count went down.
    bool RemoveReference();
    uint32_t GetReferenceCount();

    // Every "'" doubled.
    static std::string EscapeSQLText(std::string text);

    // The framed id, then the lock id.
    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

private:
    static tThreadEvent* MakeLockEvent();

    tOptex fRecordLock;
    tID fID;
    uint8_t fAlive = 1;
    uint32_t fReferenceCount = 0;
    tThreadEvent* fLockEvent = nullptr;
    uint32_t fLockID = 0;
};

}  // namespace nDatabase
