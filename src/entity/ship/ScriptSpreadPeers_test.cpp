// Two peers of one battle: a mission script's orders to the system manager of A's ship,
// which A's machine drives. Spreading damage over every system (-5) is a decision whose
// outcome reaches B through the set's state broadcasts: it draws A's shared sequence, so
// whatever the UI and sound drew of the thread's C runtime generator meanwhile, the
// shares are the same, and the frame hashes agree. Visiting every system for an order
// that treats each alike changes nothing the other machine keeps: it draws the machine's
// own generator, neither the shared sequence nor the thread's.
#include "entity/core/WorldHash.h"
#include "entity/testing/ShipPeersTestSupport.h"
#include "platform/CrtRand.h"
#include "shipsys/script/ShipSystemManager.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/systems/LabSystem.h"
#include "shipsys/testing/ShipRows.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace nScriptSpreadPeersTest {

namespace {

using nEntityTest::tPeer;
using nEntityTest::tShipPeers;

constexpr float kStep = 1.0f / 30.0f;
constexpr uint32_t kSeed = 17;
constexpr uint32_t kHashParts = kWorldHashState | kWorldHashMotion;
constexpr float kRadius = 10.0f;
constexpr int32_t kShip = 1030;
constexpr int32_t kEnemy = 3600;
constexpr int32_t kOrderFrame = 3;
// Long enough for the driver's state broadcasts to reach the copy.
constexpr int32_t kFrames = 150;

std::vector<int32_t> Healths(tShipSystems& set)
{
    std::vector<int32_t> healths;
    for (int32_t index = 0; index < tShipSystems::kSystemTableSize; ++index) {
        const tIndividualShipSystem* system = set.GetSystem(index);
        healths.push_back(system != nullptr ? system->GetHealth() : -1);
    }
    return healths;
}

// The battle with the order on A's machine at kOrderFrame, after the UI drew the thread's
// generator that many times.
std::vector<int32_t> RunSpread(int32_t uiDraws)
{
    tShipPeers peers(kSeed, kStep);
    for (tPeer* peer : {&peers.fA, &peers.fB}) {
        tShipPeers::AddShip(*peer, nShipRows::Cruiser(), kShip, {0, 0, 0}, tShipPeers::kTeamA, kRadius);
        tShipPeers::AddShip(*peer, nShipRows::Cruiser(), kEnemy, {3000, 0, 0}, tShipPeers::kTeamB, kRadius);
    }
    const std::vector<int32_t> before = Healths(tShipPeers::SetOf(peers.fA, kShip));
    for (int32_t frame = 0; frame < kFrames; ++frame) {
        if (frame == kOrderFrame) {
            for (int32_t draw = 0; draw < uiDraws; ++draw)
                (void)nPlatform::CrtRand();
            tShipPeers::SetOf(peers.fA, kShip)
                .GetSystemManager()
                ->DamageSystem(tShipSystemManager::kEverySystemCode, 40);
        }
        const std::vector<uint64_t> hashes = peers.RunFrame(kHashParts);
        EXPECT_EQ(hashes[0], hashes[1]) << "frame " << frame;
    }
    const std::vector<int32_t> after = Healths(tShipPeers::SetOf(peers.fA, kShip));
    EXPECT_NE(after, before);
    return after;
}

TEST(ScriptSpreadPeers, TheDriversSharesAreTheSameWhateverTheUIDrew)
{
    const std::vector<int32_t> quiet = RunSpread(0);
    EXPECT_EQ(RunSpread(5), quiet);
    EXPECT_EQ(RunSpread(1), quiet);
}

TEST(ScriptSpreadPeers, VisitingEverySystemForAnOrderThatTreatsEachAlikeDrawsNoSharedOrThreadGenerator)
{
    tShipPeers peers(kSeed, kStep);
    for (tPeer* peer : {&peers.fA, &peers.fB})
        tShipPeers::AddShip(*peer, nShipRows::Cruiser(), kShip, {0, 0, 0}, tShipPeers::kTeamA, kRadius);
    (void)peers.RunFrame(kHashParts);
    tShipSystemManager& manager = *tShipPeers::SetOf(peers.fA, kShip).GetSystemManager();
    const uint32_t shared = peers.fA.fSequences.fShared.fState;
    nPlatform::CrtSrand(5);
    uint32_t thread = 5;
    const int32_t next = nPlatform::CrtRandStep(thread);
    manager.SetSystemPercentage(tShipSystemManager::kEverySystemCode, 0.5f, true);
    manager.ScaleSystemHealth(tShipSystemManager::kEverySystemCode, 0.9f, false);
    EXPECT_EQ(peers.fA.fSequences.fShared.fState, shared);
    EXPECT_EQ(nPlatform::CrtRand(), next);
    nPlatform::CrtSrand(1);
    // The orders ran: every system at or below half.
    const tIndividualShipSystem* lab = tShipPeers::SetOf(peers.fA, kShip).GetLab();
    ASSERT_NE(lab, nullptr);
    EXPECT_LE(lab->GetHealth(), lab->GetMaxHealth() / 2 + 1);
}

}  // namespace

}  // namespace nScriptSpreadPeersTest
