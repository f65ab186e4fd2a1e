/*
 * Removes the requested characters with their missions and ships, and answers with the ids of
 * those removed. An empty request gets result 1.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/CharacterLogOnProcedures.h"

namespace nAsyncDatabaseProcedure {

tKillCharacters::~tKillCharacters() = default;

void tKillCharacters::Serve(nStoredProcedureArguments::tKillCharactersRequest& request)
{
    nStoredProcedureArguments::tKillCharactersRequest::tKillCharactersResponse response;
    if (request.GetCharacterIDs().empty()) {
        response.SetResult(1);
    } else {
        tCharacterList characters;
        GetCharactersHeld(request.GetCharacterIDs(), characters);
        for (tServCharacter& character : characters) {
            // The ship ids have to be collected while the character still exists, since the ships
            // are removed in a second pass.
            AppendShipIDs(character, fShipIDs);
            // Taken from the held record, not from the request.
            response.GetCharacterIDs().push_back(character.GetID());
            RemoveWithMissions(character);
        }
        response.SetResult(kSuccess);
    }
    if (!fShipIDs.empty()) {
        tShipList ships;
        GetShipsHeld(fShipIDs, ships);
        for (tShip& ship : ships)
            RemoveShip(ship);
    }
    Answer(request, response);
}

}  // namespace nAsyncDatabaseProcedure
