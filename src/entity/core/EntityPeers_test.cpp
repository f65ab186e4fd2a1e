// Entity managers as peers of one battle on a peer wire: each creates entities from its
// own id block and announces them in framed battle messages; every frame runs on every
// peer after the sender check, and the peers keep the same entities under the same ids
// and equal world-state hashes.
#include "entity/core/EntityMgr.h"
#include "entity/props/Asteroid.h"
#include "entity/testing/EntityFakes.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgHandlers.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/testing/PeerWire.h"
#include "platform/CrtRand.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace nEntityPeersTest {

namespace {

using nEntityTest::RunHarnessFrame;
using nEntityTest::tPeer;
using nEntityTest::tProbeBody;
using nEntityTest::tProbeEntity;
using nNetMsgTest::tPeerWire;

constexpr uint8_t kCreatePhysicalEntity = 9;
constexpr uint8_t kCreateShip = 12;
constexpr float kStep = 1.0f / 30.0f;

std::map<int32_t, tVector3> World(const tEntityMgr& manager)
{
    std::map<int32_t, tVector3> world;
    for (const tEntity* entity = manager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
        world[entity->fID] = entity->GetPosition();
    return world;
}

// Announces a ship-like entity of the sender's block (id 12: the body's id, position and
// direction as its velocity).
void AnnounceBody(tPeer& peer, int32_t id, const tVector3& at, const tVector3& velocity = {0, 0, 0})
{
    tNetMsg_kCreateShipFromSpec body;
    body.fEntityID = id;
    body.fPosition = at;
    body.fFacingPoint = velocity;
    peer.fNet.QueueMsg(body, kCreateShip, -1, 0.0);
}

// Runs frames until the wire holds nothing due.
void Deliver(std::vector<tPeer*> peers, tPeerWire& wire, double& now)
{
    RunHarnessFrame(std::move(peers), wire, now, 0.0f, kWorldHashState);
}

TEST(EntityPeers, FramedMessagesGiveBothPeersTheSameEntitiesAndIds)
{
    tPeerWire wire;
    tPeer host(1, wire), guest(2, wire);
    host.fManager.SetHost();
    guest.fManager.SetHostPlayer(1);
    for (tPeer* peer : {&host, &guest})
        EXPECT_TRUE(peer->fHandlers.mRegister<tNetMsg_kCreateShipFromSpec>(
            kCreateShip, [peer](const tNetMsg_Header&, tNetMsg_kCreateShipFromSpec& body) {
                auto* entity = new tProbeEntity(body.fEntityID);
                entity->SetPosition(body.fPosition);
                if (!peer->fManager.AddEntity(entity))
                    delete entity;
            }));
    double now = 0.0;
    std::vector<int32_t> ids;
    const auto create = [&ids](tPeer& peer, const tVector3& at) {
        ids.push_back(peer.fManager.NextFreeID());
        AnnounceBody(peer, ids.back(), at);
    };
    create(host, {1, 2, 3});
    create(guest, {-100, 50, 0});
    Deliver({&host, &guest}, wire, now);
    create(host, {400, 0, 0});
    create(guest, {0, 900, 0});
    Deliver({&host, &guest}, wire, now);
    EXPECT_EQ(ids, (std::vector<int32_t>{1024, 3584, 1025, 3585}));

    const std::map<int32_t, tVector3> seen = World(host.fManager);
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen, World(guest.fManager));
    EXPECT_EQ(seen.at(3585), tVector3(0, 900, 0));
    EXPECT_EQ(host.fManager.OwnerOfId(3585), 2);
    EXPECT_EQ(guest.fManager.OwnerOfId(1025), 1);
    EXPECT_TRUE(guest.fManager.IsControlledLocally(3585));
    EXPECT_FALSE(guest.fManager.IsControlledLocally(1025));

    // A message addressed to an entity reaches it on both peers.
    host.fManager.GetEntity(1024)->SendScriptNotifyMask(0x30);
    Deliver({&host, &guest}, wire, now);
    EXPECT_EQ(host.fManager.GetEntity(1024)->GetScriptNotify(), 0x30u);
    EXPECT_EQ(guest.fManager.GetEntity(1024)->GetScriptNotify(), 0x30u);

    // The same id once more: the taken slots refuse it on both peers alike.
    AnnounceBody(host, 1024, {0, 0, 0});
    Deliver({&host, &guest}, wire, now);
    EXPECT_EQ(host.fTrace.size(), 1u);
    EXPECT_EQ(guest.fTrace.size(), 1u);
    // An id of another machine's block is dropped by both, before it reaches the slots.
    AnnounceBody(guest, 1030, {0, 0, 0});
    Deliver({&host, &guest}, wire, now);
    EXPECT_EQ(World(host.fManager), World(guest.fManager));
    EXPECT_EQ(host.fManager.GetEntity(1030), nullptr);
    EXPECT_EQ(host.fDropped, (std::vector<std::pair<int32_t, int32_t>>{{kCreateShip, 2}}));
    EXPECT_EQ(guest.fDropped, host.fDropped);
}

// The asteroid field: host A places asteroids (ids below 1024) with id 9; guest B's body
// of 100 points flies into the first one.
struct tField {
    static constexpr int32_t kBodyId = 3584;

    explicit tField(uint32_t seed) : fA(1, fWire), fB(2, fWire)
    {
        fA.fManager.SetHost();
        fB.fManager.SetHostPlayer(1);
        for (tPeer* peer : {&fA, &fB}) {
            peer->fSequences.fShared.mSetSeed(seed);
            peer->fTeams.GetTeam(0);
            peer->fTeams.GetTeam(1);
            peer->fTeams.SetRelation(0, 1, 5);
            EXPECT_TRUE(peer->fHandlers.mRegister<kNetMsg_CreatePhysicalEntity>(
                kCreatePhysicalEntity, [peer](const tNetMsg_Header&, kNetMsg_CreatePhysicalEntity& body) {
                    auto* asteroid = new tEntityAsteroid(peer->fManager);
                    asteroid->SetSize(body.fWord1);
                    asteroid->fID = body.fWord2;
                    asteroid->SetPosition(body.fPosition);
                    if (!peer->fManager.AddEntity(asteroid))
                        delete asteroid;
                }));
            EXPECT_TRUE(peer->fHandlers.mRegister<tNetMsg_kCreateShipFromSpec>(
                kCreateShip, [peer](const tNetMsg_Header&, tNetMsg_kCreateShipFromSpec& body) {
                    auto* entity = new tProbeBody(body.fEntityID);
                    entity->SetPosition(body.fPosition);
                    entity->SetVelocity(body.fFacingPoint);
                    entity->SetRadius(5.0f);
                    entity->SetHealth(100 * tPhysicalEntity::kHealthUnits);
                    entity->fTeam = 1;
                    entity->fOnUpdate = [](tProbeBody& self, float dt) {
                        if (!self.fIsAlive)
                            return;
                        const tVector3 at = self.GetPosition() + self.GetVelocity() * dt;
                        self.MoveTo(at);
                        self.Manager().Grid().Move(&self);
                        // The controlling machine decides the body's collisions.
                        if (self.Manager().IsControlledLocally(self.fID))
                            self.Manager().CheckCollision(self.fID);
                    };
                    if (!peer->fManager.AddEntity(entity))
                        delete entity;
                }));
        }
        const tVector3 places[] = {{0, 0, 0}, {400, 300, 0}, {-500, 250, 0}, {200, -600, 0}};
        int32_t size = 0;
        for (const tVector3& at : places) {
            kNetMsg_CreatePhysicalEntity asteroid;
            asteroid.fWord1 = size++ % tEntityAsteroid::kSizes;
            asteroid.fWord2 = fA.fManager.NextFreeHostID();
            asteroid.fPosition = at;
            fA.fNet.QueueMsg(asteroid, kCreatePhysicalEntity, -1, 0.0);
        }
        AnnounceBody(fB, fB.fManager.NextFreeID(), {-200, 0, 0}, {100, 0, 0});
    }

    // Between frames one peer draws its own sequences and the thread's generator.
    void Disturb(tPeer& peer, int32_t frame)
    {
        for (int32_t i = 0; i <= frame % 3; ++i) {
            peer.fSequences.fShared.mDraw();
            peer.fSequences.fEntity.mDraw();
            nPlatform::CrtRand();
        }
    }

    // 600 frames, A disturbed when asked; the hashes of every frame.
    std::vector<uint64_t> Run(bool disturb)
    {
        std::vector<uint64_t> hashes;
        for (int32_t frame = 0; frame < 600; ++frame) {
            if (disturb)
                Disturb(fA, frame);
            if (frame == 10) {
                // A forges damage for B's body with no source: both drop it.
                tNetMsg_kDamage forged;
                forged.fAmount = 100;
                forged.fSourceID = -1;
                fA.fNet.QueueMsg(forged, tNetMsgId::kDamage, kBodyId, 0.0);
            }
            const std::vector<uint64_t> frameHashes = RunHarnessFrame({&fA, &fB}, fWire, fNow, kStep, kWorldHashMotion);
            EXPECT_EQ(frameHashes[0], frameHashes[1]) << "frame " << frame;
            hashes.push_back(frameHashes[0]);
            const tEntity* bodyA = fA.fManager.GetEntity(kBodyId);
            const tEntity* bodyB = fB.fManager.GetEntity(kBodyId);
            EXPECT_EQ(bodyA != nullptr && bodyA->fIsAlive, bodyB != nullptr && bodyB->fIsAlive) << "frame " << frame;
            if (fDeathFrame < 0 && bodyA != nullptr && !bodyA->fIsAlive)
                fDeathFrame = frame;
        }
        return hashes;
    }

    tPeerWire fWire;
    tPeer fA, fB;
    double fNow = 0.0;
    int32_t fDeathFrame = -1;
};

TEST(EntityPeers, TwoPeersKeepEqualHashesThroughAnAsteroidHitAndDropAForgedFrame)
{
    tField field(1234);
    const std::vector<uint64_t> hashes = field.Run(true);
    // Both peers built the four asteroids alike under the host's ids.
    for (int32_t id = 0; id < 4; ++id) {
        auto* a = static_cast<tEntityAsteroid*>(field.fA.fManager.GetEntity(id));
        auto* b = static_cast<tEntityAsteroid*>(field.fB.fManager.GetEntity(id));
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a->GetSpinX(), b->GetSpinX());
        EXPECT_EQ(a->GetRotZ(), b->GetRotZ());
    }
    // The body hit the first asteroid, died on both peers in one frame and is gone.
    EXPECT_GT(field.fDeathFrame, 10);
    EXPECT_EQ(field.fA.fManager.GetEntity(tField::kBodyId), nullptr);
    EXPECT_EQ(field.fB.fManager.GetEntity(tField::kBodyId), nullptr);
    // B decided the damage and sent the kill; both ran both, A's forgery neither.
    const std::vector<std::pair<int32_t, int32_t>> ran = {{14, 2}, {20, 2}};
    for (tPeer* peer : {&field.fA, &field.fB}) {
        int32_t damage = 0, kill = 0;
        for (const auto& entry : peer->fRan) {
            damage += entry == ran[0] ? 1 : 0;
            kill += entry == ran[1] ? 1 : 0;
        }
        EXPECT_EQ(damage, 1);
        EXPECT_EQ(kill, 1);
        EXPECT_EQ(peer->fDropped, (std::vector<std::pair<int32_t, int32_t>>{{14, 1}}));
    }
    EXPECT_EQ(field.fB.fSound.fPlayed, (std::vector<std::pair<int32_t, int32_t>>{{205, tField::kBodyId}}));
    EXPECT_TRUE(field.fA.fSound.fPlayed.empty());
    // The hashes follow the world: they change while things move.
    EXPECT_NE(hashes.front(), hashes.back());
}

TEST(EntityPeers, TwoRunsWithOneSeedGiveOneSequence)
{
    tField first(99), second(99), other(100);
    const std::vector<uint64_t> hashes = first.Run(true);
    EXPECT_EQ(second.Run(false), hashes);
    EXPECT_NE(other.Run(false), hashes);
}

}  // namespace

}  // namespace nEntityPeersTest
