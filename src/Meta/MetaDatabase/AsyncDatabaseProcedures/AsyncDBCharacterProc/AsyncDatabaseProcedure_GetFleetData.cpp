/*
 * Answers with the fleet icons around one character. The asker's own hex is added to its neighbour
 * hexes, the characters standing on them are read, and the ships in their caches become icons
 * unless their class is a fixed place. An unknown asker gets result 2 and no icons.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/CharacterQueryProcedures.h"

namespace nAsyncDatabaseProcedure {

namespace {

using tFleetIconInfo = nArgs::tGetFleetDataRequest::tGetFleetDataResponse::tFleetIconInfo;

// Fixed places, not fleets: listening post, base station, battle station, starbase,
// planet.
bool IsShownAsFleet(uint32_t classType)
{
    // Class 17 lies between the excluded values but is shown: 16 gives false, 17 true, 18 false.
    return !(classType >= 13 && classType <= 16) && classType != 18;
}

}  // namespace

tGetFleetData::~tGetFleetData() = default;

void tGetFleetData::Serve(nArgs::tGetFleetDataRequest& request)
{
    nArgs::tGetFleetDataRequest::tGetFleetDataResponse response;
    tServCharacter asker;
    if (!GetOneCharacter(request.GetCharacterID(), asker, true)) {
        response.SetResult(2);
        Answer(request, response);
        return;
    }
    tHexMap hexes = asker.GetNeighbourHexes();
    const tHexPoint location = asker.GetLocation();
    // Without its own hex the asker would miss the characters that share its location.
    hexes.emplace(tServCharacter::tHexKey(location.GetColumn(), location.GetRow()), location);
    tCharacterList around;
    fpAsyncDatabase->GetCharactersAtHexes(hexes, around);
    for (const tServCharacter& character : around) {
        // Humans who are logged off are left out; computer characters count whatever their log-on
        // state.
        if (!character.IsAI() && !character.IsLoggedOn())
            continue;
        auto cache = character.GetShipCache();
        for (const tServCharacter::tShipCache& entry : *cache)
            if (IsShownAsFleet(entry.GetClassType()))
                response.GetIcons().emplace_back(character.GetID(), entry.GetID(), character.GetLocation(),
                                                 entry.GetClassType(), character.GetID() == request.GetCharacterID(),
                                                 static_cast<uint32_t>(character.GetPoliticalControl()));
    }
    response.SetResult(kSuccess);
    Answer(request, response);
}

}  // namespace nAsyncDatabaseProcedure
