/*
 * Builds and serializes the request to create ships and its answer. A request is filled by its
 * value constructor or by ReadBody; the answer is then made from that request and the new ids,
 * copying the owner across. In both classes the base part of the body goes first, and the write
 * and read lists must stay in step.
 */
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/CreateShipsRequest.h"

#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/DataStore/Encoding.h"

#include <utility>

namespace nStoredProcedureArguments {

tCreateShipsRequest::tCreateShipsResponse::tCreateShipsResponse() = default;

// Copies the owner out of the request, so the answer does not depend on the request's lifetime.
tCreateShipsRequest::tCreateShipsResponse::tCreateShipsResponse(const tCreateShipsRequest& request,
                                                                const std::vector<nDatabase::tID>& shipIDs)
    : fShipIDs(shipIDs),
      fOwnerID(request.GetOwnerID())
{
}

tCreateShipsRequest::tCreateShipsResponse::~tCreateShipsResponse() = default;

void tCreateShipsRequest::tCreateShipsResponse::WriteBody(nDataStore::tOutput& output) const
{
    tResponse::WriteBody(output);
    WriteFields(output, fShipIDs, fOwnerID);
}

void tCreateShipsRequest::tCreateShipsResponse::ReadBody(nDataStore::tInput& input)
{
    tResponse::ReadBody(input);
    ReadFields(input, fShipIDs, fOwnerID);
}

tCreateShipsRequest::tCreateShipsRequest() = default;

// The owner and the parameter list are taken by value and moved into the members, so a caller that
// passes temporaries avoids copying the list.
tCreateShipsRequest::tCreateShipsRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                                         uint32_t race, tParamsList params, nDatabase::tID ownerID)
    : tRequestWithResponse(returnAddress, returnMessageID),
      fRace(race),
      fOwnerID(std::move(ownerID)),
      fParams(std::move(params))
{
}

tCreateShipsRequest::~tCreateShipsRequest() = default;

void tCreateShipsRequest::WriteBody(nDataStore::tOutput& output) const
{
    tRequestWithResponse::WriteBody(output);
    // This order is the wire format, not the member order; ReadBody must name the same fields in
    // the same order.
    WriteFields(output, fRace, fParams, fOwnerID);
}

void tCreateShipsRequest::ReadBody(nDataStore::tInput& input)
{
    tRequestWithResponse::ReadBody(input);
    ReadFields(input, fRace, fParams, fOwnerID);
}

}  // namespace nStoredProcedureArguments
