// AI ships fly on two peers of one battle: each peer drives one ship with the real helm,
// 300 apart, a hypermass between them off their line. Captain A attacks B's ship till
// it is dead; captain B heads for a point past the hypermass. The move and speed orders
// (ids 23 and 1) come only from each ship's own peer; the pursuer closes to under 100,
// the other stops within 10 of its point, neither enters the hypermass's margin, the
// frame hashes (motion included) stay equal, and a second run repeats them.
#include "QvTestPaths.h"
#include "ai/calc/CalculationMgr.h"
#include "ai/captain/AICaptain.h"
#include "ai/helm/AIHelmOfficer.h"
#include "ai/manager/AIManager.h"
#include "ai/orders/Commands.h"
#include "entity/core/WorldHash.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/EntityBits.h"
#include "entity/specs/FighterSpecs.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/ShipPeersTestSupport.h"
#include "network/msg/NetFrame.h"
#include "network/msg/NetMsgId.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace nAITest {
namespace {

using nEntityTest::tPeer;

// 900 frames of 1/30 s make 30 seconds of battle, the time both ships have to meet the limits the
// test checks.
constexpr float kStep = 1.0f / 30.0f;
constexpr int32_t kFrames = 900;
constexpr int32_t kShipA = 1024;  // peer 1's block
constexpr int32_t kShipB = 3584;  // peer 2's block
constexpr int32_t kHypermass = 5;
constexpr float kRadius = 10.0f;
constexpr float kMassRadius = 1.0f;
constexpr float kMargin = 2.0f;
// B's straight course from (300, 0) to (-60, 100) is at y = 41.7 where x = 150, under 2 from this
// centre. With a ship radius of 10 it would run into the hypermass, so B has to steer round it.
// Moving either point can take that need away.
const tVector3 kMassAt{150, 40, 0};
const tVector3 kDestination{-60, 100, 0};

struct tRun {
    // One hash per frame, taken from peer A; fEqual says whether peer B's matched.
    std::vector<uint64_t> fHashes;
    // Frames of ids 23 and 1 run on A, by (id, target, sender).
    std::map<std::tuple<int32_t, int32_t, int32_t>, int32_t> fOrders;
    // The two minima start far above any distance in this battle, so the first frame's measurement
    // replaces them.
    float fClosest = 1.0e9f;      // A to B, surface
    float fNearestMass = 1.0e9f;  // either ship to the hypermass, surface
    float fEndFromPoint = 0.0f;   // B to its point at the end
    bool fEqual = true;
};

// Run adds the entities, AI managers and slot callbacks to the peers that the constructor set up,
// and the destructor takes them down again. Run adds fixed entity ids, so each run takes a new
// object.
class tHelmBattle {
public:
    tHelmBattle()
    {
        nEntityTest::tShipPeers::SetUp(fA, fB, fFolder.Path(), 7, kStep, nEntityTest::tShipPeers::kAtWar);
        for (tPeer* peer : {&fA, &fB})
            peer->fSlots.fNetworkGame = [] { return true; };
        // The fighter table belongs to the process, unlike fTable, so it is emptied here and again
        // in the destructor to keep one battle's data out of the next.
        FighterSpecMgr().Reset();
        FighterSpecMgr().SetFolder(QV_SAMPLE_DATA_DIR);
        fTable.SetProgramFolder(QV_SAMPLE_DATA_DIR);
        fReady = fTable.Load("assets/specs", "shiplist.txt");
    }
    ~tHelmBattle()
    {
        // The slot callbacks hold a raw pointer to the AI manager, so they are cleared along with
        // it. The managers were built on the peers' entity managers and go before the entities are
        // removed.
        for (tSide& side : fSides) {
            side.fAI.reset();
            side.fPeer->fSlots.fCaptainCommandKind = nullptr;
            side.fPeer->fSlots.fCaptainDestination = nullptr;
        }
        fA.fManager.RemoveAllEntities();
        fB.fManager.RemoveAllEntities();
        FighterSpecMgr().Reset();
    }

    tRun Run()
    {
        tRun run;
        tShipSpecs spec;
        EXPECT_TRUE(fReady);
        EXPECT_TRUE(fTable.FindSpec("CA-V", spec));
        // Both peers get the same two ships and hypermass under the same ids, since the hashes
        // compare whole worlds. The peers differ only in which ship gets a captain below.
        for (tPeer* peer : {&fA, &fB}) {
            nEntityTest::tShipPeers::AddShip(*peer, spec, kShipA, {0, 0, 0}, nEntityTest::tShipPeers::kTeamA, kRadius);
            nEntityTest::tShipPeers::AddShip(*peer, spec, kShipB, {300, 0, 0}, nEntityTest::tShipPeers::kTeamB,
                                             kRadius);
            // The helms ("ship"), without a model.
            for (const int32_t id : {kShipA, kShipB}) {
                tEntityShip::Of(peer->fManager.GetEntity(id))->LoadModel("");
                // Setting the radius after the model load makes it kRadius whatever the load left
                // there.
                peer->fManager.GetEntity(id)->SetRadius(kRadius);
            }
            tEntityShip::Of(peer->fManager.GetEntity(kShipB))->SetHeading(4096);
            auto* mass = new nEntityTest::tProbeBody(kHypermass);
            mass->AddClassification(kEntityHypermass);
            mass->SetPosition(kMassAt);
            mass->SetRadius(kMassRadius);
            EXPECT_TRUE(peer->fManager.AddEntity(mass));
        }
        for (std::size_t i = 0; i < fSides.size(); ++i) {
            tSide& side = fSides[i];
            side.fPeer = i == 0 ? &fA : &fB;
            side.fAI = std::make_unique<nAI::tAIManager>(side.fPeer->fManager, side.fPeer->fTeams, &fWorld, &fCrew);
            side.fAI->Init();
            nAI::tAIManager* ai = side.fAI.get();
            side.fPeer->fSlots.fCaptainCommandKind = [ai](const tEntity& e) { return ai->CaptainCommandKind(e); };
            side.fPeer->fSlots.fCaptainDestination = [ai](const tEntity& e, tVector3& out) {
                return ai->CaptainDestination(e, out);
            };
            side.fAI->CreateAdmiralForTeam(nEntityTest::tShipPeers::kTeamA);
            side.fAI->CreateAdmiralForTeam(nEntityTest::tShipPeers::kTeamB);
        }
        EXPECT_TRUE(fSides[0].fAI->CreateCaptain(fA.fManager.GetEntity(kShipA)));
        EXPECT_TRUE(fSides[1].fAI->CreateCaptain(fB.fManager.GetEntity(kShipB)));
        // Peer A is refused a captain for B's ship. With a captain for it on both peers, orders
        // for one ship could come from two senders.
        EXPECT_FALSE(fSides[0].fAI->CreateCaptain(fA.fManager.GetEntity(kShipB)));
        EXPECT_TRUE(fSides[0].fAI->GiveOrderToShip(kShipA, nAI::tCommandAttackTillDead(kShipB, 10)));
        EXPECT_TRUE(fSides[1].fAI->GiveOrderToShip(kShipB, nAI::tCommandDestination(kDestination, 0, 10)));

        std::vector<nNetMsgTest::tWireFrame> ranA, ranB;
        double now = 0.0;
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            // ranA grows over the whole run, so only the entries from this index on are new;
            // starting at 0 would count earlier orders again.
            const std::size_t from = ranA.size();
            // The peers step before the AI updates, so what the captains decide at the end of one
            // pass can act from the next pass on.
            const std::vector<uint64_t> hashes = nEntityTest::RunHarnessFrame(
                {&fA, &fB}, fWire, now, kStep, kWorldHashState | kWorldHashMotion, {&ranA, &ranB});
            // Once false, this stays false, so a single differing frame fails the run even if the
            // peers agree again later.
            run.fEqual = run.fEqual && hashes[0] == hashes[1];
            run.fHashes.push_back(hashes[0]);
            for (std::size_t i = from; i < ranA.size(); ++i) {
                tNetFrame read;
                if (!ranA[i].Read(read))
                    continue;
                const int32_t id = read.fHeader.mId();
                if (id == tNetMsgId::kMoveInDirection || id == tNetMsgId::kAdjustSpeedAbs)
                    ++run.fOrders[{id, read.fHeader.fTarget, ranA[i].fSender}];
            }
            for (tSide& side : fSides)
                side.fAI->Update();
            // The calculation manager is shared by the process, so one dispatch after both updates
            // serves both sides.
            nAI::CalculationMgr().DispatchResults();
            // Distances are read from peer A's world alone; the hash comparison is what lets them
            // stand for peer B's as well.
            const tEntity* a = fA.fManager.GetEntity(kShipA);
            const tEntity* b = fA.fManager.GetEntity(kShipB);
            const tEntity* mass = fA.fManager.GetEntity(kHypermass);
            run.fClosest = std::min(run.fClosest, fA.fManager.SurfaceDistance(a, b));
            run.fNearestMass = std::min(
                {run.fNearestMass, fA.fManager.SurfaceDistance(a, mass), fA.fManager.SurfaceDistance(b, mass)});
        }
        // Measured once, after the last frame, so B has to be at its point at the end; passing
        // through it earlier does not count.
        run.fEndFromPoint = fA.fManager.SurfaceDistanceToPoint(fA.fManager.GetEntity(kShipB), kDestination);
        return run;
    }

private:
    struct tSide {
        tPeer* fPeer = nullptr;
        std::unique_ptr<nAI::tAIManager> fAI;
    };

    // Declaration order matters. The wire precedes the peers that refer to it, and fWorld and
    // fCrew precede the AI managers that are given their addresses, so each is destroyed after its
    // users.
    nPlatform::tTestFolder fFolder;
    nNetMsgTest::tPeerWire fWire;
    tPeer fA{1, fWire};
    tPeer fB{2, fWire};
    tShipSpecManager fTable;
    // Holds the result of the table load until Run checks it.
    bool fReady = false;
    nAI::tAIWorld fWorld;
    nAI::tAIHelmCrew fCrew;
    std::array<tSide, 2> fSides;
};

TEST(HelmPeers, TwoAIShipsPursueAndHeadForAPointAroundAHypermassWithEqualHashes)
{
    // The inner scope destroys the first battle before the second is built, because both use the
    // process's fighter table and the second destructor's reset must not overlap a running battle.
    tRun first;
    {
        tHelmBattle battle;
        first = battle.Run();
    }
    EXPECT_TRUE(first.fEqual);
    // Each ship's orders come from its own peer only.
    int32_t fromA = 0, fromB = 0;
    for (const auto& [key, count] : first.fOrders) {
        const auto [id, target, sender] = key;
        // Orders for ship 1024 must carry sender 1, and those for ship 3584 sender 2.
        EXPECT_EQ(sender, target == kShipA ? 1 : 2) << id << " " << target;
        (target == kShipA ? fromA : fromB) += count;
    }
    // With no orders recorded the loop above would pass without checking anything, so both counts
    // must be above zero.
    EXPECT_GT(fromA, 0);
    EXPECT_GT(fromB, 0);
    EXPECT_LT(first.fClosest, 100.0f);
    EXPECT_LE(first.fEndFromPoint, 10.0f);
    EXPECT_GT(first.fNearestMass, kMargin);

    tHelmBattle again;
    const tRun second = again.Run();
    // Compares all 900 hashes in order, so a run that drifts and comes back still fails.
    EXPECT_EQ(second.fHashes, first.fHashes);
}

}  // namespace
}  // namespace nAITest
