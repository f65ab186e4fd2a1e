#pragma once
// The ship the panels act on: the player's ship when this machine drives it (no film
// plays, the player does not observe, and the entity manager controls it here), looked
// up at every call. Shown values may come from a ship driven elsewhere; orders and
// write-backs go to this one only. Main thread only.
#include <cstdint>

class tEntityShip;

namespace tState_Namespace_Tactical {
class tBattleScreenServices;
}

namespace nBattlePanels {

// The battle screen's services the panels read and set controls through.
tState_Namespace_Tactical::tBattleScreenServices& PanelServices();

tEntityShip* PanelDrivenShip();
// The player's ship whoever drives it; null without one.
tEntityShip* PanelPlayerShip();
// The ship of that id; null for none or an entity that is no ship.
tEntityShip* PanelShipById(int32_t id);

}  // namespace nBattlePanels
