/*
 * Carries a list of ship ids out and a list of whole ships back. The constructors differ only in
 * how the id list starts: empty, with one id, or as a copy of a given list. Both bodies put the
 * base class part first and then their single list, and each ReadBody mirrors its WriteBody.
 */
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/GetShipsRequest.h"

#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/DataStore/Encoding.h"

namespace nStoredProcedureArguments {

tGetShipsRequest::tGetShipsResponse::tGetShipsResponse() = default;
tGetShipsRequest::tGetShipsResponse::~tGetShipsResponse() = default;

void tGetShipsRequest::tGetShipsResponse::WriteBody(nDataStore::tOutput& output) const
{
    tResponse::WriteBody(output);
    WriteFields(output, fShips);
}

void tGetShipsRequest::tGetShipsResponse::ReadBody(nDataStore::tInput& input)
{
    tResponse::ReadBody(input);
    ReadFields(input, fShips);
}

tGetShipsRequest::tGetShipsRequest() = default;

// Leaves the id list empty; the sender can fill it through the mutable GetShipIDs() before the
// request is written.
tGetShipsRequest::tGetShipsRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID)
    : tRequestWithResponse(returnAddress, returnMessageID)
{
}

// The braces make a list of exactly one element, so ship 7 gives the list {7}.
tGetShipsRequest::tGetShipsRequest(const nDatabase::tID& shipID, const tRefPtr<nSwitch::tAddress>& returnAddress,
                                   uint32_t returnMessageID)
    : tRequestWithResponse(returnAddress, returnMessageID),
      fShipIDs{shipID}
{
}

tGetShipsRequest::tGetShipsRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                                   const std::vector<nDatabase::tID>& shipIDs)
    : tRequestWithResponse(returnAddress, returnMessageID),
      fShipIDs(shipIDs)
{
}

tGetShipsRequest::~tGetShipsRequest() = default;

void tGetShipsRequest::WriteBody(nDataStore::tOutput& output) const
{
    tRequestWithResponse::WriteBody(output);
    // An empty list is still written, as a count of 0, so the reader finds the field in any case.
    WriteFields(output, fShipIDs);
}

void tGetShipsRequest::ReadBody(nDataStore::tInput& input)
{
    tRequestWithResponse::ReadBody(input);
    ReadFields(input, fShipIDs);
}

}  // namespace nStoredProcedureArguments
