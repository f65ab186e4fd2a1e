/*
 * Puts the given character's current prestige into the response, converted to the unsigned type in
 * which the answer carries it.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/CharacterQueryProcedures.h"

namespace nAsyncDatabaseProcedure {

tGetCharacterPrestige::~tGetCharacterPrestige() = default;

void tGetCharacterPrestige::Fill(const tServCharacter& character, tResponse& response)
{
    response.SetPrestige(static_cast<uint32_t>(character.GetCurrentPrestige()));
}

}  // namespace nAsyncDatabaseProcedure
