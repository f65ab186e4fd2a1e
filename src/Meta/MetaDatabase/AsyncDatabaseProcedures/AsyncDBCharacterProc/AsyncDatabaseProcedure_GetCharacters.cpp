#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/CharacterQueryProcedures.h"

#include <algorithm>

namespace nAsyncDatabaseProcedure {

tGetCharacters::~tGetCharacters() = default;

void tGetCharacters::Serve(nArgs::tGetCharactersRequest& request)
{
    nArgs::tGetCharactersRequest::tGetCharactersResponse response;
    tCharacterList& characters = response.GetCharacters();
    const tIDList& ids = request.GetCharacterIDs();
    // No ids: with the humans-only flag the logged-on humans (whom a broadcast reaches),
    // without it every character of the campaign, as the map's census, its repair of the
    // base characters and a captured base's hand-over take it.
    if (ids.empty() && request.GetHumansOnly())
        fpAsyncDatabase->GetLoggedOnCharacters(ids, characters, true);
    else
        fpAsyncDatabase->GetCharacters(ids, characters, true);
    if (request.GetHumansOnly())
        characters.erase(std::remove_if(characters.begin(), characters.end(),
                                        [](const tServCharacter& character) { return !character.IsHuman(); }),
                         characters.end());
    response.SetResult(ids.empty() || ids.size() == characters.size() ? kSuccess : 2);
    Answer(request, response);
}

}  // namespace nAsyncDatabaseProcedure
