// Two peers of one battle where peer A's player moves its ship by the ship-speed bar:
// the order goes as a message both peers run in the same frame, both ships' speed
// values change alike and A's bar follows its ship's value. The frame hashes agree in
// every frame and repeat on a second run. Without a session the bar sends nothing, and
// an order that peer B forges for A's ship is dropped on both peers.
#include "entity/core/WorldHash.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/ShipPeersTestSupport.h"
#include "entity/widgets/WidgetBinding.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/testing/ShipRows.h"
#include "ui/SettingBars.h"
#include "ui/WidgetServices.h"
#include "values/MinMaxFloat.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

using nEntityTest::tPeer;
using nEntityTest::tShipPeers;

constexpr float kStep = 1.0f / 30.0f;
constexpr uint32_t kSeed = 7;
constexpr uint32_t kHashParts = kWorldHashState | kWorldHashMotion;
constexpr int32_t kShip = 1030;
constexpr int32_t kOther = 3600;
constexpr int32_t kFrames = 300;
constexpr int32_t kMoveFrame = 10;
constexpr float kOrdered = 4.0f;

struct tRun {
    std::vector<uint64_t> fHashes;
    // The frame in which each peer's ship took the ordered speed (-1: never).
    int32_t fChangedOnA = -1;
    int32_t fChangedOnB = -1;
    // A's bar in the frame the order ran.
    float fBarWhenChanged = 0.0f;
    float fSpeedA = 0.0f;
    float fSpeedB = 0.0f;
    float fBar = 0.0f;
    bool fEqual = true;
};

class tSpeedBarBattle {
public:
    explicit tSpeedBarBattle(int32_t sessionState)
    {
        for (tPeer* peer : {&fPeers.fA, &fPeers.fB}) {
            tShipPeers::AddShip(*peer, nShipRows::Cruiser(), kShip, {0, 0, 0}, tShipPeers::kTeamA, 10.0f);
            tShipPeers::AddShip(*peer, nShipRows::Cruiser(), kOther, {500, 0, 0}, tShipPeers::kTeamB, 10.0f);
        }
        fPeers.fA.fManager.SetPlayersShip(kShip);
        BindWidgetServices(fPeers.fA.fManager);
        WidgetServices().fSessionState = [sessionState] { return sessionState; };
        if (tMinMaxFloat* speed = Speed(fPeers.fA))
            speed->mAttach(&fBar);
    }
    ~tSpeedBarBattle()
    {
        fBar.Detach();
        ResetWidgetServices();
    }
    static tMinMaxFloat* Speed(tPeer& peer)
    {
        tEntityShip* ship = tEntityShip::Of(peer.fManager.GetEntity(kShip));
        return ship != nullptr ? ship->GetSpeedValue() : nullptr;
    }
    tRun Run(const std::function<void(int32_t frame)>& atFrame)
    {
        tRun run;
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            atFrame(frame);
            const std::vector<uint64_t> hashes = fPeers.RunFrame(kHashParts);
            run.fEqual = run.fEqual && hashes.size() == 2 && hashes[0] == hashes[1];
            run.fHashes.push_back(hashes[0]);
            if (run.fChangedOnA < 0 && Speed(fPeers.fA)->GetFloatValue() == kOrdered) {
                run.fChangedOnA = frame;
                run.fBarWhenChanged = fBar.mGetFloatValue();
            }
            if (run.fChangedOnB < 0 && Speed(fPeers.fB)->GetFloatValue() == kOrdered)
                run.fChangedOnB = frame;
        }
        run.fSpeedA = Speed(fPeers.fA)->GetFloatValue();
        run.fSpeedB = Speed(fPeers.fB)->GetFloatValue();
        run.fBar = fBar.mGetFloatValue();
        return run;
    }

    tShipPeers fPeers{kSeed, kStep};
    tShipSpeedBar fBar;
};

// The battle with the player's move of the bar in one frame; queued is what the move
// queued.
tRun MoveByTheBar(int32_t sessionState, std::vector<std::pair<int32_t, int32_t>>& queued)
{
    tSpeedBarBattle battle(sessionState);
    return battle.Run([&battle, &queued](int32_t frame) {
        if (frame != kMoveFrame)
            return;
        const auto& all = battle.fPeers.fA.fNet.fQueued;
        const size_t before = all.size();
        battle.fBar.mUserSetValue(kOrdered);
        queued.assign(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    });
}

TEST(SpeedBarPeers, TheBarsOrderRunsOnBothPeersInOneFrameWithEqualHashes)
{
    {
        tSpeedBarBattle probe(1);
        ASSERT_NE(tSpeedBarBattle::Speed(probe.fPeers.fA), nullptr);
        ASSERT_GE(tSpeedBarBattle::Speed(probe.fPeers.fA)->mGetMax(), kOrdered);
        ASSERT_NE(tSpeedBarBattle::Speed(probe.fPeers.fA)->GetFloatValue(), kOrdered);
    }
    std::vector<std::pair<int32_t, int32_t>> queued;
    const tRun first = MoveByTheBar(1, queued);
    EXPECT_EQ(queued, (std::vector<std::pair<int32_t, int32_t>>{{tNetMsgId::kAdjustSpeedAbs, kShip}}));
    EXPECT_TRUE(first.fEqual);
    ASSERT_GE(first.fChangedOnA, kMoveFrame);
    EXPECT_EQ(first.fChangedOnA, first.fChangedOnB) << "both peers run the order in the same frame";
    EXPECT_EQ(first.fBarWhenChanged, kOrdered) << "A's bar follows its ship's value";
    // Later the ship's own flight changes its speed value alike on both peers.
    EXPECT_EQ(first.fSpeedA, first.fSpeedB);
    EXPECT_EQ(first.fBar, first.fSpeedA);
    const tRun second = MoveByTheBar(1, queued);
    EXPECT_EQ(second.fHashes, first.fHashes) << "a second run repeats the frames";
    EXPECT_EQ(second.fChangedOnA, first.fChangedOnA);
}

TEST(SpeedBarPeers, WithoutASessionTheBarSendsNothing)
{
    std::vector<std::pair<int32_t, int32_t>> queued = {{-1, -1}};
    const tRun run = MoveByTheBar(0, queued);
    EXPECT_TRUE(queued.empty());
    EXPECT_TRUE(run.fEqual);
    EXPECT_EQ(run.fChangedOnA, -1);
    EXPECT_EQ(run.fChangedOnB, -1);
}

TEST(SpeedBarPeers, AnOrderPeerBForgesForAsShipIsDroppedOnBothPeers)
{
    tSpeedBarBattle battle(1);
    const tRun run = battle.Run([&battle](int32_t frame) {
        if (frame == kMoveFrame)
            battle.fPeers.fB.fNet.QueueMsg(tNetMsg_kAdjustSpeed{kOrdered}, tNetMsgId::kAdjustSpeedAbs, kShip, 0.0);
    });
    EXPECT_TRUE(run.fEqual);
    EXPECT_EQ(run.fChangedOnA, -1);
    EXPECT_EQ(run.fChangedOnB, -1);
    for (tPeer* peer : {&battle.fPeers.fA, &battle.fPeers.fB}) {
        ASSERT_EQ(peer->fDropped.size(), 1u);
        EXPECT_EQ(peer->fDropped[0].first, tNetMsgId::kAdjustSpeedAbs);
        EXPECT_EQ(peer->fDroppedTargets[0], kShip);
    }
}

}  // namespace
