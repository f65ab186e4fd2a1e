/*
 * Puts the ships on which the given character has open bids into the response, as a list of ids.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/CharacterQueryProcedures.h"

namespace nAsyncDatabaseProcedure {

tGetCharacterOpenBidShipIDs::~tGetCharacterOpenBidShipIDs() = default;

void tGetCharacterOpenBidShipIDs::Fill(const tServCharacter& character, tResponse& response)
{
    response.SetShipIDs(character.GetOpenShipBids());
}

}  // namespace nAsyncDatabaseProcedure
