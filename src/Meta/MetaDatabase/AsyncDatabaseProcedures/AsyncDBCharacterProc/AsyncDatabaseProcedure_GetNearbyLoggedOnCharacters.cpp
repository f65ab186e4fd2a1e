/*
 * Collects the characters within a range of the asker and counts those under a different political
 * control. It reads all characters without holds, then tests each for eligibility and distance
 * until the list ends or the requested maximum is reached.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/CharacterQueryProcedures.h"

#include <cstdint>

namespace nAsyncDatabaseProcedure {

namespace {

// The map's corner rule over a map without edges.
constexpr int32_t kNoEdge = INT32_MAX;

// A candidate needs a ship and must not be dead. A human must also be logged on; for a computer
// character the log-on state is not looked at.
bool IsCandidate(const tServCharacter& character, bool includeComputer)
{
    if (character.GetShipCache()->empty() || character.IsDead())
        return false;
    return character.IsHuman() ? character.IsLoggedOn() : includeComputer;
}

}  // namespace

tGetNearbyLoggedOnCharacters::~tGetNearbyLoggedOnCharacters() = default;

void tGetNearbyLoggedOnCharacters::Serve(nArgs::tGetNearbyLoggedOnCharactersRequest& request)
{
    const tServCharacter& asker = request.GetCharacter();
    const tHexPoint centre = asker.GetLocation();
    const int32_t range = static_cast<int32_t>(request.GetRange());
    const uint32_t maximum = request.GetMaximum();
    tCharacterList characters;
    fpAsyncDatabase->GetCharacters(tIDList(), characters, true);

    nArgs::tGetNearbyLoggedOnCharactersRequest::tGetNearbyLoggedOnCharactersRequestResponse response;
    uint32_t foreign = 0;
    for (const tServCharacter& character : characters) {
        if (character.GetID() == asker.GetID() || !IsCandidate(character, request.GetIncludeAI()))
            continue;
        const tHexPoint position = character.GetLocation();
        // A character on the asker's own hex is accepted without the range test.
        if (!(position == centre) && !centre.IsWithinRange(position, kNoEdge, kNoEdge, range))
            continue;
        response.GetCharacters().push_back(character);
        if (character.GetPoliticalControl() != asker.GetPoliticalControl())
            ++foreign;
        // Tested after the count, so the foreign number covers exactly the returned characters:
        // with a maximum of 3 the scan ends at the third match.
        if (maximum != nArgs::tGetNearbyLoggedOnCharactersRequest::kNoMaximum &&
            response.GetCharacters().size() >= maximum)
            break;
    }
    response.SetForeignCount(foreign);
    response.SetResult(kSuccess);
    Answer(request, response);
}

}  // namespace nAsyncDatabaseProcedure
