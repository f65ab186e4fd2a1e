#pragma once
// Whether the player's character may use the ship yard and the supply dock: no pending
// move, and a current hex held by the character's empire with a planet or a starbase.
// Reads the character and its hex under their own locks (any thread).
class tVQXPlayer;

namespace nMetaClient {

bool IsAtFriendlyDock(tVQXPlayer& player);
// The rule for the program's player, applied on the main thread to the panel that tab
// holds then (its navigator button follows).
void PostDockAvailability(int tab);

}  // namespace nMetaClient
