#pragma once
// Test helper: a small registered record class (a name and a value), a record class
// that has no allocator, as a file written by another program could hold, and a look
// at a record's lock event.
#include "common/DataStore/DynamicAllocator.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Database/DatabaseObject.h"
#include "common/Thread/ThreadEvent.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class tTestRecord : public nDatabase::tDatabaseObject {
    QV_CLASS_KEY(tTestRecord, ".?AVtTestRecord@@")

    static constexpr uint8_t kVersion = 2;

    tTestRecord() : tDatabaseObject(kVersion) {}
    explicit tTestRecord(std::string name, uint32_t value = 0)
        : tDatabaseObject(kVersion),
          fName(std::move(name)),
          fValue(value)
    {
    }

    const char* GetSQLTableName() const override { return "TestRecord"; }
    const char* GetSQLFieldNames() const override { return " ( ID, Locked, LockID, Name, Value ) "; }

    void WriteBody(nDataStore::tOutput& output) const override
    {
        tDatabaseObject::WriteBody(output);
        output.WriteString(fName);
        output.WriteU32(fValue);
    }
    void ReadBody(nDataStore::tInput& input) override
    {
        tDatabaseObject::ReadBody(input);
        input.ReadString(fName);
        input.BufferTransfer32(fValue);
    }

    // Runs the hook first while one is set: a test's stand-in for another thread that
    // takes the record just then.
    bool TryLock(uint32_t lockID) override
    {
        if (sBeforeTryLock != nullptr)
            (*sBeforeTryLock)(*this);
        return tDatabaseObject::TryLock(lockID);
    }

    // Records the id of every record unlocked while a log is set.
    void Unlock() override
    {
        if (sUnlockLog != nullptr)
            sUnlockLog->push_back(GetID().Get());
        tDatabaseObject::Unlock();
    }

    const std::string& GetName() const { return fName; }
    uint32_t GetValue() const { return fValue; }

    std::string fName;
    uint32_t fValue = 0;

    inline static std::vector<uint32_t>* sUnlockLog = nullptr;
    inline static std::function<void(tTestRecord&)>* sBeforeTryLock = nullptr;
};

inline tClassAllocator<tTestRecord> gTestRecordAllocator;

class tUnregisteredRecord : public nDatabase::tDatabaseObject {
    QV_CLASS_KEY(tUnregisteredRecord, ".?AVtUnregisteredRecord@@")

    tUnregisteredRecord() : tDatabaseObject(0) {}
    void WriteBody(nDataStore::tOutput& output) const override
    {
        tDatabaseObject::WriteBody(output);
        output.WriteString("kept as it is");
    }
};

// Whether a lock event is signalled now. It is an auto-reset event: a ready wait takes
// the signal, so it is given back.
inline bool IsSignalled(tThreadEvent* event)
{
    const bool ready = WaitForSingle(event->GetHandle(), 0).Ready();
    if (ready)
        event->Set();
    return ready;
}
