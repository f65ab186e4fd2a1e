#include "MetaClient/PanelAvailability.h"

#include "Meta/MetaDatabase/ClientCharacter.h"
#include "network/VQXPlayer.h"

namespace nMetaClient {

bool IsAtFriendlyDock(tVQXPlayer& player)
{
    tLockedPtrGuard<tClientCharacter> character = player.GetLockedCharacter();
    const tHexPoint destination = character->GetMoveDestination();
    if (destination.GetColumn() >= 0 && destination.GetRow() >= 0)
        return false;
    const int32_t empire = character->GetPoliticalControl();
    tLockedPtrGuard<tMetaMapHex> hex = character->GetCurrentHex();
    return static_cast<int32_t>(hex->GetPoliticalControl()) == empire &&
           (hex->GetPlanetType() > 0 || hex->GetStarbaseType() > 0);
}

}  // namespace nMetaClient
