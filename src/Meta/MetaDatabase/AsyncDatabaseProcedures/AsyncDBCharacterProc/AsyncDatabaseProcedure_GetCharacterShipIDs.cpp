#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/CharacterQueryProcedures.h"

namespace nAsyncDatabaseProcedure {

tGetCharacterShipIDs::~tGetCharacterShipIDs() = default;

void tGetCharacterShipIDs::Fill(const tServCharacter& character, nArgs::tGetCharacterShipIDsRequest::tGetCharacterShipIDsResponse& response)
{
    AppendShipIDs(character, response.GetShipIDs());
}

}  // namespace nAsyncDatabaseProcedure
