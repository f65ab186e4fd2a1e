// Two peers of one battle: A's ship S lays a mine and transports a bomb, sends boarders,
// raids a weapon and a system of B's ship T and gives it an item and spare parts, all
// through the command messages on the wire; B's assault shuttle frame boards T's
// attacker in turn. Both peers run the same frames with equal per-frame hashes, end with
// the same parties, raid results and holds, and a second run repeats the first.
#include "entity/binding/ShipSystemsFactory.h"
#include "entity/core/WorldHash.h"
#include "entity/fired/Mine.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/BoardingTestSupport.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/EntityShipTestAccess.h"
#include "entity/testing/FlightTestSupport.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/testing/PeerWire.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace nEntityShipHelpersPeersTest {

namespace {

using nEntityTest::tPeer;
using nShipTest::tFlightShipSystems;

constexpr float kStep = 1.0f / 30.0f;
constexpr int32_t kFrames = 420;
constexpr int32_t kS = 1030;  // A's block
constexpr int32_t kT = 3600;  // B's block
constexpr int32_t kMine = 1100;
constexpr int32_t kBomb = 1101;
constexpr int32_t kMount = 3;
constexpr int32_t kSystem = 20;
constexpr double kTurnSeconds = 8.0;

// Hands every ship a flight set that logs on its own.
struct tPerShipMaker {
    tPerShipMaker()
        : fScope([this](tEntityShip& ship, int32_t, tShipServices& services) -> tShipSystems* {
              auto* set = new tFlightShipSystems(services, fLogs[&ship]);
              fSets[&ship] = set;
              return set;
          })
    {
    }
    std::map<const tEntityShip*, std::vector<std::string>> fLogs;
    std::map<const tEntityShip*, tFlightShipSystems*> fSets;
    tShipSystemsMakerScope fScope;
};

// What one peer ends with.
struct tOutcome {
    int32_t fOwnParties = 0;
    int32_t fBoardersOnT = 0;
    int32_t fBoardersOnS = 0;
    int32_t fRepairs = 0;
    std::vector<std::string> fLogOfT;
    bool operator==(const tOutcome&) const = default;
};

struct tResult {
    std::vector<uint64_t> fHashes;
    std::vector<std::pair<int32_t, int32_t>> fRan, fDropped;
    tOutcome fA, fB;
    int32_t fMinesSeen = 0;
};

class tBattle {
public:
    tBattle()
    {
        fA.fManager.SetHost();
        fB.fManager.SetHostPlayer(1);
        for (tPeer* peer : {&fA, &fB}) {
            peer->fSlots.fFrameStep = [] { return kStep; };
            peer->fSlots.fTurnFraction = [peer] { return std::fmod(peer->fGameSeconds, kTurnSeconds) / kTurnSeconds; };
        }
    }

    tResult Run()
    {
        for (tPeer* peer : {&fA, &fB}) {
            tEntityShip* s = AddShip(*peer, kS, {0, 0, 0});
            tEntityShip* t = AddShip(*peer, kT, {200, 0, 0});
            tEntityShipTestAccess::ClassType(*t) = 3;
            nShipTest::AddBridgeGroup(*fMaker.fSets[s], 6);
            tFlightShipSystems& theirs = *fMaker.fSets[t];
            nShipTest::AddBridgeGroup(theirs, 2);
            nShipTest::AddSystemAt(theirs, tShipSystems::kFirstWeaponIndex + kMount, 256);
            nShipTest::AddSystemAt(theirs, kSystem, 256);
            nShipTest::AddEngineer(theirs, 1);
            theirs.fHasTransporter = true;
        }
        EXPECT_TRUE(fA.fManager.SetPlayersShip(kS));
        tResult result;
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            Orders(frame);
            const std::vector<uint64_t> now =
                nEntityTest::RunHarnessFrame({&fA, &fB}, fWire, fNow, kStep, kWorldHashState | kWorldHashMotion);
            EXPECT_EQ(now[0], now[1]) << "frame " << frame;
            result.fHashes.push_back(now[0]);
            const bool mineA = Alive(fA, kMine);
            EXPECT_EQ(mineA, Alive(fB, kMine)) << "frame " << frame;
            result.fMinesSeen += mineA ? 1 : 0;
        }
        EXPECT_EQ(fA.fRan, fB.fRan);
        EXPECT_EQ(fA.fDropped, fB.fDropped);
        result.fRan = fA.fRan;
        result.fDropped = fA.fDropped;
        result.fA = Outcome(fA);
        result.fB = Outcome(fB);
        return result;
    }

private:
    static bool Alive(tPeer& peer, int32_t id)
    {
        const tEntity* entity = peer.fManager.GetEntity(id);
        return entity != nullptr && entity->fIsAlive;
    }

    tEntityShip* AddShip(tPeer& peer, int32_t id, const tVector3& at)
    {
        auto* ship = new tEntityShip(peer.fManager);
        ship->fID = id;
        ship->SetSizeClass(4);
        ship->SetTurnMode(0);
        ship->LoadModel("");
        ship->SetRadius(10.0f);
        ship->tEntity::SetPosition(at);
        EXPECT_TRUE(peer.fManager.AddEntity(ship));
        return ship;
    }

    tOutcome Outcome(tPeer& peer)
    {
        auto* s = tEntityShip::Of(peer.fManager.GetEntity(kS));
        auto* t = tEntityShip::Of(peer.fManager.GetEntity(kT));
        tOutcome outcome;
        if (s == nullptr || t == nullptr) {
            ADD_FAILURE() << "a ship is gone";
            return outcome;
        }
        tShipSystems* own = s->GetSystems();
        tShipSystems* theirs = t->GetSystems();
        outcome.fOwnParties = own->GetBridgeGroup()->GetBoardingParties(true);
        outcome.fBoardersOnS = own->GetBridgeGroup()->GetBoardingParties(false);
        outcome.fBoardersOnT = theirs->GetBridgeGroup()->GetBoardingParties(false);
        outcome.fRepairs = theirs->GetEngineeringOfficer()->GetEmergencyRepairs();
        outcome.fLogOfT = fMaker.fLogs[t];
        return outcome;
    }

    template <class T>
    void Queue(tPeer& from, uint8_t id, int32_t target, const T& body)
    {
        from.fNet.QueueMsg(body, id, target, 0.0);
    }
    // To ship to from the transporting ship: mode, the ship transported to, the second
    // ship (the transporting one), index, flag, in wire order.
    void Men(tPeer& from, int32_t to, int32_t ship, int32_t mode, int32_t other, int32_t index, int32_t flag)
    {
        const tNetMsg_kTransportMen men{mode, other, ship, index, flag};
        Queue(from, 35, to, men);
    }

    void Orders(int32_t frame)
    {
        if (frame == 10) {
            const tNetMsg_kLayMine mine{{0, 60, 0}, kMine, 2, 1};
            Queue(fA, 22, kS, mine);
        }
        if (frame == 20) {
            const tNetMsg_kTransportBomb bomb{0, kBomb, {0, -60, 0}, 0};
            Queue(fA, 34, kS, bomb);
            // The same id again makes nothing on either peer.
            Queue(fA, 34, kS, bomb);
        }
        if (frame == 30)
            Men(fA, kS, kS, 0, kT, 3, 0);
        if (frame == 61)
            Men(fA, kS, kS, 1, kT, kMount, 0);
        if (frame == 97)
            Men(fA, kS, kS, 2, kT, kSystem, 0);
        if (frame == 143)
            Men(fA, kS, kS, 2, kT, kSystem, 0);
        if (frame == 150)
            Men(fA, kS, kS, 3, kT, 7, 0);
        if (frame == 160)
            Men(fA, kS, kS, 3, kT, 2, 0);
        // T's own boarders go over to S.
        if (frame == 170)
            Men(fB, kT, kT, 0, kS, 2, 1);
        // The assault shuttle's boarders, decided where it hits T: T's owner may send
        // them for S with flag 1, not with flag 0.
        if (frame == 180) {
            Men(fB, kS, kS, 0, kT, 2, 1);
            Men(fB, kS, kS, 0, kT, 2, 0);
        }
    }

    tPerShipMaker fMaker;
    nNetMsgTest::tPeerWire fWire;
    tPeer fA{1, fWire};
    tPeer fB{2, fWire};
    double fNow = 0.0;
};

TEST(ShipHelperPeers, MinesBombsBoardersRaidsAndItemsComeOutAlikeOnBothPeers)
{
    tResult first;
    {
        tBattle battle;
        first = battle.Run();
    }
    EXPECT_EQ(first.fA, first.fB);
    std::map<int32_t, int32_t> ran;
    for (const auto& [id, sender] : first.fRan)
        ++ran[id];
    ran.erase(4);
    // The mine ends by itself after its life: its kill message runs on both peers.
    EXPECT_EQ(ran[22], 1);
    EXPECT_EQ(ran[34], 2);
    EXPECT_EQ(ran[35], 8);
    EXPECT_GE(ran[20], 1);
    EXPECT_EQ(first.fDropped, (std::vector<std::pair<int32_t, int32_t>>{{35, 2}}));
    EXPECT_GT(first.fMinesSeen, 0);
    EXPECT_LT(first.fMinesSeen, kFrames - 10);
    // Three boarders went over, then two of the assault shuttle; the raids cost what their
    // rolls say, alike on both.
    EXPECT_EQ(first.fA.fBoardersOnT, 5);
    EXPECT_EQ(first.fA.fBoardersOnS, 2);
    EXPECT_LE(first.fA.fOwnParties, 3);
    EXPECT_EQ(first.fA.fRepairs, 2);
    std::vector<std::string> hold;
    for (const std::string& line : first.fA.fLogOfT)
        if (line.rfind("hold", 0) == 0)
            hold.push_back(line);
    EXPECT_EQ(hold, std::vector<std::string>{"hold 7 1"});

    tBattle again;
    const tResult second = again.Run();
    EXPECT_EQ(second.fHashes, first.fHashes);
    EXPECT_EQ(second.fA, first.fA);
}

}  // namespace

}  // namespace nEntityShipHelpersPeersTest
