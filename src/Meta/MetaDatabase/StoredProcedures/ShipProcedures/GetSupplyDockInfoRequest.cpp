/*
 * Serializes a question that holds one character id and an answer that holds one supply-dock
 * record. The answer can be built from a finished record or from its four parts, and either way it
 * ends up in the same member. Both classes let their base write or read its part first, then
 * handle their single field.
 */
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/GetSupplyDockInfoRequest.h"

#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/DataStore/Encoding.h"

namespace nStoredProcedureArguments {

tGetSupplyDockInfoRequest::tGetSupplyDockInfoResponse::tGetSupplyDockInfoResponse() = default;

tGetSupplyDockInfoRequest::tGetSupplyDockInfoResponse::tGetSupplyDockInfoResponse(const tSupplyDockInfo& info)
    : fInfo(info)
{
}

// Passes the four parts straight to the record's own constructor in the same order. The repair and
// trade-in rates share one type, so swapping them would still compile.
tGetSupplyDockInfoRequest::tGetSupplyDockInfoResponse::tGetSupplyDockInfoResponse(const std::vector<tShip>& ships,
                                                                                  const tRateMap& repairRates,
                                                                                  const tRateMap& tradeInRates,
                                                                                  const tItemRateMap& itemRates)
    : fInfo(ships, repairRates, tradeInRates, itemRates)
{
}

tGetSupplyDockInfoRequest::tGetSupplyDockInfoResponse::~tGetSupplyDockInfoResponse() = default;

void tGetSupplyDockInfoRequest::tGetSupplyDockInfoResponse::WriteBody(nDataStore::tOutput& output) const
{
    tResponse::WriteBody(output);
    // The record is written as one field, so its inner layout belongs to tSupplyDockInfo and a
    // change there alters this answer too.
    WriteFields(output, fInfo);
}

void tGetSupplyDockInfoRequest::tGetSupplyDockInfoResponse::ReadBody(nDataStore::tInput& input)
{
    tResponse::ReadBody(input);
    // Must follow the base read, because the input is consumed in the order in which WriteBody
    // produced it.
    ReadFields(input, fInfo);
}

tGetSupplyDockInfoRequest::tGetSupplyDockInfoRequest() = default;

tGetSupplyDockInfoRequest::tGetSupplyDockInfoRequest(const tRefPtr<nSwitch::tAddress>& returnAddress,
                                                     uint32_t returnMessageID, const nDatabase::tID& characterID)
    : tRequestWithResponse(returnAddress, returnMessageID),
      fCharacterID(characterID)
{
}

tGetSupplyDockInfoRequest::~tGetSupplyDockInfoRequest() = default;

void tGetSupplyDockInfoRequest::WriteBody(nDataStore::tOutput& output) const
{
    tRequestWithResponse::WriteBody(output);
    WriteFields(output, fCharacterID);
}

void tGetSupplyDockInfoRequest::ReadBody(nDataStore::tInput& input)
{
    tRequestWithResponse::ReadBody(input);
    ReadFields(input, fCharacterID);
}

}  // namespace nStoredProcedureArguments
