#pragma once
// The new state of one locked record, named by its id and the lock under which the
// change was made, with the record's whole framed stream form.
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Streamable.h"
#include "common/Database/ID.h"

#include <cstdint>

namespace nDatabase {

class tDatabaseObject;

class tDatabaseObjectUpdate : public nDataStore::tStreamable {
    QV_CLASS_KEY(tDatabaseObjectUpdate, ".?AVtDatabaseObjectUpdate@nDatabase@@")

    static constexpr uint8_t kVersion = 0;

    tDatabaseObjectUpdate();
    explicit tDatabaseObjectUpdate(const tDatabaseObject* object);
    tDatabaseObjectUpdate(const tDatabaseObjectUpdate& other);
    ~tDatabaseObjectUpdate() override;

    const tID& GetDatabaseID() const { return fDatabaseID; }
    uint32_t GetDatabaseLockID() const { return fDatabaseLockID; }
    const nDataStore::tBuffer& GetState() const { return fState; }

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    // Appends the record's framed form (default output flags); capture into a fresh update.
    virtual void Capture(const tDatabaseObject* object);
    // Replaces the record's state by the captured one. Only when the id and the lock id
    // match the record's and the whole state reads back cleanly: otherwise the fault is
    // reported, the record is left as it was and the result is false.
    virtual bool ApplyTo(tDatabaseObject* object) const;
    // Reads the record from the state and gives it the update's id and lock id.
    virtual void CopyTo(tDatabaseObject* object) const;

private:
    void ReadStateInto(tDatabaseObject* object) const;

    tID fDatabaseID;
    uint32_t fDatabaseLockID = 0;
    nDataStore::tBuffer fState;
};

}  // namespace nDatabase
