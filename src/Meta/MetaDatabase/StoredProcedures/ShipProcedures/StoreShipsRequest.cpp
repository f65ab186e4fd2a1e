/*
 * Streams the request to store ships and its answer, which share one layout behind their base
 * parts: the ships, then the owner's id.
 */
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/StoreShipsRequest.h"

#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/DataStore/Encoding.h"

#include <utility>

namespace nStoredProcedureArguments {

tStoreShipsRequest::tStoreShipsResponse::tStoreShipsResponse() = default;

tStoreShipsRequest::tStoreShipsResponse::tStoreShipsResponse(const tStoreShipsRequest& request)
    : fOwnerID(request.GetOwnerID())
{
}

tStoreShipsRequest::tStoreShipsResponse::~tStoreShipsResponse() = default;

void tStoreShipsRequest::tStoreShipsResponse::WriteBody(nDataStore::tOutput& output) const
{
    // The result goes first, as ReadBody expects. An answer without ships takes 12 bytes: result,
    // zero count and owner id.
    tResponse::WriteBody(output);
    WriteFields(output, fShips, fOwnerID);
}

void tStoreShipsRequest::tStoreShipsResponse::ReadBody(nDataStore::tInput& input)
{
    tResponse::ReadBody(input);
    ReadFields(input, fShips, fOwnerID);
}

tStoreShipsRequest::tStoreShipsRequest() = default;

// The ships and owner are taken by value and moved in, so a caller that passes a temporary or
// moved list avoids copying the ships.
tStoreShipsRequest::tStoreShipsRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                                       std::vector<tShip> ships, nDatabase::tID ownerID)
    : tRequestWithResponse(returnAddress, returnMessageID),
      fShips(std::move(ships)),
      fOwnerID(std::move(ownerID))
{
}

tStoreShipsRequest::~tStoreShipsRequest() = default;

void tStoreShipsRequest::WriteBody(nDataStore::tOutput& output) const
{
    tRequestWithResponse::WriteBody(output);
    WriteFields(output, fShips, fOwnerID);
}

void tStoreShipsRequest::ReadBody(nDataStore::tInput& input)
{
    tRequestWithResponse::ReadBody(input);
    // Must name the fields in WriteBody's order; swapped, the owner's id would be read as the ship
    // count.
    ReadFields(input, fShips, fOwnerID);
}

}  // namespace nStoredProcedureArguments
