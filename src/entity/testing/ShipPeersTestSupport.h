#pragma once
// Test support of two-peer battles between ships made from specification rows on the
// full set: peer A (the host, player 1) and peer B (player 2) on one wire, one frame
// step, one seed for the shared and the entity sequences, and two hostile teams (at 5,
// kEnemies, unless the peers are made at 6, kAtWar, where the AI's admirals see war); ships
// made from a row on a peer and placed, or on every peer by the create-ship message, and
// their sets, whose alert state a test sets rather than the set's alert orders. Not used
// by the programs.
#include "Vantor/Base/File/BasicFileCRT.h"
#include "entity/binding/ShipSystemsFactory.h"
#include "entity/core/WorldHash.h"
#include "entity/ship/CreateShipExecutor.h"
#include "entity/ship/EntityShip.h"
#include "entity/ship/ShipFromSpec.h"
#include "entity/testing/EntityFakes.h"
#include "network/msg/testing/PeerWire.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/CreateShipMessage.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "weapons/FactoryWeaponMaker.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nEntityTest {

// The full set at the alert state fAlert (0 green, 1 yellow).
class tAlertShipSystems : public tShipSystemsExt {
public:
    using tShipSystemsExt::tShipSystemsExt;
    uint8_t GetAlertState() override { return fAlert; }
    void ClearAlertState() override { fAlert = 0; }

    uint8_t fAlert = 0;
};

class tShipPeers {
public:
    static constexpr int32_t kTeamA = 1;
    static constexpr int32_t kTeamB = 2;
    static constexpr int32_t kEnemies = 5;
    static constexpr int32_t kAtWar = 6;

    // With players, each peer holds a player record of its own team (A on peer A, B on
    // peer B) before the teams are made, so that its team is the local one there.
    tShipPeers(uint32_t seed, float step, int32_t relation = kEnemies, bool players = false) : fStep(step)
    {
        if (players) {
            fPlayerA.fTeam = kTeamA;
            fPlayerB.fTeam = kTeamB;
            fA.fManager.Services().fPlayer = &fPlayerA;
            fB.fManager.Services().fPlayer = &fPlayerB;
        }
        SetUp(fA, fB, fFolder.Path(), seed, step, relation);
    }

    // The battle's start on peers a (the host) and b, for tests that keep their own peers:
    // the weapon makers anchored, files under root, one frame step, one seed and the two
    // teams at that relation both ways.
    static void SetUp(tPeer& a, tPeer& b, const std::string& root, uint32_t seed, float step,
                      int32_t relation = kEnemies)
    {
        AnchorFactoryWeaponMaker();
        SetCRTFileRootForTesting(root);
        a.fManager.SetHost();
        b.fManager.SetHostPlayer(1);
        for (tPeer* peer : {&a, &b}) {
            peer->fSlots.fFrameStep = [step] { return step; };
            peer->fSequences.fShared.mSetSeed(seed);
            peer->fSequences.fEntity.mSetSeed(seed);
            peer->fTeams.GetTeam(kTeamA);
            peer->fTeams.GetTeam(kTeamB);
            peer->fTeams.SetRelation(kTeamA, kTeamB, relation);
            peer->fTeams.SetRelation(kTeamB, kTeamA, relation);
        }
    }

    // The ship of the row under that id on the peer, at a place with a radius.
    static void AddShip(tPeer& peer, const tShipSpecs& spec, int32_t id, const tVector3& at, int32_t team, float radius)
    {
        tEntityShip* ship = CreateShipFromSpec(peer.fManager, spec, id, false, nullptr, 0);
        ASSERT_NE(ship, nullptr);
        ship->tEntity::SetPosition(at);
        ship->SetRadius(radius);
        ASSERT_TRUE(peer.fManager.AddEntity(ship));
        ship->SetTeam(team, 0);
    }
    // The peer makes the ships of create-ship messages (id 12) from its handler table;
    // false when the table has a handler for the id already.
    static bool RunCreateShips(tPeer& peer) { return RegisterCreateShipExecutor(peer.fHandlers, peer.fManager); }
    // The create-ship message of the row, under that name, queued from the peer for
    // every peer; false when the name or the row does not fit it.
    static bool QueueShip(tPeer& peer, tNetMsg_kCreateShipFromSpec& message, const char* name, const tShipSpecs& spec)
    {
        return QueueCreateShip(peer.fNet, message, name, spec);
    }
    static tAlertShipSystems& SetOf(tPeer& peer, int32_t id)
    {
        return *dynamic_cast<tAlertShipSystems*>(tEntityShip::Of(peer.fManager.GetEntity(id))->GetSystems());
    }

    // One harness frame of both peers (as RunHarnessFrame), keeping each frame a peer
    // ran in fRanOnA or fRanOnB; the two frame hashes.
    std::vector<uint64_t> RunFrame(uint32_t hashParts)
    {
        return RunHarnessFrame({&fA, &fB}, fWire, fNow, fStep, hashParts, {&fRanOnA, &fRanOnB});
    }
    // One session frame of both peers (as RunSessionFrame): the frames the last one queued,
    // then the steps; the two frame hashes.
    std::vector<uint64_t> RunSessionFrame(uint32_t hashParts)
    {
        return nEntityTest::RunSessionFrame({&fA, &fB}, fWire, fNow, fStep, hashParts);
    }

    // Every ship made while the peers stand gets the alert set; a fighter or shuttle its
    // own reduced set.
    tShipSystemsMakerScope fSets{[](tEntityShip& ship, int32_t kind, tShipServices& services) -> tShipSystems* {
        return kind == tEntityShip::kSystemsShip ? new tAlertShipSystems(&ship, services)
                                                 : CreateShipSystems(&ship, kind, services);
    }};
    nPlatform::tTestFolder fFolder;
    // The player records (outlive the peers).
    tFakePlayerRecord fPlayerA, fPlayerB;
    nNetMsgTest::tPeerWire fWire;
    tPeer fA{1, fWire};
    tPeer fB{2, fWire};
    double fNow = 0.0;
    // The frames each peer ran, as they came off the wire.
    std::vector<nNetMsgTest::tWireFrame> fRanOnA, fRanOnB;

private:
    float fStep;
};

}  // namespace nEntityTest
