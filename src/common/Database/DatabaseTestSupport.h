#pragma once
// Test helper: a small registered record class (a name and a value) and a record class
// that has no allocator, as a file written by another program could hold.
#include "common/DataStore/DynamicAllocator.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Database/DatabaseObject.h"

#include <cstdint>
#include <string>
#include <vector>

class tTestRecord : public nDatabase::tDatabaseObject {
    QV_CLASS_KEY(tTestRecord, ".?AVtTestRecord@@")

    static constexpr uint8_t kVersion = 2;

    tTestRecord() : tDatabaseObject(kVersion) {}
    explicit tTestRecord(std::string name, uint32_t value = 0)
        : tDatabaseObject(kVersion), fName(std::move(name)), fValue(value)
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
