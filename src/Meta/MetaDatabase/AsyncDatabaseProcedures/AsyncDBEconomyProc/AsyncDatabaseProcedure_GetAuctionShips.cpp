/*
 * Answers with the auction items the database selects for one character, priced with the request's
 * base value factor and class rates. The items are read straight into the response, and nothing is
 * written back.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBEconomyProc/AuctionProcedures.h"

namespace nAsyncDatabaseProcedure {

using nStoredProcedureArguments::tGetAuctionShipsRequest;

tGetAuctionShips::~tGetAuctionShips() = default;

void tGetAuctionShips::Serve(tGetAuctionShipsRequest& request)
{
    tGetAuctionShipsRequest::tGetAuctionShipsResponse response;
    fpAsyncDatabase->GetAuctionShips(request.GetCharacterID(), request.GetBaseValueFactor(),
                                     request.GetClassTypeRates(), response.GetAuctionItems());
    // The list is the answer, empty or not.
    response.SetResult(nSwitch::tResponse::kSuccess);
    Answer(request, response);
}

}  // namespace nAsyncDatabaseProcedure
