// Two peers of one battle fly the same sample ships under the same orders for 1,200
// frames: turns, a waypoint chain, follow and intercept, speed changes, erratic
// manoeuvres and a dust cloud under the first peer's ship, whose damage that peer
// decides. The world-state hashes with motion agree every frame, also with ship
// stacking on at one peer only and when that peer draws its random sequences between
// frames, and a second run gives the same sequence.
#include "Vantor/Base/File/BasicFileCRT.h"
#include "common/ProcessSwitches.h"
#include "entity/core/WorldHash.h"
#include "entity/ship/EntityControlShip.h"
#include "entity/ship/EntityNameManager.h"
#include "entity/ship/EntityShip.h"
#include "entity/ship/ShipFromSpec.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/FlightTestSupport.h"
#include "entity/testing/SampleModels.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/testing/PeerWire.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/set/ShipSystems.h"
#include "weapons/FactoryWeaponMaker.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace nEntityShipPeersTest {

namespace {

using nEntityTest::tPeer;
using nNetMsgTest::tPeerWire;

constexpr uint8_t kCreateShip = 12;
constexpr float kStep = 1.0f / 30.0f;
constexpr int32_t kFrames = 1200;
const char* const kClasses[] = {"CA-V", "FRT-V", "CL-D"};

struct tVariant {
    bool fStackingAtA = false;
    bool fDrawsAtA = false;
};

// One run of the battle; answers the hashes of both peers frame by frame. The ships get
// flight test sets (helm, speed setting), fed alike on both peers.
class tBattle {
public:
    explicit tBattle(const tShipSpecManager& table, const tVariant& variant) : fTable(table), fVariant(variant)
    {
        fA.fManager.SetHost();
        fB.fManager.SetHostPlayer(1);
        for (tPeer* peer : {&fA, &fB})
            Bind(*peer);
    }
    ~tBattle() { nCommon::ProcessSwitches().fShipStacking = false; }

    std::vector<uint64_t> Run()
    {
        std::vector<uint64_t> hashes;
        // A's two ships and B's one, announced by their owners.
        fIds = {fA.fManager.NextFreeID(), fA.fManager.NextFreeID() + 1, fB.fManager.NextFreeID()};
        Announce(fA, fIds[0], kClasses[0], {0, 0, 0});
        Announce(fA, fIds[1], kClasses[1], {-300, 200, 0});
        Announce(fB, fIds[2], kClasses[2], {200, -400, 0});
        Frame(0.0f);
        for (tPeer* peer : {&fA, &fB})
            for (int32_t id : fIds)
                EXPECT_NE(Ship(*peer, id), nullptr);
        EXPECT_TRUE(fA.fManager.SetPlayersShip(fIds[0]));
        EXPECT_TRUE(fB.fManager.SetPlayersShip(fIds[2]));
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            for (tPeer* peer : {&fA, &fB})
                Orders(*peer, frame);
            const std::vector<uint64_t> now = Frame(kStep);
            EXPECT_EQ(now[0], now[1]) << "frame " << frame;
            hashes.push_back(now[0]);
            if (fVariant.fDrawsAtA)
                for (int i = 0; i < 3; ++i) {
                    fA.fSequences.fShared.mGenerate();
                    fA.fSequences.fEntity.mGenerate();
                }
        }
        for (int32_t id : fIds)
            EXPECT_STREQ(Ship(fA, id)->GetUIName(), Ship(fB, id)->GetUIName());
        // They flew: A's first ship went through the cloud and on.
        EXPECT_GT(Ship(fB, fIds[0])->GetMeasuredSpeed(), 50.0f);
        fDamageRan = 0;
        for (const auto& [id, sender] : fB.fRan)
            fDamageRan += id == 14 && sender == 1 ? 1 : 0;
        return hashes;
    }

    int32_t fDamageRan = 0;
    std::vector<int32_t> fIds;

private:
    static tEntityShip* Ship(tPeer& peer, int32_t id) { return tEntityShip::Of(peer.fManager.GetEntity(id)); }

    void Bind(tPeer& peer)
    {
        peer.fSlots.fLoadModel = nEntityTest::LoadSampleModel;
        peer.fSlots.fFrameStep = [this] { return fFrameStep; };
        peer.fSlots.fTurnFraction = [&peer] { return std::fmod(peer.fGameSeconds / 35.0 * 7.0, 1.0); };
        // The mission map: a dust cloud across the first ship's way out.
        peer.fSlots.fMissionRegion = [](const tVector3& at, int32_t& kind, int32_t& density) {
            const bool dust = at.fX > 150.0f && at.fX < 900.0f && std::fabs(at.fY) < 400.0f;
            kind = dust ? 9 : 0;
            density = dust ? 2 : 0;
        };
        EXPECT_TRUE(peer.fHandlers.mRegister<tNetMsg_kCreateShipFromSpec>(
            kCreateShip, [this, &peer](const tNetMsg_Header&, tNetMsg_kCreateShipFromSpec& body) {
                tShipSpecs spec;
                ASSERT_TRUE(fTable.FindSpec(body.fShipName, spec));
                tEntityShip* ship = CreateShipFromSpec(peer.fManager, spec, body.fEntityID, true, nullptr, 0);
                ASSERT_NE(ship, nullptr);
                ship->tEntity::SetPosition(body.fPosition);
                // The test set's helm takes the row's acceleration, as the full set's does.
                if (tHelmOfficerSystem* helm = ship->GetSystems()->GetHelmOfficer())
                    helm->SetAcceleration(spec.fAcceration);
                if (!peer.fManager.AddEntity(ship))
                    delete ship;
            }));
    }

    void Announce(tPeer& peer, int32_t id, const char* className, const tVector3& at)
    {
        tNetMsg_kCreateShipFromSpec body;
        body.fEntityID = id;
        body.fPosition = at;
        std::strncpy(body.fShipName, className, sizeof body.fShipName - 1);
        peer.fNet.QueueMsg(body, kCreateShip, -1, 0.0);
    }

    // The same orders on every peer's copy of the ships, as their messages will give.
    void Orders(tPeer& peer, int32_t frame)
    {
        tEntityShip* a = Ship(peer, fIds[0]);
        tEntityShip* f = Ship(peer, fIds[1]);
        tEntityShip* c = Ship(peer, fIds[2]);
        ASSERT_TRUE(a != nullptr && f != nullptr && c != nullptr);
        const auto erratic = [](tEntityShip* ship, bool on) {
            if (tHelmOfficerSystem* helm = ship->GetSystems()->GetHelmOfficer())
                helm->SetErraticManeuvers(on);
        };
        switch (frame) {
        case 5:
            a->SetSpeed(8.0f);
            a->GetHelm()->OrderMoveTo(500, 0, 0);
            a->GetHelm()->OrderMoveTo(800, 300, 0);
            a->GetHelm()->OrderMoveTo(400, 600, 0);
            f->SetSpeed(6.0f);
            f->GetHelm()->OrderTurn(2000, 0);
            erratic(f, true);
            c->SetSpeed(10.0f);
            c->GetHelm()->OrderFollow(fIds[0]);
            break;
        case 300:
            f->GetHelm()->OrderIntercept(fIds[2]);
            a->SpeedUp();
            a->SpeedUp();
            break;
        case 600:
            c->GetHelm()->OrderTurn(6000, 0);
            c->SlowDown();
            erratic(f, false);
            erratic(c, true);
            break;
        case 900:
            a->GetHelm()->OrderMoveTo(-200, -200, 0);
            c->GetHelm()->OrderFollow(fIds[1]);
            f->SetSpeed(3.0f);
            break;
        default:
            break;
        }
    }

    // The harness's frame, with stacking switched on for A's step alone.
    std::vector<uint64_t> Frame(float dt)
    {
        fFrameStep = dt;
        fNow += static_cast<double>(dt) * 1000.0;
        for (tPeer* peer : {&fA, &fB}) {
            nCommon::ProcessSwitches().fShipStacking = fVariant.fStackingAtA && peer == &fA;
            peer->Step(fNow, dt);
        }
        nCommon::ProcessSwitches().fShipStacking = false;
        while (fWire.HasDue(fNow))
            for (const nNetMsgTest::tWireFrame& due : fWire.TakeDue(fNow)) {
                tNetFrame frame;
                EXPECT_TRUE(due.Read(frame));
                for (tPeer* peer : {&fA, &fB})
                    peer->Run(due.fSender, frame);
            }
        return {WorldStateHash(fA.fManager, kWorldHashState | kWorldHashMotion),
                WorldStateHash(fB.fManager, kWorldHashState | kWorldHashMotion)};
    }

    const tShipSpecManager& fTable;
    tVariant fVariant;
    tPeerWire fWire;
    tPeer fA{1, fWire};
    tPeer fB{2, fWire};
    float fFrameStep = 0.0f;
    double fNow = 0.0;
};

struct ShipPeers : ::testing::Test {
    ShipPeers()
    {
        AnchorFactoryWeaponMaker();
        SetCRTFileRootForTesting(fFolder.Path());
        EntityNameManager().mClear();
        fTable.SetProgramFolder(QV_SAMPLE_DATA_DIR);
        EXPECT_TRUE(fTable.Load("assets/specs", "shiplist.txt"));
    }
    ~ShipPeers() override { EntityNameManager().mClear(); }

    nPlatform::tTestFolder fFolder;
    tShipSpecManager fTable;
    nShipTest::tFlightMaker fMaker;
};

TEST_F(ShipPeers, KeepEqualMotionHashesEveryFrameUnderTheSameOrders)
{
    std::vector<uint64_t> plain;
    {
        tBattle battle(fTable, {});
        plain = battle.Run();
        // The dust cloud's damage, decided at A, ran everywhere.
        EXPECT_GT(battle.fDamageRan, 0);
    }
    ASSERT_EQ(plain.size(), static_cast<size_t>(kFrames));
    // The ships moved: the hash is not the same all along.
    EXPECT_NE(plain.front(), plain.back());
    {
        tBattle again(fTable, {});
        EXPECT_EQ(again.Run(), plain);
    }
    {
        tBattle stacked(fTable, {true, true});
        EXPECT_EQ(stacked.Run(), plain);
    }
}

}  // namespace

}  // namespace nEntityShipPeersTest
