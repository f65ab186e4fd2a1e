#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/ScrapShipsRequest.h"

#include "common/DataStore/Encoding.h"

namespace nStoredProcedureArguments {

tScrapShipsRequest::tScrapShipsResponse::tScrapShipsResponse() = default;
tScrapShipsRequest::tScrapShipsResponse::~tScrapShipsResponse() = default;

void tScrapShipsRequest::tScrapShipsResponse::WriteBody(nDataStore::tOutput& output) const
{
    tResponse::WriteBody(output);
    output << fShipIDs;
}

void tScrapShipsRequest::tScrapShipsResponse::ReadBody(nDataStore::tInput& input)
{
    tResponse::ReadBody(input);
    input >> fShipIDs;
}

tScrapShipsRequest::tScrapShipsRequest() = default;

tScrapShipsRequest::tScrapShipsRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID)
    : tRequestWithResponse(returnAddress, returnMessageID)
{
}

tScrapShipsRequest::~tScrapShipsRequest() = default;

void tScrapShipsRequest::WriteBody(nDataStore::tOutput& output) const
{
    tRequestWithResponse::WriteBody(output);
    output << fCurrentTurn << fMaximumAge;
}

void tScrapShipsRequest::ReadBody(nDataStore::tInput& input)
{
    tRequestWithResponse::ReadBody(input);
    input >> fCurrentTurn >> fMaximumAge;
}

}  // namespace nStoredProcedureArguments
