#pragma once
// Where a database keeps its records between runs. The database hands every change to
// its storage; the storage hands out the record ids.
#include "common/Database/ID.h"

namespace nDatabase {

class tDatabase;
class tDatabaseJournal;
class tDatabaseObject;

class tDatabaseStorage {
public:
    tDatabaseStorage() = default;
    virtual ~tDatabaseStorage() = default;

    virtual void Save() = 0;
    // Hands every loaded record to the database, in id order.
    virtual void Attach(tDatabase* database) = 0;
    virtual void MarkChanged(const tID& id) = 0;
    // Gives the record the next id (returned in newID) and keeps it as a new record.
    virtual void AddNew(tID& newID, tDatabaseObject* object) = 0;
    virtual void Delete(tID id) = 0;
    // The journal that keeps the changes between whole saves; null when there is none.
    virtual tDatabaseJournal* GetJournal() { return nullptr; }

    tDatabaseStorage(const tDatabaseStorage&) = delete;
    tDatabaseStorage& operator=(const tDatabaseStorage&) = delete;
};

}  // namespace nDatabase
