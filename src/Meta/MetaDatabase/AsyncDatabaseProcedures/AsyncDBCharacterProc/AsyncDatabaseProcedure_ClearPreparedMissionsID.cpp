/*
 * Resets a character's prepared missions id to a default tID, writes the character back and passes
 * a result to AnswerIfWanted.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/CharacterCreationProcedures.h"

namespace nAsyncDatabaseProcedure {

tClearPreparedMissionsID::~tClearPreparedMissionsID() = default;

void tClearPreparedMissionsID::Serve(nStoredProcedureArguments::tClearPreparedMissionsIDRequest& request)
{
    tServCharacter character;
    const bool found = GetOneCharacter(request.GetCharacterID(), character, false);
    if (found) {
        character.SetPreparedMissionsID(nDatabase::tID());
        WriteBack(character);
    }
    nStoredProcedureArguments::tClearPreparedMissionsIDRequest::tClearPreparedMissionsIDResponse response;
    // An unknown character gives 2, and nothing is written back; the response is prepared in both
    // cases.
    response.SetResult(found ? kSuccess : 2);
    AnswerIfWanted(request, response);
}

}  // namespace nAsyncDatabaseProcedure
