/*
 * Appends the given character's ship ids directly to the response's own list, without a list in
 * between.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/CharacterQueryProcedures.h"

namespace nAsyncDatabaseProcedure {

tGetCharacterShipIDs::~tGetCharacterShipIDs() = default;

void tGetCharacterShipIDs::Fill(const tServCharacter& character, tResponse& response)
{
    AppendShipIDs(character, response.GetShipIDs());
}

}  // namespace nAsyncDatabaseProcedure
