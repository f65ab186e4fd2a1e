#pragma once
// The holds that an operation has taken and not yet handed on: whatever is still
// listed when the guard goes (an exception included) is released.
#include "common/Database/Database.h"
#include "common/Database/ID.h"

#include <algorithm>
#include <vector>

namespace nAsyncDatabaseProcedure {

class tHoldGuard {
public:
    explicit tHoldGuard(nDatabase::tDatabase& database) : fDatabase(database) {}
    ~tHoldGuard()
    {
        for (const nDatabase::tID& id : fHeld)
            fDatabase.UnlockByID(id);
    }

    template <class T>
    void HoldAll(const std::vector<T>& records, std::size_t from = 0)
    {
        for (std::size_t i = from; i < records.size(); ++i)
            fHeld.push_back(records[i].GetID());
    }
    void Hold(const nDatabase::tID& id) { fHeld.push_back(id); }
    // Handed on, written back or removed: no longer the guard's to release.
    void Drop(const nDatabase::tID& id) { fHeld.erase(std::remove(fHeld.begin(), fHeld.end(), id), fHeld.end()); }
    void DropAll() { fHeld.clear(); }

    tHoldGuard(const tHoldGuard&) = delete;
    tHoldGuard& operator=(const tHoldGuard&) = delete;

private:
    nDatabase::tDatabase& fDatabase;
    std::vector<nDatabase::tID> fHeld;
};

}  // namespace nAsyncDatabaseProcedure
