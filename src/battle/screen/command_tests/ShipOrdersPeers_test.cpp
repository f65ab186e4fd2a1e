// Two peers of one battle, the battle screen driving peer A's player's ship with a
// script of commands (speed, helm clicks, targets, alerts, cloak, fire, shields,
// shuttles): the frame hashes agree in every frame and a second run repeats them. A
// target order that peer B forges for A's ship runs on neither peer.
#include "app/GameStateMgr.h"
#include "battle/screen/testing/BattleKit.h"
#include "entity/core/WorldHash.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/ShipPeersTestSupport.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/testing/ShipRows.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace nShipOrdersPeersTest {

namespace {

using nEntityTest::tPeer;
using nEntityTest::tShipPeers;

constexpr float kStep = 1.0f / 30.0f;
constexpr uint32_t kSeed = 7;
// State and motion are both hashed, so a peer whose ships hold equal values but move differently
// would still fail the comparison.
constexpr uint32_t kHashParts = kWorldHashState | kWorldHashMotion;
constexpr int32_t kOwn = 1030;
constexpr int32_t kMate = 1031;
constexpr int32_t kEnemy = 3600;
constexpr int32_t kFrames = 2000;
// 1500 % 200 is 100, a frame of the script that toggles the cloak. The script's next step comes at
// 1510 and its next 0x10014 at 1520, so no target command of A falls between the forgery and the
// check five frames later.
constexpr int32_t kForgeFrame = 1500;

// The command of a frame of the script (0: none), with its window point.
struct tScriptStep {
    uint32_t fCode;
    int32_t fX, fY;
};

// The script repeats every 200 frames, so 2000 frames play it ten times. Frames 3 and 4 lie 33 ms
// apart, closer than the tenth of a second allowed between speed steps, and frame 10 comes 200 ms
// after frame 4.
tScriptStep StepOf(int32_t frame)
{
    switch (frame % 200) {
    case 3:
    case 4:
    case 10:
        return {0x1000D, -1, -1};
    case 20:
        return {0x10014, -1, -1};
    case 30:
        return {0x10023, 400, 100};
    case 40:
        return {0x10024, 120, 300};
    case 50:
        return {0x10010, -1, -1};
    case 60:
        return {0x10013, -1, -1};
    case 70:
        return {0x10131, -1, -1};
    case 80:
        return {0x10125, -1, -1};
    case 90:
        return {0x1012B, -1, -1};
    case 100:
        return {0x10050, -1, -1};
    case 110:
        return {0x1000F, -1, -1};
    case 120:
        return {0x10020, -1, -1};
    case 130:
        return {0x10041, -1, -1};
    case 140:
        return {0x10016, -1, -1};
    case 150:
        return {0x10011, -1, -1};
    case 160:
        return {0x1000E, -1, -1};
    case 170:
        return {0x10050, -1, -1};
    case 180:
        return {0x10042, -1, -1};
    default:
        return {0, -1, -1};
    }
}

class ShipOrdersPeers : public nBattleKit::tBattleKit {
protected:
    static tEntityShip* ShipOf(tPeer& peer, int32_t id) { return tEntityShip::Of(peer.fManager.GetEntity(id)); }

    // The frame hashes of a run of the script; the target of A's ship on both peers
    // after the forged order.
    std::vector<uint64_t> RunScript()
    {
        std::vector<uint64_t> hashes;
        tShipPeers peers{kSeed, kStep};
        // Both peers get the same ships with the same ids, places and teams in the same order,
        // since the frame hashes compare their two worlds from the first frame on.
        for (tPeer* peer : {&peers.fA, &peers.fB}) {
            tShipPeers::AddShip(*peer, nShipRows::Cruiser(), kOwn, {0, 0, 0}, tShipPeers::kTeamA, 10.0f);
            tShipPeers::AddShip(*peer, nShipRows::Cruiser(), kMate, {0, 200, 0}, tShipPeers::kTeamA, 10.0f);
            tShipPeers::AddShip(*peer, nShipRows::Cruiser(), kEnemy, {600, 0, 0}, tShipPeers::kTeamB, 10.0f);
            for (int32_t id : {kOwn, kMate, kEnemy})
                if (tEntityShip* ship = ShipOf(*peer, id))
                    ship->AddProperty(kPropertyTargetable | kPropertyMayTarget);
        }
        // Only A has a player's ship. The battle screen works on A's entity manager alone, so
        // whatever B shows of the orders has come to it through the peers' messages.
        EXPECT_TRUE(peers.fA.fManager.SetPlayersShip(kOwn));
        State().mResetForTesting();
        fServices.fEntityMgr = &peers.fA.fManager;
        fServices.fForwardMessages = true;
        fServices.fGameRunning = true;
        EnterBattle();
        Frame();
        EXPECT_TRUE(State().IsActive());
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            const tScriptStep step = StepOf(frame);
            if (step.fCode != 0) {
                // The point goes both to the mouse and into the queued command, because the
                // heading order (0x10023) reads the hover point while the move order (0x10024)
                // takes the point of its click.
                fServices.fMouseX = step.fX;
                fServices.fMouseY = step.fY;
                Queue(step.fCode, 0, step.fX, step.fY);
            }
            if (frame == kForgeFrame) {
                // The targets are read before the forgery is queued. The forged id is the mate, or
                // the enemy if A already aims at the mate, so it differs from A's target and a
                // forgery that ran would show.
                fForgedBefore = {ShipOf(peers.fA, kOwn)->GetTargetID(), ShipOf(peers.fB, kOwn)->GetTargetID()};
                fForged = fForgedBefore[0] == kMate ? kEnemy : kMate;
                peers.fB.fNet.QueueMsg(tNetMsg_kSelectTarget{fForged}, tNetMsgId::kSelectTarget, kOwn, 0.0);
            }
            // The screen handles the queued command first, then the clock moves on by one step and
            // both peers run their frame. Keeping this order puts each command in the same frame
            // on every run.
            Frame();
            AdvanceMillis(1000.0 * kStep);
            const std::vector<uint64_t> frameHashes = peers.RunFrame(kHashParts);
            EXPECT_EQ(frameHashes[0], frameHashes[1]) << "frame " << frame;
            hashes.push_back(frameHashes[0]);
            fTargetsOnB.insert(ShipOf(peers.fB, kOwn)->GetTargetID());
            fSpeedsOnB.insert(ShipOf(peers.fB, kOwn)->GetSystems()->DesiredSpeedValue()->Get());
            if (frame == kForgeFrame + 5)
                fForgedAfter = {ShipOf(peers.fA, kOwn)->GetTargetID(), ShipOf(peers.fB, kOwn)->GetTargetID()};
        }
        // The screen leaves the battle while the peers still live. They are locals of this method,
        // so the services must let go of A's manager before it returns.
        tGameStateMgr::SwitchState(fFirst.get());
        fServices.fEntityMgr = nullptr;
        return hashes;
    }

    // Index 0 is peer A and index 1 is peer B. A second run overwrites these values, while the
    // sets below keep growing, which is why the test checks them between its two runs.
    std::vector<int32_t> fForgedBefore, fForgedAfter;
    int32_t fForged = -1;
    // What peer B saw of A's ship: its targets and desired speeds.
    std::set<int32_t> fTargetsOnB;
    std::set<float> fSpeedsOnB;
};

TEST_F(ShipOrdersPeers, KeepEqualHashesUnderTheScreensCommandsAndDropAForgedTarget)
{
    const std::vector<uint64_t> first = RunScript();
    EXPECT_EQ(fForgedAfter, fForgedBefore) << "the forged target runs on neither peer";
    EXPECT_NE(fForgedAfter[0], fForged);
    const size_t speedOrders = static_cast<size_t>(std::count_if(fServices.fMessages.begin(), fServices.fMessages.end(),
                                                                 [](const auto& m) { return m.fId == 2; }));
    EXPECT_GT(speedOrders, 0u);
    EXPECT_TRUE(fTargetsOnB.contains(kEnemy)) << "the screen's target orders ran on B";
    EXPECT_GT(fSpeedsOnB.size(), 1u) << "the speed orders ran on B";
    // More than one distinct hash shows that the world changed during the run. Two worlds standing
    // still would agree in each frame and prove nothing.
    EXPECT_GT(std::set<uint64_t>(first.begin(), first.end()).size(), 1u);
    const std::vector<uint64_t> second = RunScript();
    EXPECT_EQ(first, second) << "a second run repeats the hashes";
}

}  // namespace

}  // namespace nShipOrdersPeersTest
