// Who may send a seeker its damage and kill: its target's controller decides for it.
// Player 2 is local, ship 3000 is player 1's, 6144 player 3's.
#include "entity/core/EntityMgr.h"
#include "entity/fired/WeaponEntity.h"
#include "network/msg/NetFrame.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetSenderRule.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nWeaponSendersTest {

namespace {

// A seeker as far as the sender check knows it: the seeker bit and a target.
class tSeekerStandIn : public tEntity_Weapon {
public:
    // The bit and the target are set here, before the entity joins a manager, so each test picks
    // the deciding ship through this one argument.
    explicit tSeekerStandIn(int32_t target)
    {
        AddClassification(kEntitySeeker);
        fTargetID = target;
    }
    int32_t GetClassType() const override { return 11; }
};

// The body of a damage message for 10 points, cut to the bytes actually written; only the source
// differs between rows.
std::vector<uint8_t> Damage(int32_t source)
{
    tNetMsg_kDamage damage;
    damage.fAmount = 10;
    damage.fSourceID = source;
    std::array<uint8_t, 64> bytes{};
    const int32_t written = tNetMsg::mStreamOut(damage, bytes.data(), bytes.size());
    return {bytes.begin(), bytes.begin() + written};
}

struct tSenderCase {
    const char* fName;
    uint8_t fId;
    // The ship the seeker flies at; its owner, not the seeker's, is whose word counts.
    int32_t fSeekerTarget;
    std::vector<uint8_t> fBody;
    int32_t fSender;
    bool fRuns;
};

class SeekerSenders : public testing::TestWithParam<tSenderCase> {};

TEST_P(SeekerSenders, TheTargetsControllerDecides)
{
    const tSenderCase& c = GetParam();
    tEntityMgr manager;
    ASSERT_TRUE(manager.SetPlayer(2));
    manager.SetHostPlayer(1);
    auto* seeker = new tSeekerStandIn(c.fSeekerTarget);
    seeker->fID = 3700;  // the local player's block
    ASSERT_TRUE(manager.AddEntity(seeker));
    // No entity 6144 is ever added, so the answer comes from the seeker's own target field.
    EXPECT_EQ(manager.DecidingEntityOf(3700), c.fSeekerTarget);
    tNetFrame frame;
    frame.fHeader.fMessageId = static_cast<int8_t>(c.fId);
    // The message is addressed to the seeker, which lies in player 2's block, yet the rows expect
    // player 3 to be let through.
    frame.fHeader.fTarget = 3700;
    frame.fBody = c.fBody;
    EXPECT_EQ(SenderMayRun(manager, c.fSender, frame), c.fRuns);
    manager.RemoveAllEntities();
}

// A damage source can admit another sender: 0x00030BB8 has 0x0BB8 = 3000 in its low 16 bits,
// player 1's ship, so player 1 passes there but fails with source -1. Row names become test names,
// so they must stay unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Rows, SeekerSenders,
                         testing::Values(tSenderCase{"DamageFromTheTargetsController", 14, 6144, Damage(-1), 3, true},
                                         tSenderCase{"DamageNotFromAThirdPlayer", 14, 6144, Damage(-1), 1, false},
                                         tSenderCase{"VortaneSourceOfShip3000", 14, 6144, Damage(0x00030BB8), 1, true},
                                         tSenderCase{"KillFromTheTargetsController", 20, 6144, {1}, 3, true},
                                         tSenderCase{"KillNotFromAThirdPlayer", 20, 6144, {1}, 1, false}),
                         [](const testing::TestParamInfo<tSenderCase>& info) { return std::string(info.param.fName); });

TEST(SeekerSenders, AnythingButASeekerHasNoDecidingEntity)
{
    tEntityMgr manager;
    ASSERT_TRUE(manager.SetPlayer(2));
    auto* shot = new tSeekerStandIn(6144);
    // Only the bit goes; the target stays 6144, so the -1 below is due to the classification
    // alone.
    shot->fClassification &= ~kEntitySeeker;
    shot->fID = 3700;
    ASSERT_TRUE(manager.AddEntity(shot));
    EXPECT_EQ(manager.DecidingEntityOf(3700), -1);
    // Nothing was added under 3701: an unknown id gives -1 as well.
    EXPECT_EQ(manager.DecidingEntityOf(3701), -1);
    manager.RemoveAllEntities();
}

}  // namespace

}  // namespace nWeaponSendersTest
