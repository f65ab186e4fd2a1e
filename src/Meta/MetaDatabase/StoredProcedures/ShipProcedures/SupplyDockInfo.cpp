/*
 * Copies a supply dock offer from its parts and streams it, with ReadBody taking the fields in
 * WriteBody's order.
 */
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/SupplyDockInfo.h"

#include "Meta/MetaDatabase/StoredProcedures/RecordBodySizes.h"
#include "common/DataStore/Encoding.h"

// The refit costs are no argument; they start as six zeros.
tSupplyDockInfo::tSupplyDockInfo(const std::vector<tShip>& ships,
                                 const nStoredProcedureArguments::tRateMap& repairRates,
                                 const nStoredProcedureArguments::tRateMap& tradeInRates,
                                 const nStoredProcedureArguments::tItemRateMap& itemRates)
    : tStreamable(kVersion),
      fShips(ships),
      fRepairRates(repairRates),
      fTradeInRates(tradeInRates),
      fItemRates(itemRates)
{
}

tSupplyDockInfo::~tSupplyDockInfo() = default;

void tSupplyDockInfo::WriteBody(nDataStore::tOutput& output) const
{
    nStoredProcedureArguments::WriteFields(output, fShips, fRepairRates, fTradeInRates, fItemRates);
}

void tSupplyDockInfo::ReadBody(nDataStore::tInput& input)
{
    // fRefitCosts is absent here as in WriteBody, so reading into an existing object leaves its
    // refit costs unchanged.
    nStoredProcedureArguments::ReadFields(input, fShips, fRepairRates, fTradeInRates, fItemRates);
}
