// Two machines of a battle: marines land on A's cruiser on both machines in one frame,
// A's machine fights the boarding and sends one capture, and both machines move the
// ship to B's side by that message, running the same frames.
#include "Vantor/Base/File/BasicFileCRT.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/systems/BridgeSystems.h"
#include "shipsys/testing/SetPeers.h"
#include "shipsys/testing/ShipRows.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace nBoardingPeersTest {

namespace {

using nShipSysTest::kFrameMs;
using nShipSysTest::kShipA;
using nShipSysTest::kShipB;
using nShipSysTest::kStep;
using nShipSysTest::kTeamA;
using nShipSysTest::kTeamB;
using nShipSysTest::tPeerShipRow;
using nShipSysTest::tSetPeer;
using nShipSysTest::tSetPeers;

constexpr int32_t kFrames = 1200;
constexpr int32_t kLanding = 100;

struct tRun {
    std::vector<uint32_t> fHashes;
    std::vector<std::vector<uint8_t>> fFrames;
    int32_t fCaptureFrame = -1;
};

class BoardingPeersTest : public testing::Test {
protected:
    void SetUp() override { SetCRTFileRootForTesting(fFolder.Path()); }

    tRun Run(uint32_t seed)
    {
        tShipSpecs cruiser = nShipRows::Cruiser();
        cruiser.fBoardingPartiesBase = 2;
        tSetPeers peers({1, 2}, {tPeerShipRow{kShipA, 1, cruiser, kTeamA}, tPeerShipRow{kShipB, 2, cruiser, kTeamB}},
                        seed);
        peers.ShowShipsToEachOther();
        tSetPeer& a = peers.Peer(0);
        tSetPeer& b = peers.Peer(1);
        tRun run;
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            if (frame == kLanding)
                peers.LandBoardingParties(kShipA, 6, kTeamB, kShipB);
            const std::vector<uint32_t> hashes = peers.RunFrame(kFrameMs, kStep);
            EXPECT_EQ(hashes[0], hashes[1]) << "frame " << frame;
            run.fHashes.push_back(hashes[0]);
            if (run.fCaptureFrame < 0 && a.Services(kShipA)->fTeam == kTeamB)
                run.fCaptureFrame = frame;
        }
        run.fFrames = peers.Frames();

        EXPECT_GT(run.fCaptureFrame, kLanding);
        for (const tSetPeer* peer : {&a, &b}) {
            EXPECT_TRUE(peer->fDropped.empty()) << peer->fPlayer;
            // The one capture, from A's machine, besides the drivers' broadcasts.
            EXPECT_EQ(peer->Ran(false), (std::vector<tSetPeer::tRecord>{{5, 1, kShipA}})) << peer->fPlayer;
            EXPECT_GT(peer->CountBroadcastsFromOwners(), 0) << peer->fPlayer;
            nShipSysTest::tFakeShipServices& services = *peer->Services(kShipA);
            EXPECT_EQ(services.fTeam, kTeamB) << peer->fPlayer;
            EXPECT_EQ(services.fTeamChanges, 1) << peer->fPlayer;
            using tCue = std::pair<int32_t, int32_t>;
            EXPECT_EQ(services.fVoiceCues, (std::vector<tCue>{{kShipA, 38}, {kShipB, 39}})) << peer->fPlayer;
            tBridgeGroupSystem* group = peer->Set(kShipA)->GetBridgeGroup();
            EXPECT_TRUE(group->IsCaptured()) << peer->fPlayer;
            EXPECT_EQ(group->GetHomeTeam(), kTeamA) << peer->fPlayer;
            // The boarders are the ship's marines now.
            EXPECT_GT(group->GetBoardingParties(true), 0) << peer->fPlayer;
        }
        // The fight ran on A alone; every bout marks the group, so B's copy learns the
        // lost bridge and the parties' casualties from A's broadcasts.
        EXPECT_TRUE(a.Set(kShipA)->GetBridge()->IsLostToAttacker());
        EXPECT_TRUE(b.Set(kShipA)->GetBridge()->IsLostToAttacker());
        // The boarders, the ship's marines now, lost parties in the fight.
        EXPECT_LT(a.Set(kShipA)->GetBridgeGroup()->GetBoardingParties(true), 6);
        for (const bool friendly : {true, false})
            EXPECT_EQ(b.Set(kShipA)->GetBridgeGroup()->GetBoardingParties(friendly),
                      a.Set(kShipA)->GetBridgeGroup()->GetBoardingParties(friendly))
                << friendly;
        EXPECT_FALSE(a.Set(kShipB)->GetBridgeGroup()->IsCaptured());
        return run;
    }

    nPlatform::tTestFolder fFolder;
};

TEST_F(BoardingPeersTest, MarinesTakeTheShipOnBothMachinesByOneCaptureWithEqualHashes)
{
    const tRun first = Run(11);
    const tRun second = Run(11);
    EXPECT_EQ(first.fCaptureFrame, second.fCaptureFrame);
    EXPECT_EQ(first.fFrames, second.fFrames);
    EXPECT_EQ(first.fHashes, second.fHashes);
}

}  // namespace

}  // namespace nBoardingPeersTest
