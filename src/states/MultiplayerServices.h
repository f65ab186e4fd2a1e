#pragma once
// What the multiplayer lobby reaches beyond the front end's common services: the
// player record, the game information with its computer fleets, the mission set-up
// object, the ship-name manager, the entity manager's id block, the game clock, the
// mouse cursors, the campaign character's team, the supply dock's refit costs and the
// start of the battle. The program's implementation works on the process's objects; a
// test installs its own (null puts the program's back). Main thread only.
#include <array>
#include <cstdint>

class tEntityNameManager;
class tGameInfo;
class tSetupScript;
class tVQXPlayer;

class tMultiplayerServices {
public:
    virtual ~tMultiplayerServices() = default;
    virtual tVQXPlayer& mPlayer() = 0;
    virtual tGameInfo& mGameInfo() = 0;
    virtual tSetupScript& mSetupScript() = 0;
    virtual tEntityNameManager& mShipNames() = 0;
    // The first entity id of the local player's block.
    virtual int32_t mPlayerIdBase() = 0;
    // The game clock's speed index (0 to 11).
    virtual void mSetClockSpeed(int32_t index) = 0;
    virtual void mSelectCursorSet(const char* name) = 0;
    // The team of the local player's campaign character.
    virtual void mSetCharacterTeam(int32_t team) = 0;
    // The six per-position refit costs the supply dock left in the player record.
    virtual std::array<int32_t, 6> mRefitCosts() = 0;
    // The set-up object starts the network game (no title, mission type 5): 0 started.
    virtual int32_t mStartGame(bool host) = 0;
};

tMultiplayerServices& MultiplayerServices();
void SetMultiplayerServices(tMultiplayerServices* services);
