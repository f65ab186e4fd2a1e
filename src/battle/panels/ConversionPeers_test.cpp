// Two peers of one battle, the conversion and security panels on peer A working A's
// player's ship: a sensor decoy conversion and every marine sent keep the frame hashes
// equal in every frame, the conversion changes A's bay and both peers see the boarding, a
// second run repeats the hashes, and a marine transport that B forges for A's ship runs
// on neither peer. The same panels on peer B, whose player watches A's ship, send nothing
// and change nothing of it.
#include "battle/panels/PlayerShadow.h"
#include "battle/panels/SecurityPanel.h"
#include "battle/panels/ShuttleConversionPanel.h"
#include "battle/screen/testing/BattleKit.h"
#include "entity/core/WorldHash.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/ShipPeersTestSupport.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/testing/ShipRows.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace nConversionPeersTest {
namespace {

using nEntityTest::tPeer;
using nEntityTest::tShipPeers;

constexpr float kStep = 1.0f / 30.0f;
constexpr uint32_t kSeed = 11;
constexpr uint32_t kHashParts = kWorldHashState | kWorldHashMotion;
constexpr int32_t kOwn = 1030;
constexpr int32_t kEnemy = 1035;
constexpr int32_t kFrames = 2000;
constexpr int32_t kForgeFrame = 900;
constexpr int32_t kMarinesFrame = 600;

// The figures of a peer's copies of both ships.
struct tCounts {
    int32_t fShuttles = 0;
    int32_t fDecoys = 0;
    int32_t fParties = 0;
    float fBoarders = 0.0f;
    bool operator==(const tCounts&) const = default;
};

tCounts CountsOf(tPeer& peer)
{
    tCounts counts;
    tShipSystems* own = tEntityShip::Of(peer.fManager.GetEntity(kOwn))->GetSystems();
    tShipSystems* enemy = tEntityShip::Of(peer.fManager.GetEntity(kEnemy))->GetSystems();
    counts.fShuttles = own->GetShuttleBay()->GetShuttleCount();
    counts.fDecoys = own->GetShuttleBay()->GetWildWeaselCount();
    counts.fParties = own->GetBridgeGroup()->GetBoardingParties(true);
    counts.fBoarders = enemy->GetBridgeGroup()->GetHostileStrength();
    return counts;
}

class ConversionPeers : public nBattleKit::tBattleKit {
protected:
    void TearDown() override
    {
        DestroyActualPlayer();
        tBattleKit::TearDown();
    }
    static tGameEvent Event(uint32_t code)
    {
        tGameEvent event;
        event.fType = code;
        return event;
    }
    enum class tForge { kNone, kFromB };
    // Where the panels and the player shadow run: on A, driving A's ship; nowhere; or on
    // B, whose player watches A's ship as an observer. B cannot make that ship its own
    // (only A drives it), and what B shows follows B's player's ship: the shadow, given
    // B's copy of A's ship, lets it go at its first refresh, and the panels find no ship.
    enum class tPanels { kOnA, kNowhere, kWatchingOnB };
    std::vector<uint64_t> Run(tForge forge, std::vector<tCounts>* counts = nullptr, tPanels where = tPanels::kOnA)
    {
        std::vector<uint64_t> hashes;
        tShipPeers peers{kSeed, kStep};
        tShipSpecs enemy = nShipRows::Cruiser();
        for (int32_t facing = 1; facing <= 6; ++facing)
            enemy.SetShield(facing, 0);
        for (tPeer* peer : {&peers.fA, &peers.fB}) {
            tShipPeers::AddShip(*peer, nShipRows::StockedCruiser("CA"), kOwn, {0, 0, 0}, tShipPeers::kTeamA, 10.0f);
            tShipPeers::AddShip(*peer, enemy, kEnemy, {25, 0, 0}, tShipPeers::kTeamB, 10.0f);
            peer->fManager.GetEntity(kOwn)->SetTargetID(kEnemy);
        }
        EXPECT_TRUE(peers.fA.fManager.SetPlayersShip(kOwn));
        EXPECT_FALSE(peers.fB.fManager.SetPlayersShip(kOwn)) << "A's ship is driven on A only";
        tPeer& here = where == tPanels::kWatchingOnB ? peers.fB : peers.fA;
        fServices.fEntityMgr = &here.fManager;
        fServices.fObserverMode = where == tPanels::kWatchingOnB;
        fServices.fLocalPlayer = where == tPanels::kWatchingOnB ? 1 : -1;
        fServices.fForwardMessages = true;
        fServices.fGameRunning = true;
        tSecurityPanel::SetCaptureMode(false);
        if (where != tPanels::kNowhere)
            GetActualPlayer()->BindShip(tEntityShip::Of(here.fManager.GetEntity(kOwn)));
        if (counts != nullptr)
            counts->push_back(CountsOf(peers.fA));
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            if (frame == 10 && where != tPanels::kNowhere) {
                fConversion = std::make_unique<tShuttleConversionPanel>();
                fConversion->HandleEvent(Event(0x1008C));
            }
            if (frame == kMarinesFrame && where != tPanels::kNowhere) {
                fSecurity = std::make_unique<tSecurityPanel>();
                fSecurity->HandleEvent(Event(tSecurityPanel::kSendAllMarines));
            }
            GetActualPlayer()->Refresh();
            if (fConversion)
                fConversion->Update();
            if (fSecurity)
                fSecurity->Update();
            if (forge == tForge::kFromB && frame == kForgeFrame) {
                tNetMsg_kTransportMen men;
                men.fMode = 2;
                men.fTargetShipID = kEnemy;
                men.fIndex = 4;
                peers.fB.fNet.QueueMsg(men, tNetMsgId::kTransportMen, kOwn, 0.0);
            }
            AdvanceMillis(1000.0 * kStep);
            const std::vector<uint64_t> frameHashes = peers.RunFrame(kHashParts);
            EXPECT_EQ(frameHashes[0], frameHashes[1]) << "frame " << frame;
            hashes.push_back(frameHashes[0]);
        }
        if (counts != nullptr) {
            counts->push_back(CountsOf(peers.fA));
            counts->push_back(CountsOf(peers.fB));
        }
        fConversion.reset();
        fSecurity.reset();
        DestroyActualPlayer();
        fServices.fEntityMgr = nullptr;
        fServices.fObserverMode = false;
        fServices.fLocalPlayer = -1;
        return hashes;
    }

    std::unique_ptr<tShuttleConversionPanel> fConversion;
    std::unique_ptr<tSecurityPanel> fSecurity;
};

}  // namespace

TEST_F(ConversionPeers, ADecoyAndTheMarinesKeepEqualHashesAndAForgedTransportRunsNowhere)
{
    std::vector<tCounts> counts;
    const std::vector<uint64_t> plain = Run(tForge::kNone, &counts);
    ASSERT_EQ(counts.size(), 3u);
    const tCounts& before = counts[0];
    const tCounts& afterA = counts[1];
    const tCounts& afterB = counts[2];
    EXPECT_EQ(afterA.fShuttles, before.fShuttles - 1);
    EXPECT_EQ(afterA.fDecoys, before.fDecoys + 1);
    EXPECT_LT(afterA.fParties, before.fParties) << "the marines left";
    EXPECT_NE(afterA.fBoarders, before.fBoarders) << "and boarded the enemy";
    EXPECT_EQ(afterB.fParties, afterA.fParties) << "both peers see the boarding";
    EXPECT_EQ(afterB.fBoarders, afterA.fBoarders);
    const std::vector<uint64_t> forged = Run(tForge::kFromB);
    EXPECT_EQ(forged, plain) << "the forged transport changed a peer";
    EXPECT_EQ(Run(tForge::kFromB), forged) << "a second run repeats the hashes";
}

// Peer B's conversion and security panels and its shadow, watching A's ship, take the
// same clicks: nothing is sent, A's ship keeps its shuttles, decoys and parties on both
// peers, and every frame's hashes are those of the battle without any panels.
TEST_F(ConversionPeers, PanelsOnAPeerWatchingTheShipChangeNothingOfIt)
{
    std::vector<tCounts> alone;
    const std::vector<uint64_t> plain = Run(tForge::kNone, &alone, tPanels::kNowhere);
    fServices.fMessages.clear();
    std::vector<tCounts> watched;
    EXPECT_EQ(Run(tForge::kNone, &watched, tPanels::kWatchingOnB), plain)
        << "the watching peer's panels changed the ship";
    EXPECT_TRUE(fServices.fMessages.empty())
        << fServices.fMessages.size() << " messages sent, the first id " << fServices.fMessages.front().fId;
    ASSERT_EQ(watched.size(), 3u);
    EXPECT_EQ(watched, alone);
    EXPECT_EQ(watched[0].fShuttles, watched[1].fShuttles) << "no conversion on A's ship";
    EXPECT_EQ(watched[0].fDecoys, watched[2].fDecoys);
    EXPECT_EQ(watched[0].fParties, watched[2].fParties) << "no marine left it";
}

}  // namespace nConversionPeersTest
