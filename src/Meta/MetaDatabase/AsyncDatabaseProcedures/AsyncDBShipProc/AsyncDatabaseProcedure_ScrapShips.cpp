/*
 * Has the backend scrap ships by the request's current turn and maximum age, and answers success
 * with the IDs the backend fills in; an exception from the backend skips the answer.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBShipProc/ShipProcedures.h"

namespace nAsyncDatabaseProcedure {

tScrapShips::~tScrapShips() = default;

void tScrapShips::Serve(nShipArgs::tScrapShipsRequest& request)
{
    nShipArgs::tScrapShipsRequest::tScrapShipsResponse response;
    fpAsyncDatabase->ScrapShips(int32_t(request.GetCurrentTurn()), int32_t(request.GetMaximumAge()),
                                response.GetShipIDs());
    response.SetResult(kSuccess);
    Answer(request, response);
}

}  // namespace nAsyncDatabaseProcedure
