#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/CharacterQueryProcedures.h"

namespace nAsyncDatabaseProcedure {

tGetCharacterOpenBidShipIDs::~tGetCharacterOpenBidShipIDs() = default;

void tGetCharacterOpenBidShipIDs::Fill(const tServCharacter& character, nArgs::tGetCharacterOpenBidShipIDsRequest::tGetCharacterOpenBidShipIDsResponse& response)
{
    response.SetShipIDs(character.GetOpenShipBids());
}

}  // namespace nAsyncDatabaseProcedure
