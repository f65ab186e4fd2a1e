// A map of every prop on two harness peers, made on both by the harness' handler of the
// entity-creation message (id 9): bodies fly past the star, one is pulled into the
// hypermass and crushed. Peer A makes effects and loads models, B neither; the worlds
// stay equal frame by frame.
#include "entity/testing/EntityFakes.h"
#include "entity/testing/PropsMapSupport.h"
#include "fx/present/testing/FxRecorder.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/testing/PeerWire.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

using nEntityTest::RunHarnessFrame;
using nEntityTest::tPeer;
using nEntityTest::tProbeBody;

constexpr uint8_t kCreateShip = 12;
constexpr float kStep = 1.0f / 30.0f;
constexpr int32_t kFrames = 1500;

struct tPropsMap {
    static constexpr int32_t kPulledBody = 3584;

    tPropsMap() : fA(1, fWire), fB(2, fWire)
    {
        fA.fManager.SetHost();
        fB.fManager.SetHostPlayer(1);
        fA.fManager.Services().fEffects = &fEffects;
        fB.fManager.Services().fEffects = &fNoEffects;
        fB.fSlots.fLoadModel = [](const char*) -> t3DVisual* { return nullptr; };
        for (tPeer* peer : {&fA, &fB}) {
            peer->fSequences.fShared.mSetSeed(4321);
            peer->fSequences.fEntity.mSetSeed(4321);
            peer->fSlots.fFrameStep = [] { return kStep; };
            // Each machine's own generator: the dust scatters differently on each.
            peer->fSlots.fLocalUnitFloat = [state = static_cast<uint32_t>(peer == &fA ? 1 : 2)]() mutable {
                state = state * 1103515245u + 12345u;
                return static_cast<float>(state >> 8 & 0xFFFF) / 65535.0f;
            };
            EXPECT_TRUE(nEntityTest::RunCreateProps(*peer));
            EXPECT_TRUE(peer->fHandlers.mRegister<tNetMsg_kCreateShipFromSpec>(
                kCreateShip, [peer](const tNetMsg_Header&, tNetMsg_kCreateShipFromSpec& body) {
                    auto* entity = new tProbeBody(body.fEntityID, true);
                    entity->SetPosition(body.fPosition);
                    entity->SetVelocity(body.fFacingPoint);
                    entity->SetRadius(5.0f);
                    entity->AddProperty(kPropertyCollides);
                    entity->SetHealth(10000 * tPhysicalEntity::kHealthUnits);
                    entity->fOnUpdate = [](tProbeBody& self, float dt) {
                        if (!self.fIsAlive)
                            return;
                        // The pull of the last step joins this move, then is spent.
                        tVector3 pulled;
                        self.GetReferencePoint(pulled);
                        self.SetReferencePoint(0, 0, 0);
                        self.MoveTo(self.GetPosition() + self.GetVelocity() * dt + pulled);
                        self.Manager().Grid().Move(&self);
                        if (self.Manager().IsControlledLocally(self.fID))
                            self.Manager().CheckCollision(self.fID);
                    };
                    if (!peer->fManager.AddEntity(entity))
                        delete entity;
                }));
        }
        nEntityTest::QueueProps(fA, nEntityTest::EveryProp());
        // B's body drifts toward the hypermass; A's flies past the star, within its reach,
        // and B's second one into the star.
        Announce(fB, {2150, 0, 0}, {-20, 0, 0});
        Announce(fA, {-800, 300, 0}, {30, 0, 0});
        Announce(fB, {-300, -40, 0}, {40, 0, 0});
    }

    static void Announce(tPeer& peer, const tVector3& at, const tVector3& velocity)
    {
        tNetMsg_kCreateShipFromSpec body;
        body.fEntityID = peer.fManager.NextFreeID();
        body.fPosition = at;
        body.fFacingPoint = velocity;
        peer.fNet.QueueMsg(body, kCreateShip, -1, 0.0);
    }

    std::vector<uint64_t> Run()
    {
        std::vector<uint64_t> hashes;
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            // The player's ship is each machine's own: A flies its body, B its first.
            if (frame == 1) {
                EXPECT_TRUE(fA.fManager.SetPlayersShip(1024));
                EXPECT_TRUE(fB.fManager.SetPlayersShip(kPulledBody));
            }
            const std::vector<uint64_t> frameHashes = RunHarnessFrame({&fA, &fB}, fWire, fNow, kStep, kWorldHashMotion);
            EXPECT_EQ(frameHashes[0], frameHashes[1]) << "frame " << frame;
            hashes.push_back(frameHashes[0]);
        }
        return hashes;
    }

    // Declared first: the effects outlive the props that finish them.
    nFxTest::tFxRecorder fEffects;
    tFxCreators fNoEffects;
    nNetMsgTest::tPeerWire fWire;
    tPeer fA, fB;
    double fNow = 0.0;
};

TEST(PropsPeers, EffectsAtOnePeerOnlyKeepTheWorldsEqual)
{
    tPropsMap map;
    const std::vector<uint64_t> hashes = map.Run();
    // Every prop on both, the dust only drawing; the effects on A alone.
    for (tPeer* peer : {&map.fA, &map.fB}) {
        for (int32_t id = 0; id < 10; ++id)
            EXPECT_NE(peer->fManager.GetEntity(id), nullptr) << id;
        EXPECT_EQ(peer->fManager.GetHazardCount(), 8);
    }
    EXPECT_EQ(map.fEffects.fMade.size(), 5u);  // hypermass, fissure, Ethranian, pulsar, wreck
    // The body pulled into the hypermass was crushed; the one through the star burnt up.
    EXPECT_EQ(map.fA.fManager.GetEntity(tPropsMap::kPulledBody), nullptr);
    EXPECT_EQ(map.fB.fManager.GetEntity(tPropsMap::kPulledBody), nullptr);
    EXPECT_EQ(map.fA.fManager.GetEntity(3585), nullptr);
    // A's body past the star took heat damage and lives.
    const auto* burnt = tPhysicalEntity::Of(map.fA.fManager.GetEntity(1024));
    ASSERT_NE(burnt, nullptr);
    EXPECT_LT(burnt->GetHealth(), burnt->GetMaxHealth());
    EXPECT_EQ(burnt->GetHealth(), tPhysicalEntity::Of(map.fB.fManager.GetEntity(1024))->GetHealth());
    // Damage only from the struck body's controller, run on both.
    for (tPeer* peer : {&map.fA, &map.fB}) {
        int32_t damages = 0;
        for (std::size_t i = 0; i < peer->fRan.size(); ++i) {
            if (peer->fRan[i].first != tNetMsgId::kDamage)
                continue;
            ++damages;
            EXPECT_EQ(peer->fRan[i].second, peer->fManager.OwnerOfId(peer->fRanTargets[i]));
        }
        EXPECT_GT(damages, 3);
        EXPECT_TRUE(peer->fDropped.empty());
    }
    // The shared and set-up sequences end alike (the damage keys are the deciding
    // machine's own draws of the entity sequence, which its messages carry).
    EXPECT_EQ(map.fA.fSequences.fShared.fDrawCount, map.fB.fSequences.fShared.fDrawCount);
    EXPECT_EQ(map.fA.fSequences.fSetup.fDrawCount, map.fB.fSequences.fSetup.fDrawCount);
    EXPECT_EQ(map.fA.fSequences.fSetupState.fValue, map.fB.fSequences.fSetupState.fValue);
    EXPECT_NE(hashes.front(), hashes.back());

    // A second run in the process gives the same frames.
    tPropsMap again;
    EXPECT_EQ(again.Run(), hashes);
}

}  // namespace
