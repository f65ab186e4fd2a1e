/*
 * Puts the given character's rank into the response, converted to the unsigned type the answer
 * carries.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/CharacterQueryProcedures.h"

namespace nAsyncDatabaseProcedure {

tGetCharacterRank::~tGetCharacterRank() = default;

void tGetCharacterRank::Fill(const tServCharacter& character, tResponse& response)
{
    response.SetRank(static_cast<uint32_t>(character.GetRank()));
}

}  // namespace nAsyncDatabaseProcedure
