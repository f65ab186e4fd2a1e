// Two peers of one battle in the game's session frame (what a step sends runs on every
// machine in the next frame): a mine that A's ship laid, which only A's machine watches,
// goes off as B's ship speeds past it, a decision the other machine cannot make. The
// mine ends where its kill runs, on both machines in the same frame, with its damage:
// the frame hashes agree in every frame, the mine stands on both peers in the same frames
// and at the end is gone from both, and B's ship took the blast on both.
#include "entity/core/WorldHash.h"
#include "entity/fired/Mine.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/SeekerTestSupport.h"
#include "entity/testing/ShipPeersTestSupport.h"
#include "entity/testing/ShipTestSupport.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/testing/PeerWire.h"
#include "platform/testing/FolderTestSupport.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace nMineEndPeersTest {

namespace {

using nEntityTest::tPeer;

constexpr float kStep = 1.0f / 30.0f;
constexpr uint32_t kSeed = 29;
constexpr uint32_t kHashParts = kWorldHashState | kWorldHashMotion;
// A's ship lays the mine from A's block; B's ship stands by it.
constexpr int32_t kLayer = 1100;
constexpr int32_t kMine = 1150;
constexpr int32_t kPasser = 3600;
// B's ship speeds up once the mine has armed.
constexpr int32_t kSpeedFrame = 10;
constexpr int32_t kFrames = 30;

class MineEndPeers : public ::testing::Test {
protected:
    MineEndPeers()
    {
        nEntityTest::tShipPeers::SetUp(fA, fB, fFolder.Path(), kSeed, kStep);
        for (tPeer* peer : {&fA, &fB}) {
            nSeekerTest::AddPeerShip(*peer, kLayer, {-100, 0, 0});
            nSeekerTest::AddPeerShip(*peer, kPasser, {5, 0, 0})->AddProperty(kPropertyTargetable);
            // Every machine lays the mine as the lay message makes it.
            tEntity_Mine* mine = AllocateMine(peer->fManager);
            mine->fID = kMine;
            mine->SetParentID(kLayer);
            mine->SetType(0);
            mine->Setup();
            mine->SetPosition({0, 0, 0});
            EXPECT_TRUE(peer->fManager.AddEntity(mine));
        }
    }

    static bool Stands(tPeer& peer)
    {
        const tEntity* mine = peer.fManager.GetEntity(kMine);
        return mine != nullptr && mine->fIsAlive;
    }

    nShipTest::tRecordingMaker fMaker;
    nPlatform::tTestFolder fFolder;
    nNetMsgTest::tPeerWire fWire;
    tPeer fA{1, fWire};
    tPeer fB{2, fWire};
    double fNowMs = 0.0;
};

TEST_F(MineEndPeers, TheMineItsControllerSetsOffEndsOnBothMachinesInTheSameFrame)
{
    int32_t standing = 0;
    for (int32_t frame = 0; frame < kFrames; ++frame) {
        if (frame == kSpeedFrame)
            for (tPeer* peer : {&fA, &fB})
                static_cast<nSeekerTest::tSetShip*>(peer->fManager.GetEntity(kPasser))->fSpeed = 50.0f;
        const std::vector<uint64_t> hashes = nEntityTest::RunSessionFrame({&fA, &fB}, fWire, fNowMs, kStep, kHashParts);
        EXPECT_EQ(hashes[0], hashes[1]) << "frame " << frame;
        EXPECT_EQ(Stands(fA), Stands(fB)) << "frame " << frame;
        standing += Stands(fA) ? 1 : 0;
    }
    // It stood until B's ship sped up, then went off.
    EXPECT_GE(standing, kSpeedFrame);
    for (tPeer* peer : {&fA, &fB}) {
        EXPECT_FALSE(Stands(*peer));
        EXPECT_TRUE(peer->fDropped.empty());
        int32_t blasts = 0;
        for (const auto& [id, sender] : peer->fRan)
            blasts += id == tNetMsgId::kDamage && sender == 1 ? 1 : 0;
        EXPECT_EQ(blasts, 1) << peer->fManager.LocalPlayer();
    }
}

}  // namespace

}  // namespace nMineEndPeersTest
