/*
 * Reads the requested ships without listing any hold and answers with those found.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBShipProc/ShipProcedures.h"

namespace nAsyncDatabaseProcedure {

tGetShips::~tGetShips() = default;

void tGetShips::Serve(nShipArgs::tGetShipsRequest& request)
{
    nShipArgs::tGetShipsRequest::tGetShipsResponse response;
    fpAsyncDatabase->GetShips(request.GetShipIDs(), response.GetShips(), true);
    // An empty list counts as complete. Otherwise the numbers must agree: 3 IDs asked and 2 ships
    // found gives result 1, with the 2 ships still in the answer.
    const bool all = request.GetShipIDs().empty() || response.GetShips().size() == request.GetShipIDs().size();
    response.SetResult(all ? kSuccess : 1);
    Answer(request, response);
}

}  // namespace nAsyncDatabaseProcedure
