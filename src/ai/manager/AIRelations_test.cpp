/*
 * Checks the order of the relation sources and the side table, using fake teams whose answers are
 * set pair by pair.
 */
#include "ai/manager/AIRelations.h"

#include "ai/manager/AIWorld.h"
#include "entity/testing/EntityFakes.h"

#include <gtest/gtest.h>

namespace nAI {
namespace {

// Answers for the ordered pair 1, 4 only, so a lookup made the wrong way round would read 0.
class tMissionWorld : public tAIWorld {
public:
    int32_t MissionRelation(int32_t from, int32_t to) const override { return from == 1 && to == 4 ? fMission : 0; }
    int32_t fMission = 0;
};

TEST(AIRelations, TheSideOfATeamIsOneTableOverTheRelationAndZeroAsksTheMission)
{
    nEntityTest::tFakeTeams teams;
    tMissionWorld world;
    world.fLocalTeam = 1;
    const tAIRelations relations(&teams, world);
    struct tCase {
        int32_t fRelation;
        int32_t fSide;
    };
    // The ends -1 and 8 lie outside the known relations. As -1 is not 0, the team manager's answer
    // stands and the mission is not asked.
    const tCase cases[] = {{-1, -1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 0}, {7, -1}, {8, -1}};
    for (const tCase& c : cases) {
        teams.fRelations[{1, 3}] = c.fRelation;
        EXPECT_EQ(relations.GetSideIndex(3), c.fSide) << c.fRelation;
    }
    // Team 4 is unknown to the team manager: the mission answers.
    for (const tCase& c : cases) {
        world.fMission = c.fRelation;
        EXPECT_EQ(relations.GetSideIndex(4), c.fSide) << c.fRelation;
    }
    world.fMission = 0;
    EXPECT_EQ(relations.GetSideIndex(4), -1);
}

TEST(AIRelations, OnlyANeutralPairIsRaisedToWarAndOnlyInTheAIsView)
{
    nEntityTest::tFakeTeams teams;
    const tAIWorld world;
    tAIRelations relations(&teams, world);
    teams.fRelations[{1, 2}] = 5;
    teams.fRelations[{1, 3}] = 2;
    EXPECT_FALSE(relations.RaiseToWar(1, 3));
    EXPECT_TRUE(relations.RaiseToWar(1, 2));
    EXPECT_EQ(relations.Relation(1, 2), 6);
    EXPECT_EQ(teams.Relation(1, 2), 5);
    // Only (1, 2) was raised; neither the fake teams nor the mission knows (2, 1), so it reads 0.
    EXPECT_EQ(relations.Relation(2, 1), 0);
    EXPECT_EQ(relations.Relation(1, 3), 2);
    relations.ClearRaised();
    EXPECT_EQ(relations.Relation(1, 2), 5);
    const tAIRelations without(nullptr, world);
    EXPECT_EQ(without.Relation(1, 2), 0);
}

}  // namespace
}  // namespace nAI
