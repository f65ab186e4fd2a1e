/*
 * Drives a tFleetGroup through the fixture's ships, captains and teams and checks what it answers.
 * Tests add members in a chosen order, change their settings, then either ask directly (MayFire,
 * GetFormationPosition, GetGroupTarget) or run Update first, since the refresh of the fire-control
 * table and the taking of the leader's target happen there. Target facts are set by id in fFacts,
 * so a fire-control test can weigh a target without making an entity for it. Facts have to be set
 * before the first shot at a target, because that shot makes the table entry from them.
 */
#include "ai/fleet/FleetGroup.h"

#include "ai/admiral/AIAdmiral.h"
#include "ai/fleet/FleetTestSupport.h"
#include "entity/core/EntityMgr.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace nAI {
namespace {

// The peer base supplies the group under test (fFleet), the AI manager and the helpers that add
// ships; this class adds only what several tests read or build in the same way.
class FleetGroupTest : public ::testing::Test, public nAITest::tFleetPeer {
protected:
    // Ids in the group's stored order, so that one comparison checks both who is a member and who
    // stands at the front.
    std::vector<int32_t> Members() const
    {
        std::vector<int32_t> ids;
        for (const tFleetGroup::tShipEntry& entry : fFleet->Ships())
            ids.push_back(entry.fShipID);
        return ids;
    }
    // The leader and four captained wings after it, all active: five in the formation.
    std::vector<int32_t> AddWings(const tEntity& lead)
    {
        // The lead has to go in before the wings: the first ship added leads, and the wings then
        // take formation indices 1 to 4 in the order of the returned ids.
        fFleet->AddMember(lead.fID);
        std::vector<int32_t> wings;
        for (int32_t i = 0; i < 4; ++i)
            wings.push_back(AddCaptained({50.0f * static_cast<float>(i + 1), 0, 0}).fID);
        for (const int32_t id : wings)
            fFleet->AddMember(id);
        return wings;
    }
};

// Membership and succession: with b inactive, removing leader a passes over b and promotes c,
// which moves from the back of the list to the front.
TEST_F(FleetGroupTest, TheFirstShipLeadsAndTheFirstActiveMemberTakesOverAtTheFront)
{
    tEntity& a = AddCaptained({0, 0, 0});
    tEntity& b = AddCaptained({50, 0, 0});
    tEntity& c = AddCaptained({100, 0, 0});
    EXPECT_EQ(fFleet->AddMember(a.fID), 0);
    EXPECT_EQ(fFleet->AddMember(b.fID), 1);
    EXPECT_EQ(fFleet->AddMember(c.fID), 2);
    // Adding a member twice returns the index it already has and makes no second entry; the order
    // checked further down would show a duplicate.
    EXPECT_EQ(fFleet->AddMember(b.fID), 1);
    EXPECT_EQ(fFleet->GetLeader(), a.fID);
    // Members join active, free to fire, in the group's mode and the default stance.
    for (const tFleetGroup::tShipEntry& entry : fFleet->Ships()) {
        EXPECT_EQ(entry.fFlags, tFleetGroup::kFlagActive);
        EXPECT_EQ(entry.fWeaponsFree, 1u);
        EXPECT_EQ(entry.fMode, tFleetGroup::kModeKill);
        EXPECT_EQ(entry.fStance, 1u);
        EXPECT_EQ(entry.fGroupTargetCopy, -1);
    }
    // The captains fly in it, and the admiral took the first it heard of.
    EXPECT_EQ(CaptainOf(b)->FleetGroup(), fFleet.get());
    EXPECT_EQ(fAI->GetAdmiralOfTeam(kTeamA)->GetFleetGroup(), fFleet.get());
    // The leader cannot be made inactive; the call is refused, while the same call for b succeeds.
    EXPECT_FALSE(fFleet->SetActive(a.fID, false));
    ASSERT_TRUE(fFleet->SetActive(b.fID, false));
    // The formation index counts active ships only: c is third in the list, but with b inactive it
    // takes index 1 and leaves no gap.
    EXPECT_EQ(fFleet->GetFormationIndex(c.fID), 1);
    EXPECT_TRUE(fFleet->RemoveShip(a.fID));
    EXPECT_FALSE(fFleet->RemoveShip(a.fID));
    EXPECT_EQ(CaptainOf(a)->FleetGroup(), nullptr);
    EXPECT_EQ(fFleet->GetLeader(), c.fID);
    // Promotion moves c ahead of b without dropping b, which stays a member although it is
    // inactive.
    EXPECT_EQ(Members(), (std::vector<int32_t>{c.fID, b.fID}));
    EXPECT_EQ(fFleet->GetShipAt(0), c.fID);
    // An index one past the end gives -1, and an id that is not a member gives kNone, so callers
    // have to test for both values.
    EXPECT_EQ(fFleet->GetShipAt(2), -1);
    EXPECT_EQ(fFleet->IndexOf(a.fID), tFleetGroup::kNone);
}

TEST_F(FleetGroupTest, ACaptainlessShipJoinsOnlyAsTheLeaderAndTheOthersFindTheirSlots)
{
    tEntity& player = AddShip(kTeamA, {0, 0, 0});
    tEntity& stray = AddShip(kTeamA, {80, 0, 0});
    tEntity& wing = AddCaptained({40, 0, 0});
    EXPECT_EQ(fFleet->AddMember(player.fID), 0);
    // The stray has no captain either, but the group already has a leader, so it is refused with
    // kNone and the next ship still gets index 1.
    EXPECT_EQ(fFleet->AddMember(stray.fID), tFleetGroup::kNone);
    EXPECT_EQ(fFleet->AddMember(wing.fID), 1);
    EXPECT_EQ(fFleet->GetLeader(), player.fID);
    EXPECT_TRUE(fFleet->Contains(player.fID));
    tVector3 slot{100, 200, 7};
    ASSERT_TRUE(fFleet->GetFormationPosition(wing.fID, slot));
    // Kind 2 variant 0, index 1, heading 0: along 15, across -25, turned by a heading of 0.
    EXPECT_NEAR(slot.fX, 100.0f - 25.0f, 1e-3f);
    // Heading 0 points along towards negative y, so the 15 along is subtracted: 200 - 15 = 185.
    EXPECT_NEAR(slot.fY, 200.0f - 15.0f, 1e-3f);
    // Formation offsets lie in the plane; the height passed in for the leader comes back
    // unchanged.
    EXPECT_EQ(slot.fZ, 7.0f);
    tVector3 same{1, 2, 3};
    // The leader's own slot is the position passed in. The result is true, unlike the stray's
    // below, so the return value is what tells a leader from a stranger.
    EXPECT_TRUE(fFleet->GetFormationPosition(player.fID, same));
    EXPECT_EQ(same, tVector3(1, 2, 3));
    EXPECT_FALSE(fFleet->GetFormationPosition(stray.fID, same));
    EXPECT_EQ(same, tVector3(1, 2, 3));
}

// Walks the checks that come before the fire-control sums: whether the target is a ship, then
// membership, active flag, stance and mode.
TEST_F(FleetGroupTest, StanceThreeHoldsFireAndKeepsAnActiveNonLeaderFromActingAlone)
{
    tEntity& lead = AddCaptained({0, 0, 0});
    tEntity& wing = AddCaptained({40, 0, 0});
    fFleet->AddMember(lead.fID);
    fFleet->AddMember(wing.fID);
    fFleet->fFacts[77] = {true, 100, 1.0f, true};
    int32_t strength = -1;
    EXPECT_TRUE(fFleet->MayActIndependently(wing.fID));
    ASSERT_TRUE(fFleet->SetStance(wing.fID, 3));
    EXPECT_FALSE(fFleet->MayFire(wing.fID, 77, 10, strength, false));
    // A refusal still writes the strength, and it is the target's plain 100, not the 120 that the
    // assign factor would make of it.
    EXPECT_EQ(strength, 100);
    EXPECT_FALSE(fFleet->MayActIndependently(wing.fID));
    ASSERT_TRUE(fFleet->SetStance(lead.fID, 3));
    // Stance 3 does not bind the leader: it may still act alone, where the wing with the same
    // stance may not.
    EXPECT_TRUE(fFleet->MayActIndependently(lead.fID));
    // Not a ship: never.
    EXPECT_FALSE(fFleet->MayFire(99, 78, 10, strength, false));
    // Not a member, or not active: always.
    EXPECT_TRUE(fFleet->MayFire(99, 77, 10, strength, false));
    ASSERT_TRUE(fFleet->SetActive(wing.fID, false));
    EXPECT_TRUE(fFleet->MayActIndependently(wing.fID));
    EXPECT_TRUE(fFleet->MayFire(wing.fID, 77, 10, strength, false));
    // Neither the refusal by stance nor the shots let through unconditionally made an entry; only
    // shots that are weighed against a target's strength are entered.
    EXPECT_TRUE(fFleet->FireControl().empty());
    // Modes other than kill and capture do not fire.
    ASSERT_TRUE(fFleet->SetStance(wing.fID, 1));
    // The stance is back at 1 before this loop, so the refusals come from the mode and not from
    // the held fire tested above.
    for (const uint32_t mode : {0u, 2u, 4u}) {
        ASSERT_TRUE(fFleet->SetMode(wing.fID, mode));
        EXPECT_FALSE(fFleet->MayFire(wing.fID, 77, 10, strength, false)) << mode;
    }
    EXPECT_FALSE(fFleet->HasFireOrder(wing.fID));
}

// Refused settings have to leave the old ones in place, and the sums of the fire control have to
// stop at the ends of int32_t instead of wrapping.
TEST_F(FleetGroupTest, OutOfRangeSettingsAndStrangersAreRefused)
{
    tEntity& lead = AddCaptained({0, 0, 0});
    fFleet->AddMember(lead.fID);
    EXPECT_FALSE(fFleet->SetStance(lead.fID, 4));
    EXPECT_FALSE(fFleet->SetMode(lead.fID, 5));
    EXPECT_FALSE(fFleet->SetFormation(6, 0));
    EXPECT_FALSE(fFleet->SetFormation(0, 4));
    EXPECT_EQ(fFleet->GetFormation(), 2u);
    // Kind 5 with variant 3 is the highest pair accepted, so the refusals above sit just past each
    // limit.
    EXPECT_TRUE(fFleet->SetFormation(5, 3));
    EXPECT_FALSE(fFleet->SetStance(99, 1));
    EXPECT_FALSE(fFleet->SetMode(99, 1));
    EXPECT_FALSE(fFleet->SetActive(99, true));
    EXPECT_FALSE(fFleet->SetShipFlagBit0(99, true));
    EXPECT_FALSE(fFleet->SetWeaponsFree(99, 1));
    EXPECT_EQ(fFleet->GetWeaponsFree(99), 0u);
    EXPECT_EQ(fFleet->GetMode(99), 0u);
    EXPECT_FALSE(fFleet->GetStealth(lead.fID));
    EXPECT_TRUE(fFleet->SetShipFlagBit0(lead.fID, true));
    EXPECT_TRUE(fFleet->GetStealth(lead.fID));
    EXPECT_TRUE(fFleet->IsShipAIControlled(lead.fID));
    EXPECT_FALSE(fFleet->IsShipAIControlled(99));
    // Damage of any value keeps the fire control's sums in range.
    fFleet->fFacts[77] = {true, 50, 0.1f, true};
    int32_t strength = 0;
    // Strength 50 gives 60 to assign, and 60 minus the lowest int32_t would overflow, so the
    // remainder stops at the maximum. The fraction of 0.1 is below kCrippled, which keeps kill
    // mode from refusing any of these shots.
    EXPECT_TRUE(fFleet->MayFire(lead.fID, 77, std::numeric_limits<int32_t>::min(), strength, false));
    EXPECT_EQ(strength, std::numeric_limits<int32_t>::max());
    // Three shots are needed to reach the lower end: the remainder goes from the maximum to 0,
    // then to minus the maximum, and the third is cut off at the minimum. The assigned sum starts
    // from the negative first shot and ends at its own maximum.
    for (int32_t shot = 0; shot < 3; ++shot)
        EXPECT_TRUE(fFleet->MayFire(lead.fID, 77, std::numeric_limits<int32_t>::max(), strength, false));
    EXPECT_EQ(strength, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(fFleet->FireControl().at(0).fAssigned, std::numeric_limits<int32_t>::max());
}

// One shot of a scripted sequence with the answer expected for it. Shots in a sequence share one
// table entry, so each row depends on those before it; a refused shot repeats the previous
// remainder.
struct tShot {
    int32_t fDamage;
    bool fHeavy;
    bool fAllowed;
    int32_t fRemaining;  // after the shot
};

// In kill mode the remainder before the shot decides. From 60, shots of 30 and 35 leave -5, which
// is not yet past kKillOverkill, so one more point goes and leaves -6; the next is refused. A
// target at fraction 0.1 is fired on regardless.
TEST_F(FleetGroupTest, KillModeStopsPastTheOverkillUnlessTheTargetIsCrippled)
{
    tEntity& lead = AddCaptained({0, 0, 0});
    fFleet->AddMember(lead.fID);
    struct tCase {
        float fFraction;
        std::vector<tShot> fShots;
    };
    // Strength 50: 60 to assign.
    const tCase cases[] = {
        {1.0f, {{30, false, true, 30}, {35, false, true, -5}, {1, false, true, -6}, {1, false, false, -6}}},
        {0.1f, {{70, false, true, -10}, {10, false, true, -20}, {10, true, true, -30}}},
        // A heavy shot is refused below 20 once damage is assigned.
        {1.0f, {{45, false, true, 15}, {1, true, false, 15}, {1, false, true, 14}}},
        {1.0f, {{1, true, true, 59}}},
    };
    for (const tCase& c : cases) {
        fFleet->Update();
        // The table empties once every 101 updates, so this many are enough to clear the last
        // case's entry wherever the count stands. Without it the next case would go on from an old
        // remainder instead of 60.
        for (int32_t i = 0; i < 101 && !fFleet->FireControl().empty(); ++i)
            fFleet->Update();
        fFleet->fFacts[77] = {true, 50, c.fFraction, true};
        int32_t i = 0;
        for (const tShot& shot : c.fShots) {
            int32_t strength = -1;
            EXPECT_EQ(fFleet->MayFire(lead.fID, 77, shot.fDamage, strength, shot.fHeavy), shot.fAllowed)
                << c.fFraction << " " << i;
            EXPECT_EQ(fFleet->FireControl().at(0).fRemaining, shot.fRemaining) << c.fFraction << " " << i;
            // The strength written back depends on the answer: the remainder after an allowed
            // shot, the target's plain strength of 50 after a refused one.
            EXPECT_EQ(strength, shot.fAllowed ? shot.fRemaining : 50) << i;
            ++i;
        }
    }
}

// A weapon officer asks the group through its fire-control face: the member's
// weapons-free value, and the volley's rating truncated to whole points.
TEST_F(FleetGroupTest, TheWeaponOfficersFireControlIsTheGroupWithTheRatingInWholePoints)
{
    tEntity& lead = AddCaptained({0, 0, 0});
    fFleet->AddMember(lead.fID);
    tWeaponFireControl& control = *fFleet;
    EXPECT_EQ(control.GetWeaponsFree(lead.fID), 1u);
    ASSERT_TRUE(fFleet->SetWeaponsFree(lead.fID, 3));
    // The value 3 comes back as it was set; weapons-free is stored as a number and not reduced to
    // on or off.
    EXPECT_EQ(control.GetWeaponsFree(lead.fID), 3u);
    EXPECT_EQ(control.GetWeaponsFree(lead.fID + 1), 0u);
    fFleet->Update();
    fFleet->fFacts[77] = {true, 50, 1.0f, true};
    // 30.9 counts as 30 points, so 60 - 30 leaves 30.
    EXPECT_TRUE(control.MayFire(lead.fID, 77, 30.9f, false));
    EXPECT_EQ(fFleet->FireControl().at(0).fRemaining, 30);
    // A rating that is not a number counts as 0 points: the shot is allowed and the remainder
    // stays at 30.
    EXPECT_TRUE(control.MayFire(lead.fID, 77, std::numeric_limits<float>::quiet_NaN(), false));
    EXPECT_EQ(fFleet->FireControl().at(0).fRemaining, 30);
    EXPECT_FALSE(control.MayFire(lead.fID, 78, 1.0f, false));
}

// In capture mode the remainder after the shot decides. From 60, a shot of 40 leaves exactly
// kCaptureMargin and goes, while 41 would leave 19 and is refused. A fraction of 0.2 is below
// kCaptureFraction and refuses even 1 point, unless full shields let the first shot through.
TEST_F(FleetGroupTest, CaptureModeKeepsTwentyAndAQuarterOrTakesTheFirstShotAgainstFullShields)
{
    tEntity& lead = AddCaptained({0, 0, 0});
    fFleet->AddMember(lead.fID);
    ASSERT_TRUE(fFleet->SetMode(lead.fID, tFleetGroup::kModeCapture));
    struct tCase {
        float fFraction;
        bool fShields;
        std::vector<tShot> fShots;
    };
    // Strength 50: 60 to assign.
    const tCase cases[] = {
        {1.0f, false, {{40, false, true, 20}, {1, false, false, 20}}},
        {1.0f, false, {{41, false, false, 60}}},
        {0.2f, false, {{1, false, false, 60}}},
        // Full shields: the first shot of the update goes, whatever it leaves.
        {0.2f, true, {{70, false, true, -10}, {1, false, false, -10}}},
        {1.0f, true, {{50, false, true, 10}, {1, false, false, 10}}},
        // Heavy shots need full shields.
        {1.0f, false, {{10, true, false, 60}}},
        {1.0f, true, {{10, true, true, 50}, {10, true, true, 40}}},
    };
    for (const tCase& c : cases) {
        // Runs until the last case's entry is gone, 101 updates at most; the first case starts
        // with an empty table and skips the loop.
        for (int32_t i = 0; i < 102 && !fFleet->FireControl().empty(); ++i)
            fFleet->Update();
        fFleet->fFacts[77] = {true, 50, c.fFraction, c.fShields};
        int32_t i = 0;
        for (const tShot& shot : c.fShots) {
            int32_t strength = -1;
            EXPECT_EQ(fFleet->MayFire(lead.fID, 77, shot.fDamage, strength, shot.fHeavy), shot.fAllowed)
                << c.fFraction << " " << c.fShields << " " << i;
            // A refused first shot still makes the entry, so the table can be read here with the
            // full 60 remaining.
            EXPECT_EQ(fFleet->FireControl().at(0).fRemaining, shot.fRemaining) << i;
            ++i;
        }
    }
}

// Uses one target that exists as an entity and one id, 4000, that has facts only, so that a
// refresh treats the two differently.
TEST_F(FleetGroupTest, TheFireControlTableIsRefreshedEachUpdateAndEmptiedEvery101)
{
    tEntity& lead = AddCaptained({0, 0, 0});
    tEntity& target = AddShip(kTeamB, {100, 0, 0});
    fFleet->AddMember(lead.fID);
    fFleet->fFacts[target.fID] = {true, 50, 1.0f, false};
    fFleet->fFacts[4000] = {true, 10, 1.0f, false};
    int32_t strength = 0;
    ASSERT_TRUE(fFleet->MayFire(lead.fID, target.fID, 30, strength, false));
    ASSERT_TRUE(fFleet->MayFire(lead.fID, 4000, 5, strength, false));
    EXPECT_EQ(fFleet->FireControl().at(0).fRemaining, 30);
    fFleet->Update();
    ASSERT_EQ(fFleet->FireControl().size(), 2u);
    // The refresh gives back the 30 points already assigned: each update starts again with the
    // full 50 * 1.2 = 60.
    EXPECT_EQ(fFleet->FireControl()[0].fRemaining, 60);
    EXPECT_EQ(fFleet->FireControl()[0].fAssigned, 0);
    // A target that no longer exists takes nothing more.
    EXPECT_EQ(fFleet->FireControl()[1].fRemaining, -65000);
    EXPECT_EQ(fFleet->FireControl()[1].fAssigned, 65000);
    // With the update above, this makes 100 in all, the last count at which the table still
    // stands; the next one empties it.
    for (int32_t update = 2; update < 101; ++update)
        fFleet->Update();
    EXPECT_EQ(fFleet->FireControl().size(), 2u);
    fFleet->Update();
    EXPECT_TRUE(fFleet->FireControl().empty());
    ASSERT_TRUE(fFleet->MayFire(lead.fID, target.fID, 30, strength, false));
    for (int32_t update = 1; update < 101; ++update)
        fFleet->Update();
    EXPECT_EQ(fFleet->FireControl().size(), 1u);
    fFleet->Update();
    EXPECT_TRUE(fFleet->FireControl().empty());
}

// Follows the target from the player's ship through the group to the wing's captain, then takes it
// away by relation and by destruction.
TEST_F(FleetGroupTest, TheGroupTargetIsDroppedWhenDeadOrAFriendOfTheLeader)
{
    tEntity& player = AddShip(kTeamA, {0, 0, 0});
    tEntity& wing = AddCaptained({40, 0, 0});
    tEntity& enemy = AddShip(kTeamB, {300, 0, 0});
    fFleet->AddMember(player.fID);
    fFleet->AddMember(wing.fID);
    ASSERT_TRUE(fFleet->SetStance(wing.fID, 2));
    player.SetTargetID(enemy.fID);
    // Update is what carries the leader's target over: it becomes the group target, is copied into
    // the wing's entry and is ordered to the wing's captain.
    fFleet->Update();
    EXPECT_EQ(fFleet->StoredGroupTarget(), enemy.fID);
    EXPECT_EQ(fFleet->Ships()[1].fGroupTargetCopy, enemy.fID);
    EXPECT_EQ(CaptainOf(wing)->GetTarget(), enemy.fID);
    EXPECT_EQ(fFleet->GetGroupTarget(), enemy.fID);
    for (const int32_t relation : {1, 2, 3}) {
        SetRelation(kTeamA, kTeamB, relation);
        fFleet->Update();
        EXPECT_EQ(fFleet->GetGroupTarget(), -1) << relation;
    }
    SetRelation(kTeamA, kTeamB, 6);
    // The player's own target was not touched by the relation changes, so an update under relation
    // 6 takes it up again.
    fFleet->Update();
    EXPECT_EQ(fFleet->GetGroupTarget(), enemy.fID);
    enemy.Destroy();
    // No update runs after the destruction, so GetGroupTarget itself has to notice that the stored
    // target is gone.
    EXPECT_EQ(fFleet->GetGroupTarget(), -1);
}

TEST_F(FleetGroupTest, KindOneVariantOneAlternatesAcrossTheLeader)
{
    nAITest::tSteeredBody& lead = AddSteered({0, 0, 0});
    // At this heading the across axis is y, so the alternating offsets show in fY while fX stays
    // at 0.
    lead.fHeading = 2048;
    const std::vector<int32_t> wings = AddWings(lead);
    ASSERT_TRUE(fFleet->SetFormation(1, 1));
    const float across[] = {25, -25, 50, -50};
    for (std::size_t i = 0; i < wings.size(); ++i) {
        tVector3 slot{0, 0, 0};
        ASSERT_TRUE(fFleet->GetFormationPosition(wings[i], slot));
        EXPECT_NEAR(slot.fX, 0.0f, 1e-3f) << i;
        EXPECT_NEAR(slot.fY, across[i], 1e-3f) << i;
    }
}

// Checks 6 kinds by 4 variants by 4 wings at two headings against a table of offsets, so a wrong
// sign or a swapped axis shows up in at least one of them.
TEST_F(FleetGroupTest, EveryKindAndVariantPlacesItsSlotsTurnedByTheLeadersHeading)
{
    nAITest::tSteeredBody& lead = AddSteered({0, 0, 0});
    const std::vector<int32_t> wings = AddWings(lead);
    using tSlots = std::array<std::array<int32_t, 2>, 4>;
    // Ships one behind another in steps of 15 along; variant 3 of every kind gives this line, and
    // so does variant 0 of kind 0.
    const tSlots line{{{15, 0}, {30, 0}, {45, 0}, {60, 0}}};
    // Indices 1 to 4 of five active ships (s1 15, s2 25), as (along, across).
    const std::array<std::array<tSlots, 4>, 6> table{{
        {{line, {{{15, 0}, {-15, 0}, {30, 0}, {-30, 0}}}, {{{-15, 0}, {-30, 0}, {-45, 0}, {-60, 0}}}, line}},
        {{{{{0, -25}, {0, -50}, {0, -75}, {0, -100}}},
          {{{0, 25}, {0, -25}, {0, 50}, {0, -50}}},
          {{{0, 25}, {0, 50}, {0, 75}, {0, 100}}},
          line}},
        {{{{{15, -25}, {-15, -25}, {30, -50}, {-30, -50}}},
          {{{15, 25}, {30, 50}, {45, 25}, {60, 0}}},
          {{{-15, 25}, {-30, 50}, {-45, 25}, {-60, 0}}},
          line}},
        {{{{{15, 25}, {-15, 25}, {30, 50}, {-30, 50}}},
          {{{15, -25}, {30, -50}, {45, -25}, {60, 0}}},
          {{{-15, -25}, {-30, -50}, {-45, -25}, {-60, 0}}},
          line}},
        {{{{{-15, -25}, {-30, -50}, {-45, -75}, {-60, -100}}},
          {{{-15, -25}, {15, 25}, {-30, -50}, {30, 50}}},
          {{{15, 25}, {30, 50}, {45, 75}, {60, 100}}},
          line}},
        {{{{{15, -25}, {30, -50}, {45, -75}, {60, -100}}},
          {{{15, -25}, {-15, 25}, {30, -50}, {-30, 50}}},
          {{{-15, 25}, {-30, 50}, {-45, 75}, {-60, 100}}},
          line}},
    }};
    for (uint32_t kind = 0; kind < 6; ++kind) {
        for (uint32_t variant = 0; variant < 4; ++variant) {
            ASSERT_TRUE(fFleet->SetFormation(kind, variant));
            for (std::size_t i = 0; i < wings.size(); ++i) {
                const auto [along, across] = table[kind][variant][i];
                // At a heading of 2048 the along axis is x and the across axis y; at 0
                // along is -y and across x.
                lead.fHeading = 2048;
                // The slot is both input and output: it goes in as the leader's position and comes
                // back as the wing's, so it must be set again before the second heading. For
                // offsets (15, -25) from (10, 20), heading 2048 gives (25, -5) and heading 0 gives
                // (-15, 5).
                tVector3 slot{10, 20, 0};
                ASSERT_TRUE(fFleet->GetFormationPosition(wings[i], slot));
                EXPECT_NEAR(slot.fX, 10.0f + static_cast<float>(along), 1e-3f) << kind << variant << i;
                EXPECT_NEAR(slot.fY, 20.0f + static_cast<float>(across), 1e-3f) << kind << variant << i;
                lead.fHeading = 0;
                slot = {10, 20, 0};
                ASSERT_TRUE(fFleet->GetFormationPosition(wings[i], slot));
                EXPECT_NEAR(slot.fX, 10.0f + static_cast<float>(across), 1e-3f) << kind << variant << i;
                EXPECT_NEAR(slot.fY, 20.0f - static_cast<float>(along), 1e-3f) << kind << variant << i;
            }
        }
    }
}

// Reads the group through its tTeamFleet face, where the formation number stands for the variant
// alone.
TEST_F(FleetGroupTest, TheShipIdsLeadRowAndFormationAreTheFleetPanels)
{
    tEntity& a = AddCaptained({0, 0, 0});
    tEntity& b = AddCaptained({50, 0, 0});
    fFleet->AddMember(a.fID);
    fFleet->AddMember(b.fID);
    tTeamFleet& view = *fFleet;
    EXPECT_EQ(view.GetShipIds(), (std::vector<int32_t>{a.fID, b.fID}));
    EXPECT_TRUE(view.IsMember(b.fID));
    EXPECT_FALSE(view.IsMember(b.fID + 100));
    ASSERT_TRUE(fFleet->SetFormation(4, 0));
    // Row 5 is accepted with only two ships in the fleet: the lead row has its own range and is
    // not checked against the members.
    EXPECT_TRUE(view.SetLeadAndFormation(5, 3));
    int32_t lead = -1;
    int32_t formation = -1;
    view.GetLeadAndFormation(lead, formation);
    EXPECT_EQ(lead, 5);
    EXPECT_EQ(formation, 3);
    EXPECT_EQ(fFleet->GetFormation(), 4u) << "the kind stays";
    EXPECT_EQ(fFleet->GetFormationVariant(), 3u) << "the formation is the variant";
    // Each pair breaks one limit and keeps the other value valid: the row has to be 0 to 5 and the
    // formation 0 to 3. The reads that follow show that a refused pair changes neither.
    for (const auto& [badLead, badFormation] : {std::pair{6, 0}, std::pair{-1, 0}, std::pair{0, 4}, std::pair{0, -1}})
        EXPECT_FALSE(view.SetLeadAndFormation(badLead, badFormation)) << badLead << " " << badFormation;
    view.GetLeadAndFormation(lead, formation);
    EXPECT_EQ(lead, 5);
    EXPECT_EQ(formation, 3);
}

}  // namespace
}  // namespace nAI
