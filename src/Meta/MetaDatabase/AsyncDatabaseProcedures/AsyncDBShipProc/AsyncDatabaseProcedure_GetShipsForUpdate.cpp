/*
 * Reads the requested ships as held records and passes the holds to the asker with the answer;
 * AnswerHolding unlocks them if no answer can be sent.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBShipProc/ShipProcedures.h"

namespace nAsyncDatabaseProcedure {

tGetShipsForUpdate::~tGetShipsForUpdate() = default;

void tGetShipsForUpdate::Serve(nShipArgs::tGetShipsRequest& request)
{
    nShipArgs::tGetShipsRequest::tGetShipsResponse response;
    response.SetResult(kSuccess);
    GetShipsHeld(request.GetShipIDs(), response.GetShips());
    AnswerHolding(request, response);
}

}  // namespace nAsyncDatabaseProcedure
