// Two peers of one battle see bodies run into the host's asteroid: one driven by A, one
// by B. Each machine that sees a collision plays its sound, and only the machine that
// drives the body deals the rock's points: every hit comes once, none is refused, and
// both peers keep equal hashes and healths.
#include "entity/core/WorldHash.h"
#include "entity/props/Asteroid.h"
#include "entity/testing/EntityFakes.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/testing/PeerWire.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace nAsteroidPeersTest {

namespace {

using nEntityTest::RunHarnessFrame;
using nEntityTest::tPeer;
using nEntityTest::tProbeBody;

constexpr float kStep = 1.0f / 30.0f;
constexpr uint32_t kSeed = 9;
// The host's asteroid, a body from A's block and one from B's.
constexpr int32_t kAsteroid = 5;
constexpr int32_t kBodyOfA = 1024;
constexpr int32_t kBodyOfB = 3584;
constexpr int32_t kHealth = 1000;
constexpr int32_t kCollisionFrame = 2;
constexpr int32_t kFrames = 6;

int32_t HealthOn(tPeer& peer, int32_t id)
{
    const tPhysicalEntity* body = tPhysicalEntity::Of(peer.fManager.GetEntity(id));
    return body != nullptr ? body->GetHealth() / tPhysicalEntity::kHealthUnits : -1;
}

TEST(AsteroidPeers, EachBodysDriverAloneDealsTheRocksPoints)
{
    nNetMsgTest::tPeerWire wire;
    tPeer a(1, wire);
    tPeer b(2, wire);
    a.fManager.SetHost();
    b.fManager.SetHostPlayer(1);
    std::vector<tEntityAsteroid*> asteroids;
    for (tPeer* peer : {&a, &b}) {
        peer->fSlots.fFrameStep = [] { return kStep; };
        peer->fSequences.fShared.mSetSeed(kSeed);
        peer->fSequences.fEntity.mSetSeed(kSeed);
        auto* asteroid = new tEntityAsteroid(peer->fManager);
        asteroid->fID = kAsteroid;
        ASSERT_TRUE(peer->fManager.AddEntity(asteroid));
        asteroid->SetPositionXYZ(100, 0, 0);
        asteroids.push_back(asteroid);
        for (int32_t id : {kBodyOfA, kBodyOfB}) {
            auto* body = new tProbeBody(id);
            body->SetHealth(kHealth * tPhysicalEntity::kHealthUnits);
            ASSERT_TRUE(peer->fManager.AddEntity(body));
        }
    }
    double now = 0.0;
    for (int32_t frame = 0; frame < kFrames; ++frame) {
        // Both machines see both collisions in the same step.
        if (frame == kCollisionFrame)
            for (tEntityAsteroid* asteroid : asteroids)
                for (int32_t id : {kBodyOfA, kBodyOfB})
                    asteroid->OnCollision(id);
        const std::vector<uint64_t> hashes = RunHarnessFrame({&a, &b}, wire, now, kStep, kWorldHashState);
        EXPECT_EQ(hashes[0], hashes[1]) << "frame " << frame;
    }
    for (tPeer* peer : {&a, &b}) {
        EXPECT_TRUE(peer->fDropped.empty());
        for (int32_t id : {kBodyOfA, kBodyOfB})
            EXPECT_EQ(HealthOn(*peer, id), kHealth - tEntityAsteroid::kCollisionPoints) << id;
        // The sound of each collision it saw.
        EXPECT_EQ(peer->fSound.fPlayed,
                  (std::vector<std::pair<int32_t, int32_t>>{{tEntityAsteroid::kCollisionSound, kBodyOfA},
                                                            {tEntityAsteroid::kCollisionSound, kBodyOfB}}));
    }
}

}  // namespace

}  // namespace nAsteroidPeersTest
