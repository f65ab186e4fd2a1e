#pragma once
// Binds the game widgets' services to a battle world: the local player's ship, the
// world's message queue, the game clock's time scale and charge rate and the player
// ship's cloak (asked only of a ship this machine drives). The session binds its state
// and the game-speed step. The script-event slot stays unbound: the world's services
// offer no way to post a mission-script event yet.
// Main thread only.
class tEntityMgr;

void BindWidgetServices(tEntityMgr& world);
// Unbinds what BindWidgetServices bound.
void UnbindWidgetServices();
