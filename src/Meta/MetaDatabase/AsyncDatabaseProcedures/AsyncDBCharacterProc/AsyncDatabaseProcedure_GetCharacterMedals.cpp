/*
 * Puts the medals of the character given to Fill into the response, leaving the character itself
 * unchanged.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/CharacterQueryProcedures.h"

namespace nAsyncDatabaseProcedure {

tGetCharacterMedals::~tGetCharacterMedals() = default;

void tGetCharacterMedals::Fill(const tServCharacter& character, tResponse& response)
{
    response.SetMedals(character.GetMedals());
}

}  // namespace nAsyncDatabaseProcedure
