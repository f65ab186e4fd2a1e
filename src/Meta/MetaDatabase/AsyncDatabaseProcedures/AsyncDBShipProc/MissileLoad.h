#pragma once
// A missile load as the stores transaction prices it.
#include "shipsys/records/StoresState.h"

#include <cstdint>

namespace nAsyncDatabaseProcedure {

// Clears the load and refills it with up to count missiles, rack by rack within the
// capacities; the count it then holds.
inline int32_t Rebuild(tStoresState::tMissileInfo& load, int32_t count) { return load.DistributeMissiles(count); }
// Loaded plus stored.
inline int32_t TotalCount(const tStoresState::tMissileInfo& load) { return load.TotalMissiles(); }
// The price of one missile of the load: its mode's factor x its space x the missile rate.
inline double ReloadCost(const tStoresState::tMissileInfo& load, const tStoresState::tItemRates& rates)
{
    return load.MissileReloadCostFactor(rates);
}

}  // namespace nAsyncDatabaseProcedure
