// Who may send what to a seeker: its target's controller decides its damage and its
// end. Player 1 owns ids 1024 to 3583, player 2 (this machine) 3584 to 6143, player 3
// 6144 on.
#include "entity/core/EntityMgr.h"
#include "entity/fired/Seeker.h"
#include "entity/fired/VortaneSeeker.h"
#include "network/msg/NetFrame.h"
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetSenderRule.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Streams a damage message into the raw body a frame carries. Only the bytes mStreamOut reports as
// written are returned, so the unused rest of the 64-byte buffer never becomes part of the body.
std::vector<uint8_t> Damage(int32_t source)
{
    tNetMsg_kDamage damage;
    damage.fAmount = 10;
    damage.fSourceID = source;
    std::array<uint8_t, 64> bytes{};
    const int32_t written = tNetMsg::mStreamOut(damage, bytes.data(), bytes.size());
    return {bytes.begin(), bytes.begin() + written};
}

struct tRuleCase {
    const char* fName;
    uint8_t fId;
    // The seeker the message is addressed to, 3600 or 3601, not the ship that seeker flies at.
    int32_t fTarget;
    std::vector<uint8_t> fBody;
    int32_t fSender;
    bool fRuns;
};

class SeekerSenderRules : public ::testing::TestWithParam<tRuleCase> {};

TEST_P(SeekerSenderRules, RunFromTheMachineOfTheSeekersTarget)
{
    const tRuleCase& c = GetParam();
    tEntityMgr manager;
    ASSERT_TRUE(manager.SetPlayer(2));
    manager.SetHostPlayer(1);
    // A plasma torpedo of player 2's at player 3's ship, and a Vortane charge.
    auto* seeker = AllocateSeeker();
    // Id 3600 lies in player 2's range and target 6200 in player 3's, so a pass for sender 3 comes
    // neither from owning the seeker nor from being host, which is player 1.
    seeker->fID = 3600;
    seeker->SetTargetID(6200);
    ASSERT_TRUE(manager.AddEntity(seeker));
    auto* vortane = AllocateVortaneSeeker();
    vortane->fID = 3601;
    vortane->SetTargetID(6200);
    ASSERT_TRUE(manager.AddEntity(vortane));
    tNetFrame frame;
    frame.fHeader.fMessageId = static_cast<int8_t>(c.fId);
    frame.fHeader.fTarget = c.fTarget;
    frame.fBody = c.fBody;
    // Only the verdict is asked for; the message itself is not run here.
    EXPECT_EQ(SenderMayRun(manager, c.fSender, frame), c.fRuns);
    manager.RemoveAllEntities();
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SeekerSenderRules,
    ::testing::Values(tRuleCase{"DamageFromTheTargetsController", 14, 3600, Damage(-1), 3, true},
                      tRuleCase{"DamageNotFromAThirdPlayer", 14, 3600, Damage(-1), 4, false},
                      tRuleCase{"VortaneDamageFromThePackedShipsController", 14, 3601, Damage(0x00030BB8), 1, true},
                      tRuleCase{"VortaneDamageNotFromAnother", 14, 3601, Damage(0x00030BB8), 4, false},
                      tRuleCase{"KillFromTheTargetsController", 20, 3600, {1}, 3, true},
                      tRuleCase{"KillNotFromAThirdPlayer", 20, 3600, {1}, 4, false}),
    [](const ::testing::TestParamInfo<tRuleCase>& info) { return std::string(info.param.fName); });

}  // namespace
