/*
 * Answers with the human characters among those requested, read without taking holds. The database
 * fills the response's own list, which is then filtered in place.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/CharacterCreationProcedures.h"

#include <algorithm>

namespace nAsyncDatabaseProcedure {

tGetAllHumanCharacters::~tGetAllHumanCharacters() = default;

void tGetAllHumanCharacters::Serve(nStoredProcedureArguments::tGetCharactersRequest& request)
{
    nStoredProcedureArguments::tGetCharactersRequest::tGetCharactersResponse response;
    tCharacterList& characters = response.GetCharacters();
    fpAsyncDatabase->GetCharacters(request.GetCharacterIDs(), characters, true);
    // remove_if keeps the order of the remaining characters; erase then cuts off the leftover
    // tail.
    characters.erase(std::remove_if(characters.begin(), characters.end(),
                                    [](const tServCharacter& character) { return !character.IsHuman(); }),
                     characters.end());
    response.SetResult(kSuccess);
    Answer(request, response);
}

}  // namespace nAsyncDatabaseProcedure
