// Two machines of a battle over 1,200 frames: B's cruiser hits A's with damage messages,
// marines land on A's cruiser and A's machine sends the one capture that moves it to
// B's side on both; A cloaks and decloaks, breaks down in a high-energy turn, recovers and
// runs an emergency repair. Both machines run the same frames, and after each broadcast
// B's copy of A's ship equals A's in the broadcast's fields.
#include "CORE/vxr3d/math/RandomUnitFloat.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/officers/EngineeringOfficerSystem.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/set/RepairableShipSystem.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/systems/CloakSystem.h"
#include "shipsys/testing/BroadcastChecks.h"
#include "shipsys/testing/SetPeers.h"
#include "shipsys/testing/ShipRows.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace nShipBattlePeersTest {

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
constexpr int32_t kCloakOn = 300;
constexpr int32_t kCloakOff = 450;
constexpr int32_t kFirstTurn = 600;
constexpr int32_t kTurnEvery = 16;
constexpr int32_t kLastHit = 760;
constexpr int32_t kRepairFrom = 780;

// What one run went through.
struct tRun {
    std::vector<uint32_t> fHashes;
    std::vector<std::vector<uint8_t>> fFrames;
    int32_t fCaptureFrame = -1;
    int32_t fCloakedFrames = 0;
    int32_t fFlickers = 0;
    int32_t fBreakdownFrame = -1;
    int32_t fRecoveryFrame = -1;
    int32_t fRepairFrame = -1;
    int32_t fHealthChecks = 0;
    int32_t fChangesChecks = 0;
    int32_t fCloakChecks = 0;
};

// B's hit on A's ship in that frame, if any; every third is of kind 10, which makes a cloaked ship's cloak flicker.
bool HitOf(int32_t frame, tNetMsg_kDamage& hit)
{
    if (frame % 12 != 5 || frame > kLastHit)
        return false;
    hit = nShipSysTest::FrameHit(frame, 2 + frame % 5, frame % 36 == 5 ? 10 : 0, kShipB);
    return true;
}

// The first damaged system of the ship that can be repaired.
tRepairableShipSystem* FirstDamaged(tShipSystemsExt& set)
{
    for (int32_t index = 0; index < tShipSystems::kSystemTableSize; ++index) {
        auto* system = dynamic_cast<tRepairableShipSystem*>(set.GetSystem(index));
        if (system != nullptr && system->GetHealth() < system->GetMaxHealth() && system->GetHealth() > 0)
            return system;
    }
    return nullptr;
}

class ShipBattlePeers : public testing::Test {
protected:
    void SetUp() override
    {
        SetCRTFileRootForTesting(fFolder.Path());
        ResetRandomUnitFloat();
        ResetHitLocation();
    }
    void TearDown() override
    {
        ResetRandomUnitFloat();
        ResetHitLocation();
    }

    // After the frames one run: B's copy of A's ship against A's for the broadcasts
    // that ran on B since the last look.
    void CheckBroadcasts(tSetPeer& a, tSetPeer& b, std::size_t& internalsSeen, std::size_t& ranSeen, tRun& run,
                         int32_t frame)
    {
        tShipSystemsExt& driver = *a.Set(kShipA);
        tShipSystemsExt& copy = *b.Set(kShipA);
        for (; internalsSeen < b.fInternals.size(); ++internalsSeen) {
            const tSetPeer::tInternals& message = b.fInternals[internalsSeen];
            if (message.fTarget != kShipA)
                continue;
            const uint32_t flags = message.fMessage.fFlags;
            SCOPED_TRACE(testing::Message() << "frame " << frame << " flags " << flags);
            nShipSysTest::ExpectCarriedEqual(driver, copy, message.fMessage, *fReader);
            run.fHealthChecks += (flags & tIndividualShipSystem::kStreamHealth) != 0 ? 1 : 0;
            run.fChangesChecks += (flags & tIndividualShipSystem::kStreamChanges) != 0 ? 1 : 0;
        }
        for (; ranSeen < b.fRan.size(); ++ranSeen)
            if (b.fRan[ranSeen].fId == tNetMsgId::kUpdateCloakStatus && b.fRan[ranSeen].fTarget == kShipA) {
                EXPECT_EQ(copy.GetCloak()->GetState(), driver.GetCloak()->GetState()) << "frame " << frame;
                ++run.fCloakChecks;
            }
    }

    // A's orders to its own ship in that frame.
    static void Orders(tSetPeer& a, int32_t frame, tRun& run)
    {
        tShipSystemsExt& set = *a.Set(kShipA);
        if (frame == kCloakOn)
            set.GetCloak()->SetOnLine();
        if (frame == kCloakOff)
            set.GetCloak()->SetOffLine();
        tHelmOfficerSystem& helm = *set.GetHelmOfficer();
        if (frame >= kFirstTurn && run.fBreakdownFrame < 0 && frame % kTurnEvery == 0 && !helm.IsTurning())
            helm.StartHighEnergyTurn(true);
        if (frame >= kRepairFrom && run.fRecoveryFrame >= 0 && run.fRepairFrame < 0) {
            tRepairableShipSystem* damaged = FirstDamaged(set);
            ASSERT_NE(damaged, nullptr) << "frame " << frame;
            ASSERT_TRUE(set.GetEngineeringOfficer()->QueueEmergencyRepair(damaged));
            run.fRepairFrame = frame;
        }
    }

    tRun Run(uint32_t seed)
    {
        ResetRandomUnitFloat();
        ResetHitLocation();
        tShipSpecs cruiser = nShipRows::Cruiser();
        cruiser.fBoardingPartiesBase = 2;
        fReader = std::make_unique<tShipSystemsExt>(nullptr, fReaderServices);
        SetSystemIDCounter(2);
        BuildShipSystems(*fReader, cruiser);
        tSetPeers peers({1, 2}, {tPeerShipRow{kShipA, 1, cruiser, kTeamA}, tPeerShipRow{kShipB, 2, cruiser, kTeamB}},
                        seed);
        peers.ShowShipsToEachOther();
        tSetPeer& a = peers.Peer(0);
        tSetPeer& b = peers.Peer(1);
        tEngineeringOfficerSystem& engineer = *a.Set(kShipA)->GetEngineeringOfficer();
        int32_t repairsBefore = -1;
        tRepairableShipSystem* repaired = nullptr;
        std::size_t internalsSeen = 0;
        std::size_t ranSeen = 0;
        tRun run;
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            SCOPED_TRACE(testing::Message() << "frame " << frame);
            if (frame == kLanding)
                peers.LandBoardingParties(kShipA, 6, kTeamB, kShipB);
            if (tNetMsg_kDamage hit; HitOf(frame, hit))
                b.fNet.QueueMsg(hit, tNetMsgId::kDamage, kShipA, 0.0);
            Orders(a, frame, run);
            if (run.fRepairFrame == frame) {
                repaired = engineer.GetQueued(0);
                repairsBefore = engineer.GetEmergencyRepairs();
            }

            const std::vector<uint32_t> hashes = peers.RunFrame(kFrameMs, kStep);
            EXPECT_EQ(hashes[0], hashes[1]);
            run.fHashes.push_back(hashes[0]);
            CheckBroadcasts(a, b, internalsSeen, ranSeen, run, frame);

            if (run.fCaptureFrame < 0 && a.Services(kShipA)->fTeam == kTeamB)
                run.fCaptureFrame = frame;
            const bool cloakedOnBoth = a.Set(kShipA)->GetCloak()->GetState() == kCloakHidden &&
                                       b.Set(kShipA)->GetCloak()->GetState() == kCloakHidden;
            run.fCloakedFrames += cloakedOnBoth ? 1 : 0;
            bool flickerA = false;
            bool flickerB = false;
            a.Set(kShipA)->GetCloak()->GetCloakState(flickerA);
            b.Set(kShipA)->GetCloak()->GetCloakState(flickerB);
            EXPECT_EQ(flickerA, flickerB);
            run.fFlickers += flickerA ? 1 : 0;
            const bool down = a.Set(kShipA)->IsBrokenDown();
            EXPECT_EQ(down, b.Set(kShipA)->IsBrokenDown());
            if (down && run.fBreakdownFrame < 0)
                run.fBreakdownFrame = frame;
            if (!down && run.fBreakdownFrame >= 0 && run.fRecoveryFrame < 0)
                run.fRecoveryFrame = frame;
        }
        run.fFrames = peers.Frames();

        // The capture, on both machines, after the landing.
        EXPECT_GT(run.fCaptureFrame, kLanding);
        for (const tSetPeer* peer : {&a, &b}) {
            SCOPED_TRACE(testing::Message() << "peer " << peer->fPlayer);
            EXPECT_TRUE(peer->fDropped.empty());
            EXPECT_EQ(peer->Services(kShipA)->fTeam, kTeamB);
            EXPECT_EQ(peer->Services(kShipA)->fTeamChanges, 1);
            EXPECT_TRUE(peer->Set(kShipA)->GetBridgeGroup()->IsCaptured());
            EXPECT_GT(peer->CountBroadcastsFromOwners(), 0);
            int32_t captures = 0;
            int32_t hits = 0;
            for (const tSetPeer::tRecord& ran : peer->fRan) {
                // B's only frames for A's ship are damage.
                if (ran.fSender == 2 && ran.fTarget == kShipA) {
                    EXPECT_EQ(ran.fId, 14);
                }
                hits += ran.fId == tNetMsgId::kDamage ? 1 : 0;
                captures += ran.fId == tNetMsgId::kCaptureShip ? 1 : 0;
                if (ran.fId == tNetMsgId::kBreakDown) {
                    EXPECT_EQ(ran.fSender, 1);
                }
            }
            EXPECT_EQ(captures, 1);
            EXPECT_EQ(hits, (kLastHit - 5) / 12 + 1);
        }
        // Cloaked on both, flickering from a hit, and visible again at the end.
        EXPECT_GT(run.fCloakedFrames, 0);
        EXPECT_GT(run.fFlickers, 0);
        EXPECT_GE(run.fCloakChecks, 2);
        EXPECT_EQ(a.Set(kShipA)->GetCloak()->GetState(), kCloakVisible);
        EXPECT_EQ(b.Set(kShipA)->GetCloak()->GetState(), kCloakVisible);
        // A turn broke the ship down on both; a turn later it recovered on both.
        EXPECT_GT(run.fBreakdownFrame, kFirstTurn);
        EXPECT_GT(run.fRecoveryFrame, run.fBreakdownFrame + 30);
        // One emergency repair paid and done on A; B has the health from a broadcast.
        EXPECT_GE(run.fRepairFrame, kRepairFrom);
        EXPECT_NE(repaired, nullptr);
        if (repaired != nullptr) {
            EXPECT_EQ(repaired->GetHealth(), repaired->GetMaxHealth());
            EXPECT_EQ(b.Set(kShipA)->GetSystemList()->FindSystemByUniqueID(repaired->GetUniqueID())->GetHealth(),
                      repaired->GetMaxHealth());
        }
        EXPECT_EQ(engineer.GetEmergencyRepairs(), repairsBefore - 1);
        EXPECT_EQ(engineer.GetQueueLength(), 0);
        EXPECT_GE(run.fHealthChecks, 5);
        EXPECT_GE(run.fChangesChecks, 5);
        return run;
    }

    nPlatform::tTestFolder fFolder;
    // Reads the records of A's broadcasts apart from both copies.
    nShipSysTest::tFakeShipServices fReaderServices;
    std::unique_ptr<tShipSystemsExt> fReader;
};

TEST_F(ShipBattlePeers, AHitCapturedCloakedBrokenDownAndRepairedShipStaysAlikeOnBothMachines)
{
    const tRun first = Run(11);
    const tRun second = Run(11);
    EXPECT_EQ(first.fCaptureFrame, second.fCaptureFrame);
    EXPECT_EQ(first.fBreakdownFrame, second.fBreakdownFrame);
    EXPECT_EQ(first.fFrames, second.fFrames);
    EXPECT_EQ(first.fHashes, second.fHashes);
}

}  // namespace

}  // namespace nShipBattlePeersTest
