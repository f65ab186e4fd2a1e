/*
 * Holds pointers to table rows in a pending and a new list for each kind, ships and fighters going
 * through the same templates. The constructor sorts once; Release and the Take calls keep that
 * order. The loader must be loaded before and must outlive the schedule.
 */
#include "Meta/Servers/Ship/ShipSchedule.h"

#include <algorithm>

namespace {

int32_t FirstYear(const tSpecEntry* row)
{
    return row->fYearFirstAvailable;
}

int32_t FirstYear(const tFighterSpecEntry* row)
{
    return row->GetYearFirstAvailable();
}

template <class tRow>
void ByFirstYear(std::vector<const tRow*>& rows)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [](const tRow* a, const tRow* b) { return FirstYear(a) < FirstYear(b); });
}

// With first years 0, 1, 1, 2 and one year elapsed, the row of year 2 is kept and the other three
// move. The partition is stable, so both parts stay sorted.
template <class tRow>
void Move(std::vector<const tRow*>& pending, std::vector<const tRow*>& released, int32_t yearsElapsed)
{
    const auto kept = std::stable_partition(pending.begin(), pending.end(),
                                            [&](const tRow* row) { return FirstYear(row) > yearsElapsed; });
    released.insert(released.end(), kept, pending.end());
    pending.erase(kept, pending.end());
}

template <class tRow>
void Take(std::vector<const tRow*>& released, std::vector<tRow>& out)
{
    for (const tRow* row : released)
        out.push_back(*row);
    released.clear();
}

}  // namespace

tShipSchedule::tShipSchedule(const tMetaSpecLoader& loader)
{
    // Taken by reference, since the address of the row is stored. Both bounds are exclusive.
    for (const tSpecEntry& row : loader.GetShipSpecs())
        if (row.fClassType > tMetaSpecLoader::kFreighter && row.fClassType < tMetaSpecLoader::kMonster)
            fPendingShips.push_back(&row);
    for (const tFighterSpecEntry& row : loader.GetFighterSpecs())
        fPendingFighters.push_back(&row);
    ByFirstYear(fPendingShips);
    ByFirstYear(fPendingFighters);
}

void tShipSchedule::Release(int32_t yearsElapsed)
{
    Move(fPendingShips, fNewShips, yearsElapsed);
    Move(fPendingFighters, fNewFighters, yearsElapsed);
}

void tShipSchedule::TakeNewShips(std::vector<tSpecEntry>& out)
{
    Take(fNewShips, out);
}

void tShipSchedule::TakeNewFighters(std::vector<tFighterSpecEntry>& out)
{
    Take(fNewFighters, out);
}
