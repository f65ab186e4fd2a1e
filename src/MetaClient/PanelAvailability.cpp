/*
 * Works out whether the player's ship rests at a dock of its own side and switches a panel tab on
 * or off to match.
 */
#include "MetaClient/PanelAvailability.h"

#include "Meta/MetaDatabase/ClientCharacter.h"
#include "MetaClient/MainThreadQueue.h"
#include "MetaClient/MetaClientPanel.h"
#include "MetaClient/PanelMgr.h"
#include "network/VQXPlayer.h"

namespace nMetaClient {

bool IsAtFriendlyDock(tVQXPlayer& player)
{
    tLockedPtrGuard<tClientCharacter> character = player.GetLockedCharacter();
    const tHexPoint destination = character->GetMoveDestination();
    // Both coordinates at 0 or above mean a move is under way, which rules out docking wherever
    // the ship is.
    if (destination.GetColumn() >= 0 && destination.GetRow() >= 0)
        return false;
    const int32_t empire = character->GetPoliticalControl();
    tLockedPtrGuard<tMetaMapHex> hex = character->GetCurrentHex();
    return static_cast<int32_t>(hex->GetPoliticalControl()) == empire &&
           (hex->GetPlanetType() > 0 || hex->GetStarbaseType() > 0);
}

void PostDockAvailability(int tab)
{
    const bool available = IsAtFriendlyDock(ProgramPlayer());
    // Only the tab and the result travel to the main thread; the panel is looked up there and may
    // be absent.
    PostToMainThread([tab, available] {
        if (tMetaClientPanel* panel = tPanelMgr::Instance().GetTabPanel(tab))
            panel->SetEnabled(available);
    });
}

}  // namespace nMetaClient
