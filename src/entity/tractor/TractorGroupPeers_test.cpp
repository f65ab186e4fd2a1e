// Two peers of a battle on a peer wire: ship A (driven by peer 1) tows ship B (driven by
// peer 2) and a body, B breaks free, and a forged engage from peer 2 is dropped. Both
// peers hold the same links, groups and holders, and their frame hashes agree.
#include "entity/core/PhysicalEntity.h"
#include "entity/core/WorldHash.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/FlightTestSupport.h"
#include "entity/testing/TractorPeersSupport.h"
#include "entity/tractor/TractorGroupMgr.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/testing/PeerWire.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace nTractorGroupPeersTest {

namespace {

using nEntityTest::tPeer;

constexpr int32_t kShipA = 1030;  // peer 1's block
constexpr int32_t kShipB = 3600;  // peer 2's block
constexpr int32_t kBody = 1040;
constexpr uint8_t kTractorChange = 16;
constexpr float kStep = 1.0f / 30.0f;

class tBody : public tPhysicalEntity {
public:
    int32_t GetClassType() const override { return 3; }
};

class TractorPeers : public testing::Test {
protected:
    TractorPeers()
    {
        fA.fManager.SetHost();
        fB.fManager.SetHostPlayer(1);
        fGroupsA.Bind();
        fGroupsB.Bind();
        for (tPeer* peer : {&fA, &fB}) {
            AddShip(*peer, kShipA, {0, 0, 0});
            AddShip(*peer, kShipB, {30, 0, 0});
            auto* body = new tBody;
            body->fID = kBody;
            body->tEntity::SetPosition({0, 30, 0});
            EXPECT_TRUE(peer->fManager.AddEntity(body));
            tEntityShip* a = Ship(*peer, kShipA);
            a->SetCurrentThrust(30.0f);
            a->SetDesiredThrust(30.0f);
        }
    }
    ~TractorPeers() override
    {
        fGroupsA.Unbind();
        fGroupsB.Unbind();
    }

    static void AddShip(tPeer& peer, int32_t id, const tVector3& at)
    {
        auto* ship = new tEntityShip(peer.fManager);
        ship->fID = id;
        ship->SetSizeClass(4);
        ship->SetTurnMode(0);
        ship->LoadModel("");
        ship->SetRadius(10.0f);
        ship->tEntity::SetPosition(at);
        EXPECT_TRUE(peer.fManager.AddEntity(ship));
    }
    static tEntityShip* Ship(tPeer& peer, int32_t id) { return tEntityShip::Of(peer.fManager.GetEntity(id)); }
    static tPhysicalEntity* Get(tPeer& peer, int32_t id) { return tPhysicalEntity::Of(peer.fManager.GetEntity(id)); }

    // A tractor change queued by a peer's machine to the holder.
    static void Queue(tPeer& from, int32_t holder, int32_t other, uint8_t engage, uint8_t level)
    {
        tNetMsg_kTractorChangeMessage change;
        change.fTargetID = other;
        change.fEngage = engage;
        change.fMode = level;
        from.fNet.QueueMsg(change, kTractorChange, holder, 0.0);
    }
    // Frames until count have run with equal hashes on both peers.
    void Run(int32_t count)
    {
        for (int32_t frame = 0; frame < count; ++frame) {
            const std::vector<uint64_t> hashes =
                nEntityTest::RunHarnessFrame({&fA, &fB}, fWire, fNow, kStep, kWorldHashState | kWorldHashMotion);
            ASSERT_EQ(hashes[0], hashes[1]) << "frame " << fFrames;
            ++fFrames;
        }
    }
    static std::vector<int32_t> Members(const tTractorGroupMgr& groups, int32_t index)
    {
        const std::vector<std::vector<int32_t>> all = nEntityTest::GroupsOf(groups);
        return index >= 0 && index < static_cast<int32_t>(all.size()) ? all[static_cast<size_t>(index)]
                                                                      : std::vector<int32_t>{};
    }
    void ExpectSameGroups()
    {
        EXPECT_EQ(nEntityTest::GroupsOf(fGroupsA), nEntityTest::GroupsOf(fGroupsB));
        EXPECT_EQ(nEntityTest::LinksOf(fA.fManager, {kShipA, kShipB, kBody}),
                  nEntityTest::LinksOf(fB.fManager, {kShipA, kShipB, kBody}));
    }

    nShipTest::tFlightMaker fMaker;
    nNetMsgTest::tPeerWire fWire;
    tPeer fA{1, fWire};
    tPeer fB{2, fWire};
    tTractorGroupMgr fGroupsA{fA.fManager};
    tTractorGroupMgr fGroupsB{fB.fManager};
    double fNow = 0.0;
    int32_t fFrames = 0;
};

}  // namespace

TEST_F(TractorPeers, TowingAndBreakingFreeKeepBothPeersAlike)
{
    Queue(fA, kShipA, kShipB, 1, 2);
    Queue(fA, kShipA, kBody, 1, 0);
    Run(200);
    ExpectSameGroups();
    EXPECT_EQ(Members(fGroupsA, 0), (std::vector<int32_t>{kShipA, kShipB, kBody}));
    EXPECT_EQ(Get(fB, kShipB)->GetTractoredByID(), kShipA);
    // B moves with A's group.
    EXPECT_GT(Ship(fB, kShipB)->GetPosition().fX, 30.0f);

    // Peer 2 may not engage with A's beam; it may release B from it.
    Queue(fB, kShipA, kShipB, 1, 5);
    Run(10);
    for (tPeer* peer : {&fA, &fB})
        EXPECT_EQ(peer->fDropped, (std::vector<std::pair<int32_t, int32_t>>{{kTractorChange, 2}}));
    Queue(fB, kShipA, kShipB, 0, 0);
    Run(390);
    ExpectSameGroups();
    EXPECT_EQ(Get(fA, kShipB)->GetTractorClump(), -1);
    EXPECT_EQ(Get(fA, kShipB)->GetTractoredByID(), -1);
    EXPECT_EQ(Members(fGroupsA, 0), (std::vector<int32_t>{kShipA, kBody}));
    EXPECT_EQ(fFrames, 600);
}

}  // namespace nTractorGroupPeersTest
