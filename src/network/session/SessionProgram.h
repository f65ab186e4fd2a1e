#pragma once
// The program's one session controller, over the program's network control, game
// clock, entity manager and player record, made on first use. Linking the library
// installs the shell's session hook, which runs it: start-up, the frame, the pause and
// shutdown. Tests make their own sessions, one per simulated machine.
#include <cstdint>

class tBattleSetUp;
class tGameSession;
class tNetControl;
class tNetSessionPlayers;
class tVQXPlayer;

tGameSession& GameSession();
// The program's session's player-list seam over the program's network control: it
// pushes the states a rejection names and answers a player's poll while the lobby is
// the current state.
tNetSessionPlayers& ProgramSessionPlayers();
// The multiplayer lobby ("multiplayer") is the current game state.
bool IsLobbyCurrent();
// The local checksums of the network control that the program's sources give: the
// current mission script's (the program's mission-script manager) and the model-size
// table's (the process's model manager). The session hook binds the program's control
// at start-up.
void BindProgramChecksums(tNetControl& net);
// The program's battle set-up over the same parts, the game information, the mission
// scripts and the program around them; the session hook binds it into the session at
// start-up and takes it out at shutdown.
tBattleSetUp& ProgramBattleSetUp();
// The program's player record (sPlayer): the network library's ProgramPlayer(), the one
// record the front end fills and the session plays.
tVQXPlayer& PlayerRecord();
// Binds the effects' game time and rate, and the message logs' repeat filter, to the
// program's game clock (bound false: the effect clock's time and rate 1 again, the
// filter's time 0). The session hook binds them at start-up and unbinds them at shutdown.
void BindEffectsToGameClock(bool bound);
// Binds the game widgets' services to the program's battle world: its player ship, its
// message queue, rates and cloak, the fleet rows' world over it and the session's AI, the
// network control's session state, the game clock's speed step and the script manager's
// events (bound false: every slot unbound again). The session hook binds them at
// start-up, once the world has its services, and unbinds them at shutdown.
void BindWidgetsToProgramWorld(bool bound);
// The background preset of a campaign battle's hex, which the program's battle set-up
// takes at the battle's start: the bound source's, 0 while none is bound.
using tCampaignPresetSource = int32_t (*)();
void SetProgramCampaignPresetSource(tCampaignPresetSource source);
int32_t ProgramCampaignPreset();
