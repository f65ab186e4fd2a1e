// The damage tallies of a session battle on two machines: each volley's split between
// shields and hull is counted where the ship is driven and reaches the other machine in
// the driver's health broadcasts, so that both machines close the battle on the same
// tallies (the debriefing's damage lines and shield efficiencies read them), even where a
// copy's shields differed from the driver's when a volley struck.
#include "QvTestPaths.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "entity/ship/ShipEnd.h"
#include "entity/teams/Team.h"
#include "entity/teams/TeamMgr.h"
#include "entity/testing/BattleProcessState.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "network/session/testing/SessionPeers.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/ShieldGroup.h"
#include "weapons/BaseWeapon.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>

namespace nSessionTallyTest {
namespace {

constexpr int32_t kFrameLimit = 6000;
// Frames for the shields to come up at red alert.
constexpr int32_t kShieldFrames = 200;
// Frames for the last broadcasts to arrive and run.
constexpr int32_t kSettleFrames = 40;

// A team's shield and internal damage tallies as one machine counts them.
struct tTallies {
    int32_t fShield = 0;
    int32_t fInternal = 0;
    bool operator==(const tTallies&) const = default;
    int32_t Total() const { return fShield + fInternal; }
};

std::ostream& operator<<(std::ostream& out, const tTallies& tallies)
{
    return out << "shield " << tallies.fShield << " internal " << tallies.fInternal;
}

tTallies TalliesOf(nSessionTest::tSessionMachine& machine, int32_t ship)
{
    const tEntity* entity = machine.World().GetEntity(ship);
    const tTeam* team = entity != nullptr ? machine.fSession->Teams()->FindTeam(entity->GetTeam()) : nullptr;
    return team != nullptr ? tTallies{team->GetTally(2), team->GetTally(1)} : tTallies{-1, -1};
}

tShipSystems* SetOf(nSessionTest::tSessionMachine& machine, int32_t ship)
{
    tEntityShip* entity = tEntityShip::Of(machine.World().GetShip(ship));
    return entity != nullptr ? entity->GetSystems() : nullptr;
}

TEST(SessionTally, BothMachinesCloseTheBattleOnTheDriversDamageSplit)
{
    nEntityTest::ResetBattleProcessState();
    nSessionTest::tSessionPeers peers(QV_SAMPLE_DATA_DIR, 7);
    ASSERT_TRUE(peers.SetUp()) << peers.Error();
    const std::array<int32_t, 2> ships = peers.Ships();
    std::array<nSessionTest::tSessionMachine*, 2> machines{&peers.A(), &peers.B()};
    int32_t frame = 0;
    for (; frame < kFrameLimit &&
           !(machines[0]->fSession->IsSimulationRunning() && machines[1]->fSession->IsSimulationRunning());
         ++frame)
        peers.RunFrame();
    // Each driver targets the other ship and raises its shields; its energy passes hold
    // them, the copy hears of them.
    for (std::size_t side = 0; side < 2; ++side) {
        tShipSystems* set = SetOf(*machines[side], ships[side]);
        ASSERT_NE(set, nullptr) << side;
        set->SetRedAlert();
        machines[side]->fNet.QueueMsg(tNetMsg_kSelectTarget{ships[1 - side]}, tNetMsgId::kSelectTarget, ships[side],
                                      0.0);
    }
    const auto shieldsUp = [&](std::size_t side) {
        tShipSystems* set = SetOf(*machines[side], ships[side]);
        tShieldGroup::tStrengths strengths{};
        if (set != nullptr && set->GetShieldGroup() != nullptr)
            set->GetShieldGroup()->GetShieldStrengths(strengths);
        return strengths[0] > 1.0f;
    };
    for (; frame < kFrameLimit && !(shieldsUp(0) && shieldsUp(1)); ++frame)
        peers.RunFrame();
    for (int32_t settle = 0; settle < kShieldFrames; ++settle, ++frame)
        peers.RunFrame();
    // B's copy of A's ship has not heard of its shields (as when the driver's regeneration
    // is still on the way): B would split a volley on A's ship otherwise than A does.
    tShipSystems* copy = SetOf(*machines[1], ships[0]);
    tShieldGroup* shields = copy != nullptr ? copy->GetShieldGroup() : nullptr;
    ASSERT_NE(shields, nullptr);
    tShieldGroup::tStrengths strengths{};
    shields->GetShieldStrengths(strengths);
    ASSERT_GT(strengths[0], 1.0f);
    strengths.fill(1.0f);
    shields->SetShieldStrengths(strengths);
    const tTallies before = TalliesOf(*machines[0], ships[0]);

    // Each driver fires every ready weapon of its ship at the other, as a captain would,
    // until A's ship has taken a volley.
    const auto fire = [&](std::size_t side) {
        tShipSystems* set = SetOf(*machines[side], ships[side]);
        for (int32_t index = tShipSystems::kFirstWeaponIndex; set != nullptr && index <= tShipSystems::kLastWeaponIndex;
             ++index)
            if (tBaseWeapon* weapon = set->GetWeapon(index)) {
                weapon->SetTargetID(ships[1 - side]);
                if (weapon->IsReady())
                    weapon->Fire(true);
            }
    };
    for (; frame < kFrameLimit && TalliesOf(*machines[0], ships[0]).Total() <= before.Total(); ++frame) {
        fire(0);
        fire(1);
        peers.RunFrame();
    }
    const tTallies struck = TalliesOf(*machines[0], ships[0]);
    ASSERT_GT(struck.Total(), before.Total()) << "A's ship took no volley in " << kFrameLimit << " frames";
    EXPECT_GT(struck.fShield, 0);

    // The battle's end is announced: each machine's ships send their last totals.
    SendDrivenShipsLastHealth(machines[0]->World());
    SendDrivenShipsLastHealth(machines[1]->World());
    std::array<tTallies, 2> closed{};
    for (int32_t settle = 0; settle < kSettleFrames; ++settle, ++frame) {
        peers.RunFrame();
        closed = {TalliesOf(*machines[0], ships[0]), TalliesOf(*machines[1], ships[0])};
    }
    // No one fired since: the driver's count stands, on both machines.
    EXPECT_EQ(closed[0], struck);
    EXPECT_EQ(closed[1], closed[0]) << "after frame " << frame;
}

}  // namespace
}  // namespace nSessionTallyTest
