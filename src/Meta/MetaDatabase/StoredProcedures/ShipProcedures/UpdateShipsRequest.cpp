/*
 * Streams the request that updates ships and its answer. The request does not hold the ships
 * themselves: AddShipUpdates makes one update from each ship, and those updates are what is
 * written. The answer carries ship ids and then ships, both empty until filled or read.
 */
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/UpdateShipsRequest.h"

#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/DataStore/Encoding.h"

namespace nStoredProcedureArguments {

tUpdateShipsRequest::tUpdateShipsResponse::tUpdateShipsResponse() = default;

// The request is not looked at; both lists start empty.
tUpdateShipsRequest::tUpdateShipsResponse::tUpdateShipsResponse(const tUpdateShipsRequest&) {}

tUpdateShipsRequest::tUpdateShipsResponse::~tUpdateShipsResponse() = default;

void tUpdateShipsRequest::tUpdateShipsResponse::WriteBody(nDataStore::tOutput& output) const
{
    tResponse::WriteBody(output);
    WriteFields(output, fShipIDs, fShips);
}

void tUpdateShipsRequest::tUpdateShipsResponse::ReadBody(nDataStore::tInput& input)
{
    tResponse::ReadBody(input);
    ReadFields(input, fShipIDs, fShips);
}

tUpdateShipsRequest::tUpdateShipsRequest() = default;

tUpdateShipsRequest::tUpdateShipsRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID)
    : tRequestWithResponse(returnAddress, returnMessageID)
{
}

tUpdateShipsRequest::tUpdateShipsRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                                         const std::vector<tShip>& ships)
    : tRequestWithResponse(returnAddress, returnMessageID)
{
    AddShipUpdates(ships);
}

tUpdateShipsRequest::~tUpdateShipsRequest() = default;

// Appends, so repeated calls accumulate, and a ship passed twice gets two updates. The order of
// the ships is kept.
void tUpdateShipsRequest::AddShipUpdates(const std::vector<tShip>& ships)
{
    // Counts the updates already held, so the loop does not reallocate.
    fUpdates.reserve(fUpdates.size() + ships.size());
    for (const tShip& ship : ships)
        fUpdates.emplace_back(&ship);
}

void tUpdateShipsRequest::WriteBody(nDataStore::tOutput& output) const
{
    tRequestWithResponse::WriteBody(output);
    WriteFields(output, fUpdates);
}

// The 12 passed to ReadList is the size in bytes of the smallest update; a change to the update's
// layout must change that sum too.
void tUpdateShipsRequest::ReadBody(nDataStore::tInput& input)
{
    tRequestWithResponse::ReadBody(input);
    // The id, the lock id and an empty state.
    ReadList(input, fUpdates, 4 + 4 + 4);
}

}  // namespace nStoredProcedureArguments
