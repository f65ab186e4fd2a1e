/*
 * Serializes a ship trade-in request and its answer, and looks up the rates of a ship in the
 * request. The short constructor leaves the three rate maps empty; they can be filled later
 * through the mutable getters or given to the long constructor. The lookups go through
 * FindShipEntry, which yields a null pointer for a ship without an entry, and each turns that null
 * into a fallback value instead of throwing.
 */
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/SellShipRequest.h"

#include "Meta/MetaDatabase/StoredProcedures/RecordBodySizes.h"
#include "common/DataStore/Encoding.h"
#include "common/Debug/SourceFile.h"

#include <limits>

namespace nStoredProcedureArguments {

namespace {

// NaN keeps a missing rate apart from a real rate of 0.0, and any ordered comparison with it is
// false.
double RateOrNaN(const double* rate)
{
    return rate != nullptr ? *rate : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

tSellShipRequest::tSellShipResponse::tSellShipResponse() = default;

// The ship id keeps its default value until the code that handles the trade sets it through
// GetShipID().
tSellShipRequest::tSellShipResponse::tSellShipResponse(const tSellShipRequest&) {}

tSellShipRequest::tSellShipResponse::~tSellShipResponse() = default;

void tSellShipRequest::tSellShipResponse::WriteBody(nDataStore::tOutput& output) const
{
    tResponse::WriteBody(output);
    WriteFields(output, fShipID);
}

void tSellShipRequest::tSellShipResponse::ReadBody(nDataStore::tInput& input)
{
    tResponse::ReadBody(input);
    ReadFields(input, fShipID);
}

tSellShipRequest::tSellShipRequest() = default;

tSellShipRequest::tSellShipRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                                   const nDatabase::tID& shipID, const nDatabase::tID& characterID)
    : tRequestWithResponse(returnAddress, returnMessageID),
      fShipID(shipID),
      fCharacterID(characterID)
{
}

// Trade-in rates come before repair rates here, the reverse of the supply-dock answer; both have
// the same type, so a mix-up compiles.
tSellShipRequest::tSellShipRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                                   const nDatabase::tID& shipID, const nDatabase::tID& characterID,
                                   const tRateMap& tradeInRates, const tRateMap& repairRates,
                                   const tItemRateMap& itemRates)
    : tRequestWithResponse(returnAddress, returnMessageID),
      fShipID(shipID),
      fCharacterID(characterID),
      fTradeInRates(tradeInRates),
      fRepairRates(repairRates),
      fItemRates(itemRates)
{
}

tSellShipRequest::~tSellShipRequest() = default;

void tSellShipRequest::WriteBody(nDataStore::tOutput& output) const
{
    tRequestWithResponse::WriteBody(output);
    // The reserved word leads the fields and must be written even though no getter exposes it, or
    // ReadBody would take the ship id from the wrong place.
    WriteFields(output, fReserved, fShipID, fCharacterID, fTradeInRates, fRepairRates, fItemRates);
}

void tSellShipRequest::ReadBody(nDataStore::tInput& input)
{
    tRequestWithResponse::ReadBody(input);
    ReadFields(input, fReserved, fShipID, fCharacterID, fTradeInRates, fRepairRates, fItemRates);
}

double tSellShipRequest::GetTradeInRate(const nDatabase::tID& shipID) const
{
    // The condition text, file and line are handed over so that a report can point to this lookup.
    return RateOrNaN(FindShipEntry(fTradeInRates, shipID, "rate != fTradeInRates.end()", QV_SOURCE_FILE, __LINE__));
}

double tSellShipRequest::GetRepairRate(const nDatabase::tID& shipID) const
{
    return RateOrNaN(FindShipEntry(fRepairRates, shipID, "rate != fRepairRates.end()", QV_SOURCE_FILE, __LINE__));
}

tStoresState::tItemRates tSellShipRequest::GetItemRates(const nDatabase::tID& shipID) const
{
    const tStoresState::tItemRates* rates =
        FindShipEntry(fItemRates, shipID, "rate != fItemRates.end()", QV_SOURCE_FILE, __LINE__);
    // Returns a copy, so the result stays valid when the map changes or the request is gone.
    return rates != nullptr ? *rates : tStoresState::tItemRates();
}

}  // namespace nStoredProcedureArguments
