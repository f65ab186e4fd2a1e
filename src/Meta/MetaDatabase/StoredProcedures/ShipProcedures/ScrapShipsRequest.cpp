/*
 * Serializes the request to scrap ships, which carries two turn numbers after the base part; the
 * answer's body is left to its base class.
 */
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/ScrapShipsRequest.h"

#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/DataStore/Encoding.h"

namespace nStoredProcedureArguments {

tScrapShipsRequest::tScrapShipsRequest() = default;

// Sets only the return address and message id; the sender supplies turn and age through the
// reference-returning getters.
tScrapShipsRequest::tScrapShipsRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID)
    : tRequestWithResponse(returnAddress, returnMessageID)
{
}

tScrapShipsRequest::~tScrapShipsRequest() = default;

void tScrapShipsRequest::WriteBody(nDataStore::tOutput& output) const
{
    tRequestWithResponse::WriteBody(output);
    WriteFields(output, fCurrentTurn, fMaximumAge);
}

void tScrapShipsRequest::ReadBody(nDataStore::tInput& input)
{
    tRequestWithResponse::ReadBody(input);
    ReadFields(input, fCurrentTurn, fMaximumAge);
}

}  // namespace nStoredProcedureArguments
