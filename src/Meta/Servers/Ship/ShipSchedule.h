#pragma once
// When the campaign's ship classes and fighters become available: the rows of the
// loader not yet available (ship rows of class types FRIGATE to STARBASE only), in
// ascending order of first year, rows of one year in table order; those whose first
// year has come move to the lists of new rows, which are taken once. Points into the
// loader's rows, which never change. No lock: the ship server's relay holds it under
// its own.
#include "Meta/MetaDatabase/MetaSpecLoader.h"

#include <cstdint>
#include <vector>

class tShipSchedule {
public:
    // Every row of the loader is pending.
    explicit tShipSchedule(const tMetaSpecLoader& loader);

    // Moves the rows whose first year is at most yearsElapsed to the new lists.
    void Release(int32_t yearsElapsed);
    // Append copies of the new rows in order and clear that list.
    void TakeNewShips(std::vector<tSpecEntry>& out);
    void TakeNewFighters(std::vector<tFighterSpecEntry>& out);

    std::size_t PendingShips() const { return fPendingShips.size(); }
    std::size_t PendingFighters() const { return fPendingFighters.size(); }

private:
    std::vector<const tSpecEntry*> fPendingShips;
    std::vector<const tFighterSpecEntry*> fPendingFighters;
    std::vector<const tSpecEntry*> fNewShips;
    std::vector<const tFighterSpecEntry*> fNewFighters;
};
