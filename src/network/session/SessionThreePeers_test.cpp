// Three machines in one battle, C leaving it: the host ends C's human fleet with stamped
// kills, so that A and B end C's ship in the same frame and stay equal to the end; the
// host's kill of a ship whose owner is still in the session is dropped on every machine.
#include "QvTestPaths.h"
#include "entity/core/Entity.h"
#include "entity/testing/BattleProcessState.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "network/session/DepartedFleet.h"
#include "network/session/testing/SessionPeers.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>

namespace nSessionThreePeersTest {

using nSessionTest::tSessionMachine;
using nSessionTest::tSessionPeers;

constexpr int32_t kFrames = 400;
constexpr int32_t kForgeFrame = 100;
constexpr int32_t kLeaveFrame = 200;

bool ShipAlive(const tSessionMachine& machine, int32_t id)
{
    const tEntity* ship = machine.World().GetEntity(id);
    return ship != nullptr && ship->fIsAlive;
}

// What the battle screen does with a player's leaving: the host ends that player's fleet.
int32_t EndDepartedFleets(tSessionMachine& machine)
{
    int32_t queued = 0;
    int32_t player = 0;
    for (int32_t event = machine.fNet.PollSessionEvent(player); event != 0;
         event = machine.fNet.PollSessionEvent(player)) {
        if (event == 2 && machine.fNet.GetLocalPlayerId() == machine.fNet.GetHostPlayerId())
            queued += QueueDepartedFleetKills(machine.World(), machine.fNet, player);
    }
    return queued;
}

TEST(SessionThreePeers, APlayerWhoLeavesTakesItsShipsInTheSameFrameOnEveryMachineLeft)
{
    nEntityTest::ResetBattleProcessState();
    tSessionPeers peers(QV_SAMPLE_DATA_DIR, 7, {"CA-V", "CL-D"}, "CA-V");
    ASSERT_TRUE(peers.SetUp()) << peers.Error();
    const int32_t third = peers.ThirdShip();
    ASSERT_GE(third, 0);
    int32_t apartAt = -1;
    std::array<int32_t, 2> endedAt{-1, -1};
    std::array<bool, 2> seen{};
    std::array<int32_t, 2> kills{};
    std::array<bool, 3> aliveAtLeave{};
    std::array<uint32_t, 3> refusedAtLeave{};
    for (int32_t frame = 0; frame < kFrames; ++frame) {
        if (frame == kForgeFrame)
            peers.A().fNet.QueueMsg(tNetMsg_kKillEntity{}, tNetMsgId::kKillEntity, third, 0.0);
        if (frame == kLeaveFrame) {
            aliveAtLeave = {ShipAlive(peers.A(), third), ShipAlive(peers.B(), third), ShipAlive(*peers.C(), third)};
            refusedAtLeave = {peers.A().fSession->Refused(), peers.B().fSession->Refused(),
                              peers.C()->fSession->Refused()};
            peers.LeaveThird();
        }
        kills[0] += EndDepartedFleets(peers.A());
        kills[1] += EndDepartedFleets(peers.B());
        const std::array<uint64_t, 2> hashes = peers.RunFrame();
        if (hashes[0] != hashes[1] && apartAt < 0)
            apartAt = frame;
        for (std::size_t side = 0; side < 2; ++side) {
            const tSessionMachine& machine = side == 0 ? peers.A() : peers.B();
            seen[side] = seen[side] || ShipAlive(machine, third);
            if (seen[side] && endedAt[side] < 0 && !ShipAlive(machine, third))
                endedAt[side] = frame;
        }
    }
    EXPECT_EQ(apartAt, -1);
    // The host's kill while C was still there was dropped on all three machines.
    EXPECT_EQ(aliveAtLeave, (std::array<bool, 3>{true, true, true}));
    EXPECT_EQ(refusedAtLeave, (std::array<uint32_t, 3>{1, 1, 1}));
    // Only the host sent the kill of C's one ship, and both ended it in the same frame.
    EXPECT_EQ(kills, (std::array<int32_t, 2>{1, 0}));
    EXPECT_GE(endedAt[0], kLeaveFrame);
    EXPECT_EQ(endedAt[0], endedAt[1]);
    EXPECT_LT(endedAt[0], kLeaveFrame + 40) << "the kill runs a short while after it was sent";
    for (const int32_t id : peers.Ships()) {
        EXPECT_TRUE(ShipAlive(peers.A(), id)) << id;
        EXPECT_TRUE(ShipAlive(peers.B(), id)) << id;
    }
    EXPECT_TRUE(peers.A().fSession->IsSimulationRunning());
    EXPECT_TRUE(peers.B().fSession->IsSimulationRunning());
}

}  // namespace nSessionThreePeersTest
