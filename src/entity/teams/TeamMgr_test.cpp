// The team manager on a world of fakes: relations, recent and pending ids, battles,
// campaign identifiers and the teammate question.
#include "entity/teams/TeamMgr.h"

#include "entity/testing/EntityFakes.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

using nEntityTest::tFakeTeamAI;
using nEntityTest::tFakeTeamCampaign;
using nEntityTest::tProbeBody;
using nEntityTest::tWorld;

// The team manager is declared last because it takes pointers to the two fakes, and so it is
// destroyed before them. The entities are removed in the destructor's body, while the team manager
// they report to through Services().fTeams is still alive.
struct tTeamWorld : tWorld {
    tTeamWorld() { fManager.Services().fTeams = &fTeamMgr; }
    ~tTeamWorld() { fManager.RemoveAllEntities(); }
    tFakeTeamAI fTeamAI;
    tFakeTeamCampaign fCampaign;
    tTeamMgr fTeamMgr{fManager, &fTeamAI, &fCampaign};
};

TEST(Teams, RelationOfATeamWithItselfNeedsTheTeam)
{
    tTeamWorld world;
    // Even towards itself a team that was not made answers 0, and asking does not make it.
    EXPECT_EQ(world.fTeamMgr.GetRelation(3, 3), 0);
    ASSERT_NE(world.fTeamMgr.GetTeam(3), nullptr);
    EXPECT_EQ(world.fTeamMgr.GetRelation(3, 3), 1);
    for (int32_t other = 0; other < 20; ++other) {
        if (other != 3) {
            EXPECT_EQ(world.fTeamMgr.GetRelation(3, other), 6) << other;
        }
    }
    EXPECT_EQ(world.fTeamMgr.GetRelation(-1, 2), 0);
    EXPECT_EQ(world.fTeamMgr.GetRelation(3, -1), 0);
    EXPECT_EQ(world.fTeamMgr.GetRelation(3, 20), 0);
    EXPECT_EQ(world.fTeamMgr.GetTeam(20), nullptr);
    // One entry shows that neither the relation questions nor GetTeam(20) made a team.
    EXPECT_EQ(world.fTeamAI.fCalls, std::vector<std::string>{"made 3"});
}

TEST(Teams, SetRelationIgnoresASecondTeamOutsideTheTable)
{
    tTeamWorld world;
    world.fTeamMgr.GetTeam(2);
    world.fTeamMgr.SetRelation(2, 20, 1);
    world.fTeamMgr.SetRelation(2, -1, 1);
    world.fTeamMgr.SetRelation(5, 2, 1);  // team 5 does not exist
    // The refused calls left the table as the constructor filled it: 1 for itself, 6 for the
    // others.
    for (int32_t other = 0; other < 20; ++other)
        EXPECT_EQ(world.fTeamMgr.GetRelation(2, other), other == 2 ? 1 : 6);
    world.fTeamMgr.SetRelation(2, 7, 5);
    EXPECT_EQ(world.fTeamMgr.GetRelation(2, 7), 5);
    EXPECT_EQ(world.fTeamMgr.FindTeamWithRelation(2, 5), 7);
    // Only the accepted change reaches the AI; the three refused ones leave no entry.
    EXPECT_EQ(world.fTeamAI.fCalls, (std::vector<std::string>{"made 2", "relation 2 7"}));
}

TEST(Teams, RecentKeepsTwentyAndTakesIdsOutOfPending)
{
    tTeamWorld world;
    tTeam* team = world.fTeamMgr.GetTeam(1);
    // 21 ids for 20 slots: 120 takes the slot of 100, so 101 is the oldest one left.
    for (int32_t id = 100; id < 121; ++id)
        world.fTeamMgr.AddRecent(1, id);
    EXPECT_FALSE(world.fTeamMgr.IsRecent(100, 1));
    EXPECT_TRUE(world.fTeamMgr.IsRecent(101, 1));
    EXPECT_TRUE(world.fTeamMgr.IsRecent(120, 1));
    EXPECT_EQ(team->GetRecentCount(), 20);
    EXPECT_FALSE(world.fTeamMgr.IsRecent(120, 2));

    // Pending pairs need live entities.
    world.fManager.AddEntity(new tProbeBody(110));
    world.fManager.AddEntity(new tProbeBody(111));
    // Id 110 is still among the recent ones. Being recent does not keep an id from being added as
    // pending; only a later AddRecent removes the pair.
    world.fTeamMgr.AddPending(1, 110, 7);
    world.fTeamMgr.AddPending(1, 111, 8);
    EXPECT_TRUE(world.fTeamMgr.IsRecent(110, 1));
    EXPECT_EQ(world.fTeamMgr.GetPendingCount(1), 2);
    world.fTeamMgr.AddRecent(1, 110);
    ASSERT_EQ(world.fTeamMgr.GetPendingCount(1), 1);
    EXPECT_EQ((*world.fTeamMgr.GetPending(1))[0], tTeam::tPending(111, 8));
    world.fManager.RemoveEntity(111);
    // The count still includes the pair of the removed entity; the GetPending call that follows
    // drops it.
    EXPECT_EQ(world.fTeamMgr.GetPendingCount(1), 1);
    EXPECT_TRUE(world.fTeamMgr.GetPending(1)->empty());
    EXPECT_EQ(world.fTeamMgr.GetPending(4), nullptr);
}

TEST(Teams, BeginBattleTwiceDeletesOnce)
{
    tTeamWorld world;
    world.fTeamMgr.BeginBattle();
    world.fTeamMgr.GetTeam(4);
    // The battle is already active, so this call leaves team 4 in place.
    world.fTeamMgr.BeginBattle();
    EXPECT_TRUE(world.fTeamMgr.Exists(4));
    world.fTeamMgr.EndBattle();
    EXPECT_FALSE(world.fTeamMgr.Exists(4));
    world.fTeamMgr.BeginBattle();
    // The last BeginBattle finds no teams left after EndBattle, so there is only one "gone 4".
    EXPECT_EQ(world.fTeamAI.fCalls, (std::vector<std::string>{"made 4", "gone 4"}));
}

// One row of the table: whether a campaign game runs, which of the two sources know team 6, and
// the identifier the team must end with.
struct tCampaignCase {
    const char* fName;
    bool fCampaign;
    bool fMatched, fDescribed;
    int32_t fExpected;
};

class TeamsCampaign : public ::testing::TestWithParam<tCampaignCase> {};

TEST_P(TeamsCampaign, TeamTakesTheMatchedMissionsElseTheDescriptionsIdentifier)
{
    const tCampaignCase& c = GetParam();
    tTeamWorld world;
    world.fCampaign.fCampaign = c.fCampaign;
    if (c.fMatched)
        world.fCampaign.fMatched[6] = 61;
    if (c.fDescribed)
        world.fCampaign.fDescribed[6] = 62;
    // GetTeam must come first, since making the team is what fills the manager's entry read on the
    // next line.
    EXPECT_EQ(world.fTeamMgr.GetTeam(6)->GetCampaignTeamID(), c.fExpected);
    EXPECT_EQ(world.fTeamMgr.GetCampaignTeamIDEntry(6), c.fExpected);
}

// With both sources present 61 beats 62. Outside a campaign game neither is asked, so the entry
// stays at kNotLookedUp, -2.
INSTANTIATE_TEST_SUITE_P(Identifiers, TeamsCampaign,
                         ::testing::Values(tCampaignCase{"Matched", true, true, true, 61},
                                           tCampaignCase{"Described", true, false, true, 62},
                                           tCampaignCase{"Neither", true, false, false, -2},
                                           tCampaignCase{"NoCampaignGame", false, true, true, -2}),
                         [](const ::testing::TestParamInfo<tCampaignCase>& info) {
                             // The row's name becomes part of the test's name, for which gtest
                             // takes only letters, digits and underscores.
                             return std::string(info.param.fName);
                         });

TEST(Teams, TeammateOfAMissingTeamIsFalseAndMakesNone)
{
    tTeamWorld world;
    auto* body = new tProbeBody(50);
    // The number is written straight into the body, so the entity names team 9 although no such
    // team was made.
    body->fTeam = 9;
    ASSERT_TRUE(world.fManager.AddEntity(body));
    EXPECT_FALSE(world.fTeamMgr.IsTeammate(50, 51));
    EXPECT_FALSE(world.fTeamMgr.Exists(9));
    // Id 77 has no entity, so there is no team to look in.
    EXPECT_FALSE(world.fTeamMgr.IsTeammate(77, 50));

    world.fTeamMgr.GetTeam(9);
    auto* mate = new tProbeBody(51, true);
    ASSERT_TRUE(world.fManager.AddEntity(mate));
    // Joins after the team exists, since the manager's AddMember ignores a missing team.
    mate->SetTeam(9, 0);
    EXPECT_TRUE(world.fTeamMgr.IsTeammate(50, 51));
    EXPECT_EQ(world.fTeamMgr.TeamOfEntity(51), 9);
    // Both entities name team 9, which now exists, so the answer is that of a team with itself.
    EXPECT_EQ(world.fTeamMgr.GetRelationByID(50, 51), 1);
}

TEST(Teams, LocalTeamGetsAFleetThatFollowsItsShips)
{
    tTeamWorld world;
    // Set before any team is made, because a team decides whether it is the local one when it is
    // constructed.
    world.fPlayer.fTeam = 2;
    // Team 3 is made by the request all the same, hence "made 3" in the calls below; not being
    // local, it gets no fleet.
    EXPECT_EQ(world.fTeamMgr.GetFleet(3), nullptr);
    ASSERT_NE(world.fTeamMgr.GetFleet(2), nullptr);
    auto* ship = new tProbeBody(60, true);
    ASSERT_TRUE(world.fManager.AddEntity(ship));
    ship->SetTeam(2, 1);
    world.fManager.RemoveEntity(60);
    // On joining and on leaving, the AI is told before the fleet. The flag 1 given to SetTeam
    // arrives at the fleet unchanged.
    EXPECT_EQ(world.fTeamAI.fCalls, (std::vector<std::string>{"made 3", "made 2", "fleet 2", "member 2 60",
                                                              "fleet add 60 1", "forget 2 60", "fleet drop 60"}));
}

TEST(Teams, TheFleetMadeLaterEntersTheShipsPresentAndGoesWithItsAI)
{
    tTeamWorld world;
    world.fPlayer.fTeam = 2;
    world.fTeamMgr.GetTeam(2);
    auto* ship = new tProbeBody(60, true);
    auto* body = new tProbeBody(61, false);
    ASSERT_TRUE(world.fManager.AddEntity(ship));
    ASSERT_TRUE(world.fManager.AddEntity(body));
    ship->SetTeam(2, 1);
    body->SetTeam(2, 1);
    // Clears the calls made while the team was made and joined, leaving only what the fleet
    // request causes.
    world.fTeamAI.fCalls.clear();
    tTeamFleet* fleet = world.fTeamMgr.GetFleet(2);
    ASSERT_NE(fleet, nullptr);
    EXPECT_EQ(world.fTeamMgr.GetFleet(2), fleet);
    // Body 61 is a member but not a ship, so it is left out. Ship 60 enters with flag 0, not the 1
    // it joined the team with. The second GetFleet returned the same object and added no call.
    EXPECT_EQ(world.fTeamAI.fCalls, (std::vector<std::string>{"fleet 2", "fleet add 60 0"}));
    // Another AI makes a fleet of its own.
    world.fTeamMgr.SetAI(nullptr);
    // Without an AI there is nobody to make a fleet, and the earlier one went with its AI.
    EXPECT_EQ(world.fTeamMgr.GetFleet(2), nullptr);
    world.fTeamMgr.SetAI(&world.fTeamAI);
    // Binding announces team 2 again, which would otherwise stand before the fleet calls.
    world.fTeamAI.fCalls.clear();
    EXPECT_NE(world.fTeamMgr.GetFleet(2), nullptr);
    EXPECT_EQ(world.fTeamAI.fCalls, (std::vector<std::string>{"fleet 2", "fleet add 60 0"}));
}

TEST(Teams, TalliesSumOverTeamsOfARelation)
{
    tTeamWorld world;
    world.fTeamMgr.GetTeam(0);
    world.fTeamMgr.GetTeam(1);
    world.fTeamMgr.GetTeam(2);
    world.fTeamMgr.AddTally(1, 10, 0);
    world.fTeamMgr.AddTally(2, 5, 1);
    world.fTeamMgr.AddTally(2, 4, 2);
    // Tally 3 does not exist, so the 99 must not show up in any sum.
    world.fTeamMgr.AddTally(2, 99, 3);
    EXPECT_EQ(world.fTeamMgr.SumTallies(0, 6, 0), 10);
    // Index 3 reads tallies 1 and 2 together: 5 + 4 from team 2 and nothing from team 1.
    EXPECT_EQ(world.fTeamMgr.SumTallies(0, 6, 3), 9);
    // A tally stops at the ends of its range.
    world.fTeamMgr.AddTally(1, std::numeric_limits<int32_t>::max(), 0);
    // The tally already held 10, so adding the maximum would pass the end of the range.
    EXPECT_EQ(world.fTeamMgr.FindTeam(1)->GetTally(0), std::numeric_limits<int32_t>::max());
    world.fTeamMgr.AddTally(1, std::numeric_limits<int32_t>::min(), 1);
    world.fTeamMgr.AddTally(1, -1, 1);
    // The first call takes the tally from 0 to the minimum exactly; the further -1 must leave it
    // there.
    EXPECT_EQ(world.fTeamMgr.FindTeam(1)->GetTally(1), std::numeric_limits<int32_t>::min());
}

// An AI bound after the teams were made hears of each of them, then of what they do; the
// one bound before hears nothing more.
TEST(Teams, AIBoundLaterIsToldOfTheTeamsThatExistAndOfWhatFollows)
{
    tTeamWorld world;
    world.fTeamMgr.GetTeam(5);
    world.fTeamMgr.GetTeam(1);
    auto* ship = new tProbeBody(70, true);
    ASSERT_TRUE(world.fManager.AddEntity(ship));
    ship->SetTeam(5, 0);
    world.fTeamAI.fCalls.clear();

    tFakeTeamAI later;
    world.fTeamMgr.SetAI(&later);
    EXPECT_EQ(world.fTeamMgr.GetAI(), &later);
    // The teams were made as 5, then 1, but are announced by index. Ship 70, a member already, is
    // not reported to the new AI.
    EXPECT_EQ(later.fCalls, (std::vector<std::string>{"made 1", "made 5"}));
    world.fTeamMgr.GetTeam(7);
    world.fTeamMgr.SetRelation(5, 1, 5);
    world.fManager.RemoveEntity(70);
    world.fTeamMgr.EndBattle();
    // Ship 70 joined under the earlier AI, yet its leaving is told to the new one. The teams end
    // in index order.
    EXPECT_EQ(later.fCalls, (std::vector<std::string>{"made 1", "made 5", "made 7", "relation 5 1", "forget 5 70",
                                                      "gone 1", "gone 5", "gone 7"}));
    EXPECT_TRUE(world.fTeamAI.fCalls.empty());

    // Unbound: no team tells anyone.
    world.fTeamMgr.SetAI(nullptr);
    later.fCalls.clear();
    world.fTeamMgr.GetTeam(2);
    // Team 2 is made and deleted with no AI bound, so both steps must stay silent.
    world.fTeamMgr.EndBattle();
    EXPECT_TRUE(later.fCalls.empty());
    EXPECT_TRUE(world.fTeamAI.fCalls.empty());
}

TEST(Teams, ANewTeamAsksTheChooserForItsRaceOnceAndKeepsAnUnsetAnswerUnset)
{
    tTeamWorld world;
    std::vector<int32_t> asked;
    world.fTeamMgr.SetRaceChooser([&asked](int32_t team) {
        asked.push_back(team);
        // Team 4 is the case of a chooser that declines; the others get their index modulo 10.
        return team == 4 ? tTeam::kNoRace : team % 10;
    });
    EXPECT_EQ(world.fTeamMgr.GetTeam(7)->GetRace(), 7);
    EXPECT_EQ(world.fTeamMgr.GetTeam(4)->GetRace(), tTeam::kNoRace);
    // A team that exists is not asked again, and its first ship still sets an unset race.
    world.fTeamMgr.GetTeam(7);
    world.fTeamMgr.TakeRaceIfUnset(4, 3);
    // Team 7 has its race from the chooser, so the 3 offered here is ignored.
    world.fTeamMgr.TakeRaceIfUnset(7, 3);
    EXPECT_EQ(world.fTeamMgr.GetTeam(4)->GetRace(), 3);
    EXPECT_EQ(world.fTeamMgr.GetTeam(7)->GetRace(), 7);
    EXPECT_EQ(asked, (std::vector<int32_t>{7, 4}));
    // A team outside the table asks nothing; after the battle's end the team is new again.
    EXPECT_EQ(world.fTeamMgr.GetTeam(20), nullptr);
    world.fTeamMgr.EndBattle();
    EXPECT_EQ(world.fTeamMgr.GetTeam(4)->GetRace(), tTeam::kNoRace);
    // Team 4 was deleted with its race of 3, so the new one asks the chooser again and is unset
    // once more.
    EXPECT_EQ(asked, (std::vector<int32_t>{7, 4, 4}));
    // Without a chooser the race stays unset.
    world.fTeamMgr.SetRaceChooser({});
    // An empty function counts as no chooser, so it is not called.
    EXPECT_EQ(world.fTeamMgr.GetTeam(8)->GetRace(), tTeam::kNoRace);
}

}  // namespace
