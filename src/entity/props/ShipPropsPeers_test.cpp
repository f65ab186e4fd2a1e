// Ships of the sample table's cruiser row on a map of every prop, on two harness peers:
// the props made on both by the harness' creation message (id 9), the ships by the
// create-ship message (id 12) from their driving machines. One ship flies past the star
// and is burnt, one is pulled into the hypermass and crushed, one runs into the star and
// explodes into pieces carrying arcs and plasma vents. Peer A makes effects and loads the
// models (so only A breaks the ship up), B neither; the worlds stay equal frame by frame,
// the damage comes only from the struck ship's machine, and a second run is the same.
#include "QvTestPaths.h"
#include "entity/core/ETrait.h"
#include "entity/core/WorldHash.h"
#include "entity/props/ShipPiece.h"
#include "entity/ship/CreateShipExecutor.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/PropsMapSupport.h"
#include "entity/testing/SampleModels.h"
#include "entity/testing/ShipPeersTestSupport.h"
#include "fx/present/testing/FxRecorder.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/testing/PeerWire.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace nShipPropsPeersTest {

namespace {

using nEntityTest::tPeer;
using nEntityTest::tShipPeers;

constexpr float kStep = 1.0f / 30.0f;
constexpr int32_t kFrames = 1500;
constexpr uint32_t kSeed = 4321;
constexpr float kRadius = 10.0f;
// A's ship flies past the star; B's dives into it and its other is pulled into the
// hypermass.
constexpr int32_t kPasser = 1024;
constexpr int32_t kDiver = 3584;
constexpr int32_t kPulled = 3585;

// What one run showed.
struct tRun {
    std::vector<uint64_t> fHashes;
    // The most pieces, arcs and vents A held in one frame; the pieces B ever held.
    int32_t fPiecesOnA = 0, fArcsOnA = 0, fVentsOnA = 0, fPiecesOnB = 0;
    // The pieces A held after the last frame.
    int32_t fPiecesAtEnd = -1;
    std::vector<std::pair<int32_t, int32_t>> fRan;
};

// The frames of a peer without the hull reports its player heard (queued to one
// player's machine alone).
std::vector<std::pair<int32_t, int32_t>> WithoutVoice(const std::vector<std::pair<int32_t, int32_t>>& ran)
{
    std::vector<std::pair<int32_t, int32_t>> kept;
    for (const auto& entry : ran)
        if (entry.first != tNetMsgId::kSendVoice)
            kept.push_back(entry);
    return kept;
}

class tShipPropsMap {
public:
    tShipPropsMap()
    {
        tShipPeers::SetUp(fA, fB, fFolder.Path(), kSeed, kStep);
        fA.fManager.Services().fEffects = &fEffects;
        fB.fManager.Services().fEffects = &fNoEffects;
        fA.fSlots.fLoadModel = nEntityTest::LoadSampleModel;
        fB.fSlots.fLoadModel = [](const char*) -> t3DVisual* { return nullptr; };
        for (tPeer* peer : {&fA, &fB}) {
            peer->fSlots.fAppSeconds = [peer] { return peer->fGameSeconds; };
            // Each machine's own generator: the dust, the pieces' drift and their traits.
            peer->fSlots.fLocalUnitFloat = [state = static_cast<uint32_t>(peer == &fA ? 1 : 2)]() mutable {
                state = state * 1103515245u + 12345u;
                return static_cast<float>(state >> 8 & 0xFFFF) / 65535.0f;
            };
            EXPECT_TRUE(nEntityTest::RunCreateProps(*peer));
            // The ship of the message; its size is the row's on every machine, with or
            // without the model.
            EXPECT_TRUE(peer->fHandlers.mRegister<tNetMsg_kCreateShipFromSpec>(
                tNetMsgId::kCreateShipFromSpec, [peer](const tNetMsg_Header&, tNetMsg_kCreateShipFromSpec& message) {
                    if (tEntityShip* ship = ExecuteCreateShip(peer->fManager, message))
                        ship->SetRadius(kRadius);
                }));
        }
        fTable.SetProgramFolder(QV_SAMPLE_DATA_DIR);
        EXPECT_TRUE(fTable.Load("assets/specs", "shiplist.txt"));
        EXPECT_TRUE(fTable.FindSpec("CA-V", fSpec));
        nEntityTest::QueueProps(fA, nEntityTest::EveryProp());
        Announce(fA, kPasser, {-400, 658, 0}, tShipPeers::kTeamA);
        Announce(fB, kDiver, {-300, -20, 0}, tShipPeers::kTeamB);
        Announce(fB, kPulled, {2200, 0, 0}, tShipPeers::kTeamB);
    }

    tRun Run()
    {
        tRun run;
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            Orders(frame);
            const std::vector<uint64_t> hashes =
                nEntityTest::RunHarnessFrame({&fA, &fB}, fWire, fNow, kStep, kWorldHashState | kWorldHashMotion);
            EXPECT_EQ(hashes[0], hashes[1]) << "frame " << frame;
            run.fHashes.push_back(hashes[0]);
            int32_t pieces = 0, arcs = 0, vents = 0;
            Count(fA, pieces, arcs, vents);
            run.fPiecesOnA = std::max(run.fPiecesOnA, pieces);
            run.fArcsOnA = std::max(run.fArcsOnA, arcs);
            run.fVentsOnA = std::max(run.fVentsOnA, vents);
            run.fPiecesAtEnd = pieces;
            Count(fB, pieces, arcs, vents);
            run.fPiecesOnB = std::max(run.fPiecesOnB, pieces);
        }
        run.fRan = WithoutVoice(fA.fRan);
        return run;
    }

    // Declared first: the effects outlive the props and ships that finish them.
    nFxTest::tFxRecorder fEffects;
    tFxCreators fNoEffects;
    nPlatform::tTestFolder fFolder;
    nNetMsgTest::tPeerWire fWire;
    tPeer fA{1, fWire};
    tPeer fB{2, fWire};
    double fNow = 0.0;
    tShipSpecManager fTable;
    tShipSpecs fSpec;

private:
    // The create-ship message of the row from the ship's driving machine, facing +x
    // (the pulled ship -x).
    void Announce(tPeer& from, int32_t id, const tVector3& at, int32_t team)
    {
        tNetMsg_kCreateShipFromSpec message;
        message.fEntityID = id;
        message.fPosition = at;
        message.fFacingPoint = at + tVector3{id == kPulled ? -100.0f : 100.0f, 0, 0};
        message.fTeam = team;
        EXPECT_TRUE(tShipPeers::QueueShip(from, message, "Sample", fSpec));
    }

    // Each ship's machine orders its speed once the ships stand; the player ships are
    // each machine's own.
    void Orders(int32_t frame)
    {
        if (frame != 2)
            return;
        EXPECT_TRUE(fA.fManager.SetPlayersShip(kPasser));
        EXPECT_TRUE(fB.fManager.SetPlayersShip(kPulled));
        Speed(fA, kPasser, 6.0f);
        Speed(fB, kDiver, 6.0f);
        Speed(fB, kPulled, 1.0f);
    }
    static void Speed(tPeer& driver, int32_t id, float speed)
    {
        tNetMsg_kAdjustSpeed order;
        order.fSpeed = speed;
        driver.fNet.QueueMsg(order, tNetMsgId::kAdjustSpeedAbs, id, 0.0);
    }

    static void Count(tPeer& peer, int32_t& pieces, int32_t& arcs, int32_t& vents)
    {
        pieces = arcs = vents = 0;
        for (tEntity* entity = peer.fManager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity) {
            if (dynamic_cast<tEntity_ShipPiece*>(entity) == nullptr)
                continue;
            ++pieces;
            for (tETrait* trait = entity->FirstTrait(); trait != nullptr; trait = trait->fNext) {
                arcs += std::strcmp(trait->GetName(), "tETrait_ElectricSpark") == 0 ? 1 : 0;
                vents += std::strcmp(trait->GetName(), "tETrait_PlasmaVent") == 0 ? 1 : 0;
            }
        }
    }
};

bool Gone(tPeer& peer, int32_t id)
{
    const tEntity* entity = peer.fManager.GetEntity(id);
    return entity == nullptr || !entity->fIsAlive;
}

TEST(ShipPropsPeers, ShipsBurnAreCrushedAndBreakUpWithTheWorldsEqual)
{
    tRun first;
    {
        tShipPropsMap map;
        first = map.Run();
        for (tPeer* peer : {&map.fA, &map.fB}) {
            EXPECT_EQ(peer->fManager.GetHazardCount(), 8);
            EXPECT_TRUE(Gone(*peer, kDiver));
            EXPECT_TRUE(Gone(*peer, kPulled));
            // The passer took the star's heat and lives.
            const auto* passer = tEntityShip::Of(peer->fManager.GetEntity(kPasser));
            ASSERT_NE(passer, nullptr);
            EXPECT_TRUE(passer->fIsAlive);
            int32_t heat = 0, damages = 0;
            for (std::size_t i = 0; i < peer->fRan.size(); ++i) {
                if (peer->fRan[i].first != tNetMsgId::kDamage)
                    continue;
                // Damage only from the struck ship's machine.
                ++damages;
                EXPECT_EQ(peer->fRan[i].second, peer->fManager.OwnerOfId(peer->fRanTargets[i]));
                heat += peer->fRanTargets[i] == kPasser ? 1 : 0;
            }
            EXPECT_GT(heat, 3);
            EXPECT_GT(damages, heat);
            EXPECT_TRUE(peer->fDropped.empty());
        }
        // Both peers ran the same frames; the shared and set-up sequences end alike (the
        // damage keys are each deciding machine's own draws of the entity sequence,
        // which its messages carry).
        EXPECT_EQ(WithoutVoice(map.fA.fRan), WithoutVoice(map.fB.fRan));
        EXPECT_EQ(map.fA.fSequences.fShared.fDrawCount, map.fB.fSequences.fShared.fDrawCount);
        EXPECT_EQ(map.fA.fSequences.fSetup.fDrawCount, map.fB.fSequences.fSetup.fDrawCount);
        EXPECT_EQ(map.fA.fSequences.fSetupState.fValue, map.fB.fSequences.fSetupState.fValue);
        EXPECT_FALSE(map.fEffects.fMade.empty());
    }
    // The crushed ship and the diver broke up on A alone, each into both pieces of the
    // sample model, with arcs and vents; 30 seconds on, the pieces are gone.
    EXPECT_EQ(first.fPiecesOnA, 4);
    EXPECT_EQ(first.fPiecesAtEnd, 0);
    EXPECT_GE(first.fArcsOnA, 1);
    EXPECT_GE(first.fVentsOnA, 1);
    EXPECT_EQ(first.fPiecesOnB, 0);
    EXPECT_NE(first.fHashes.front(), first.fHashes.back());

    // A second run in the process gives the same frames.
    tShipPropsMap again;
    const tRun second = again.Run();
    EXPECT_EQ(second.fHashes, first.fHashes);
    EXPECT_EQ(second.fRan, first.fRan);
}

}  // namespace

}  // namespace nShipPropsPeersTest
