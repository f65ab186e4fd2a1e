#pragma once
// The session battle's set-up, shared by the two-machine tests and the test program:
// the host selects the map; ships of sample classes are made through create-ship
// messages (id 12) from the sending machine's id block, side 0 at the origin and side 1
// 300 away, facing each other, on two hostile teams; every machine reports ready (48)
// and the host gives the start signal (104). Each set-up message runs a short while
// after it was sent, once every machine has it, and the start signal after them, so
// that every machine starts the battle in the same frame. Not used by the game.
#include "network/session/GameSession.h"

#include <cstdint>
#include <string>

class tEntityMgr;
class tNetControl;
class tTeamMgr;

namespace nSessionBattle {

inline constexpr int32_t kFrameMillis = 25;
inline constexpr float kApart = 300.0f;
inline constexpr int32_t kTeams[2] = {1, 2};

// Starts the battle once every player reported ready and the start signal came, and
// runs the simulation from the next start step.
class tStartingBattle : public tSessionBattle {
public:
    explicit tStartingBattle(tNetControl& net) : fNet(net) {}
    void mAllReadyCheck(tGameSession& session) override;
    void mStartStep(tGameSession& session) override;

private:
    tNetControl& fNet;
};

// The two teams, hostile both ways.
void MakeTeams(tTeamMgr& teams);
// The host's map selection.
void QueueMap(tNetControl& net);
// The ship of the class of the process's ship table for the side, from the world's next
// free id; its id, or -1 with why in error.
int32_t QueueShip(tNetControl& net, tEntityMgr& world, const std::string& className, int32_t side, std::string& error);
void QueueReady(tNetControl& net);
void QueueStart(tNetControl& net);
// Who starts a catalogue mission on this machine: the local player's name and lobby team,
// and whether this machine hosts the session.
struct tMissionSide {
    const char* fPlayerName = "Player1";
    int32_t fTeam = 0;
    bool fHost = true;
};
// A mission's name is its module's file name or its title (of several entries of one
// title, the one whose file name sorts first).
// The checksum of the file name of the program's catalogue mission of the title, by which
// a guest takes the entry; 0 when the catalogue holds no such mission.
uint16_t CatalogueMissionChecksum(const std::string& title);
// The program's catalogue mission of the title set up through the set-up script as the
// skirmish screen sets it up: the local player of the side with one ship of the class,
// "Vigilant", then StartLocalGame with the entry's mission type. The host starts the
// mission of the title; a guest takes the entry of the session's checksum, its module
// loaded, and waits for the host's map. False, with why in error, when it does not
// start (an unknown title lists the catalogue's missions).
bool StartCatalogueMission(const std::string& title, const char* shipClass, std::string& error,
                           const tMissionSide& side = tMissionSide{});

}  // namespace nSessionBattle
