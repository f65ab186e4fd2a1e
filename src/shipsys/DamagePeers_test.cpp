// Two machines of a battle: B's ship hits A's with damage messages, and both machines
// allocate every hit alike from its key.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Vantor/Base/File/BasicFileCRT.h"
#include "network/msg/NetMsgEntity.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/testing/SetPeers.h"
#include "shipsys/testing/ShipRows.h"

namespace {

using nShipSysTest::kShipA;
using nShipSysTest::kShipB;
using nShipSysTest::kFrameMs;
using nShipSysTest::kStep;
using nShipSysTest::tPeerShipRow;
using nShipSysTest::tSetPeer;
using nShipSysTest::tSetPeers;

// One hit in every twelve frames makes 20 hits, on frames 5, 17 and so on up to 233.
constexpr int32_t kFrames = 240;

// One entry per table slot, then the internal total, so two copies of a ship compare in a single
// vector equality.
std::vector<int32_t> Healths(tShipSystemsExt& set)
{
    std::vector<int32_t> healths;
    for (int32_t index = 0; index < tShipSystems::kSystemTableSize; ++index) {
        const tIndividualShipSystem* system = set.GetSystem(index);
        // An empty slot still takes an entry, which keeps later indices aligned between the two
        // machines.
        healths.push_back(system != nullptr ? system->GetHealth() : -1);
    }
    healths.push_back(set.GetTotalInternalHealth());
    return healths;
}

// The cruiser without damage control: no machine repairs, so both copies of a ship keep
// the same health between hits.
tShipSpecs CruiserWithoutRepairs()
{
    tShipSpecs spec = nShipRows::Cruiser();
    spec.fDamageControl = 0;
    spec.fRepair = 0;
    return spec;
}

class DamagePeers : public testing::Test {
protected:
    void SetUp() override { SetCRTFileRootForTesting(fFolder.Path()); }

    // Plays the whole exchange on freshly built peers and returns the first machine's hash of each
    // frame, so that two calls can be compared.
    std::vector<uint32_t> Run()
    {
        tSetPeers peers({1, 2},
                        {tPeerShipRow{kShipA, 1, CruiserWithoutRepairs()}, tPeerShipRow{kShipB, 2, CruiserWithoutRepairs()}},
                        11);
        tSetPeer& a = peers.Peer(0);
        tSetPeer& b = peers.Peer(1);
        const int32_t before = a.Set(kShipA)->GetTotalInternalHealth();
        std::vector<uint32_t> hashes;
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            // Frame 5 passes 9 and 9 to FrameHit, frame 17 passes 21 and 0.
            if (frame % 12 == 5) {
                // B decides a hit on A's ship; both halves of the key vary.
                const tNetMsg_kDamage hit = nShipSysTest::FrameHit(frame, 4 + frame % 23, frame % 5 == 0 ? 9 : 0, kShipB);
                // Queued on B before the frame runs, although the target is A's ship.
                b.fNet.QueueMsg(hit, 14, kShipA, 0.0);
            }
            const std::vector<uint32_t> frameHashes = peers.RunFrame(kFrameMs, kStep);
            // Compared inside the loop, so a divergence is reported at the frame where it first
            // shows.
            EXPECT_EQ(frameHashes[0], frameHashes[1]) << "frame " << frame;
            EXPECT_EQ(Healths(*a.Set(kShipA)), Healths(*b.Set(kShipA))) << "frame " << frame;
            hashes.push_back(frameHashes[0]);
        }
        // Without this check the equalities above would also hold if no hit did any damage.
        EXPECT_LT(a.Set(kShipA)->GetTotalInternalHealth(), before);
        EXPECT_EQ(a.Set(kShipA)->GetLastInternalDamage(), b.Set(kShipA)->GetLastInternalDamage());
        for (const tSetPeer* peer : {&a, &b}) {
            EXPECT_TRUE(peer->fDropped.empty()) << peer->fPlayer;
            int32_t damage = 0;
            for (const tSetPeer::tRecord& ran : peer->fRan)
                damage += ran.fId == 14 && ran.fSender == 2 && ran.fTarget == kShipA ? 1 : 0;
            // B must have run its own messages too: each machine's record holds all 20 hits from
            // sender 2.
            EXPECT_EQ(damage, kFrames / 12) << peer->fPlayer;
        }
        return hashes;
    }

    nPlatform::tTestFolder fFolder;
};

// Besides the agreement checked within a run, the second run must repeat the first one's hashes
// frame by frame, which fails if state left by the first run changes the outcome.
TEST_F(DamagePeers, BothMachinesAllocateTheOthersHitsAlike)
{
    const std::vector<uint32_t> first = Run();
    EXPECT_EQ(Run(), first);
}

}  // namespace
