/*
 * Serializes the request to remove an owner's ships; the answer's body is left to its base class.
 * The base request part comes first, then the owner, then the ship ids, in both directions.
 */
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/KillShipsRequest.h"

#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/DataStore/Encoding.h"

#include <utility>

namespace nStoredProcedureArguments {

tKillShipsRequest::tKillShipsRequest() = default;

tKillShipsRequest::tKillShipsRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                                     nDatabase::tID ownerID, const std::vector<nDatabase::tID>& shipIDs)
    : tRequestWithResponse(returnAddress, returnMessageID),
      fOwnerID(std::move(ownerID)),
      fShipIDs(shipIDs)
{
}

tKillShipsRequest::~tKillShipsRequest() = default;

void tKillShipsRequest::WriteBody(nDataStore::tOutput& output) const
{
    tRequestWithResponse::WriteBody(output);
    // Here the owner precedes the list, unlike in tCreateShipsRequest, where it comes last;
    // ReadBody relies on this order.
    WriteFields(output, fOwnerID, fShipIDs);
}

void tKillShipsRequest::ReadBody(nDataStore::tInput& input)
{
    tRequestWithResponse::ReadBody(input);
    ReadFields(input, fOwnerID, fShipIDs);
}

}  // namespace nStoredProcedureArguments
