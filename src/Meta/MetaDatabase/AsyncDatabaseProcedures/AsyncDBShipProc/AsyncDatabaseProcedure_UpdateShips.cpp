/*
 * Applies the request's ship updates in order and reads each ship back straight away, so the
 * answer shows its state after that update.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBShipProc/ShipProcedures.h"

namespace nAsyncDatabaseProcedure {

tUpdateShips::~tUpdateShips() = default;

void tUpdateShips::Serve(nShipArgs::tUpdateShipsRequest& request)
{
    nShipArgs::tUpdateShipsRequest::tUpdateShipsResponse response(request);
    for (const nDatabase::tDatabaseObjectUpdate& update : request.GetUpdates()) {
        fpAsyncDatabase->ApplyShipUpdate(update);
        tShip ship;
        fpAsyncDatabase->GetShipByID(update.GetDatabaseID(), &ship);
        // Every update adds one entry to both lists, whatever GetShipByID finds; a ship updated
        // twice appears twice.
        response.GetShips().push_back(ship);
        response.GetShipIDs().push_back(update.GetDatabaseID());
    }
    response.SetResult(kSuccess);
    Answer(request, response);
}

}  // namespace nAsyncDatabaseProcedure
