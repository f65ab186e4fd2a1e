#pragma once
// Test support: the session battle of two in-process machines on a loopback pair, A
// the host (player 1) and B player 2 (and, when asked, C player 3, whose ship belongs
// to its human fleet and stands off the line of the other two), on one stepping clock
// of 25 ms frames. Each
// machine has its own network control, game clock, session, player record and world
// (the peer harness's, with its own sequences and stand-in models); the session binds
// its clocks, teams and AI into the world as at start-up. A's ship is made from A's id
// block and B's from B's, through create-ship messages (id 12), two hostile sample
// classes of different races 300 apart; the host selects the map, each machine reports
// ready (48) and the host gives the start signal (104), as SessionBattleSetUp.h. Not
// used by the programs.
#include "app/PauseClock.h"
#include "entity/binding/ShipSetHooks.h"
#include "entity/testing/EntityFakes.h"
#include "entity/tractor/TractorGroupMgr.h"
#include "network/GameClock.h"
#include "network/NetControl.h"
#include "network/VQXPlayer.h"
#include "network/msg/testing/PeerWire.h"
#include "network/session/GameSession.h"
#include "network/session/testing/SessionBattleSetUp.h"
#include "network/transport/LoopbackNet.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nSessionTest {

// One machine of the battle.
struct tSessionMachine {
    tSessionMachine(int32_t player, tLoopbackNet& end, int64_t (*micros)());
    ~tSessionMachine();
    tSessionMachine(const tSessionMachine&) = delete;
    tSessionMachine& operator=(const tSessionMachine&) = delete;

    tEntityMgr& World() { return fPeer.fManager; }
    const tEntityMgr& World() const { return fPeer.fManager; }

    nNetMsgTest::tPeerWire fUnusedWire;
    nEntityTest::tPeer fPeer;
    std::vector<std::unique_ptr<nEntityTest::tFakeVisual>> fVisuals;
    tTractorGroupMgr fGroups{fPeer.fManager};
    tShipSetHooks fHooks{fPeer.fManager};
    tPauseClock fTimer;
    tNetControl fNet{&fTimer};
    tGameClock fClock{&fTimer, [](const char*, float) {}};
    tVQXPlayer fRecord;
    nSessionBattle::tStartingBattle fBattle{fNet};
    std::unique_ptr<tGameSession> fSession;
};

class tSessionPeers {
public:
    // The sample tree (QV_SAMPLE_DATA_DIR) holds the table; seed seeds both machines'
    // shared sequences before the first creation.
    // A third class makes the third machine C.
    tSessionPeers(const std::string& data, uint32_t seed, std::array<std::string, 2> classes = {"CA-V", "CL-D"},
                  std::string third = {});
    ~tSessionPeers();

    // Queues the set-up: the map, each machine's ship, the ready reports and the start.
    // False (with Error()) when a class is missing or does not fit its message.
    bool SetUp();
    // One frame of every machine still in the session (A first); A's and B's hashes as
    // session peers
    // compare them, without motion (WorldHash.h): a machine's copies of the ships driven
    // elsewhere follow position corrections, which the driving machine never runs.
    std::array<uint64_t, 2> RunFrame();
    // Each world's hash with motion after the last frame: a run repeats it frame by
    // frame, while the two machines' may differ in their copies' correction state.
    std::array<uint64_t, 2> MotionHashes() const;
    // How far apart the two machines' copies of a ship are after the last frame: the
    // largest distance and the largest heading difference (angle units) over the ships
    // both hold.
    struct tCopyGap {
        float fDistance = 0.0f;
        int32_t fHeading = 0;
    };
    tCopyGap CopyGap() const;

    tSessionMachine& A() { return *fMachines[0]; }
    const tSessionMachine& A() const { return *fMachines[0]; }
    tSessionMachine& B() { return *fMachines[1]; }
    const tSessionMachine& B() const { return *fMachines[1]; }
    // C, or null without it or once it left.
    tSessionMachine* C() { return fMachines[2].get(); }
    const std::string& Error() const { return fError; }
    // The ids of A's and B's ships.
    const std::array<int32_t, 2>& Ships() const { return fShips; }
    // C's ship, or -1.
    int32_t ThirdShip() const { return fThirdShip; }
    // C leaves the session, as its program does when it quits, and stops.
    void LeaveThird();

private:
    static int64_t Micros();

    tSteppingNetClock fNetClock;
    tLoopbackHub fHub{fNetClock};
    std::array<std::unique_ptr<tSessionMachine>, 3> fMachines;
    std::array<std::string, 2> fClasses;
    std::string fThirdClass;
    std::array<int32_t, 2> fShips{-1, -1};
    int32_t fThirdShip = -1;
    std::string fError;
    static inline int64_t sMicros = 0;
};

}  // namespace nSessionTest
