/*
 * Answers with a character's move destination and the map hex it stands on, found in two lookups:
 * first the character by id, then the hex by the character's location.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/CharacterQueryProcedures.h"

namespace nAsyncDatabaseProcedure {

tGetCharacterPosition::~tGetCharacterPosition() = default;

void tGetCharacterPosition::Serve(nArgs::tGetCharacterPositionRequest& request)
{
    nArgs::tGetCharacterPositionRequest::tGetCharacterPositionResponse response;
    tCharacterList characters;
    fpAsyncDatabase->GetCharacters(tIDList{request.GetCharacterID()}, characters, true);
    uint32_t result = kSuccess;
    if (characters.size() != 1) {
        // 2 means no such character, 1 more than one.
        result = characters.empty() ? 2 : 1;
    } else {
        const tServCharacter& character = characters.front();
        // Set before the hex lookup, so an answer with result 3 still carries the destination.
        response.SetDestination(character.GetMoveDestination());
        std::vector<tMetaMapHex> hexes;
        fpAsyncDatabase->GetMetaMapHex(character.GetLocation(), hexes, true);
        if (hexes.size() == 1)
            response.SetMapHex(hexes.front());
        else
            result = hexes.empty() ? 3 : 1;
    }
    response.SetResult(result);
    Answer(request, response);
}

}  // namespace nAsyncDatabaseProcedure
