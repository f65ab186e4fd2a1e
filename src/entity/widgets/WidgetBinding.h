#pragma once
// Binds the game widgets' services to a battle world: the local player's ship, the
// world's message queue, the game clock's time scale and charge rate and the player
// ship's cloak (asked only of a ship this machine drives), and the tactical map's world
// (MapWorldBinding.h). The program's session binds
// its state, the game-speed step and the script events besides.
// Main thread only.
class tEntityMgr;

void BindWidgetServices(tEntityMgr& world);
// Unbinds what BindWidgetServices bound.
void UnbindWidgetServices();
