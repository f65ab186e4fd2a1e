#pragma once
// The player's ship when this machine drives it: none while a film plays or the local
// player observes, or without the ship. Looked up at every call. Main thread only.
class tEntityShip;
class tShipSystems;

namespace tState_Namespace_Tactical {

tEntityShip* DrivenPlayerShip();
// Its system set; null without the ship or the set.
tShipSystems* DrivenPlayerSystems();

}  // namespace tState_Namespace_Tactical
