/*
 * Checks the three session body functions against a real entity manager and a hand-made mission.
 * The creation tests send one message per body and look at both the returned pointer and the
 * manager's own record under that id. The race tests compare each result with the set of races its
 * rule permits, over many seeds, and call twice to show that the answer depends on the arguments
 * alone.
 */
#include "network/session/SessionBodies.h"

#include "entity/core/EntityMgr.h"
#include "entity/props/Asteroid.h"
#include "entity/props/Astral.h"
#include "entity/props/Corpses.h"
#include "entity/props/DustCloud.h"

#include <gtest/gtest.h>
#include <set>
#include <typeinfo>

namespace {

// The default position has different X and Y values so that swapped axes would show.
kNetMsg_CreatePhysicalEntity BodyMessage(int32_t id, int32_t kind, tVector3 at = {100, 200, 0})
{
    kNetMsg_CreatePhysicalEntity body;
    body.fWord1 = id;
    body.fWord2 = kind;
    body.fPosition = at;
    return body;
}

// Compares the exact class, so a derived or sibling type does not pass. The null check must come
// first, since typeid of a dereferenced null pointer throws.
template <class T>
bool Is(const tEntity* entity)
{
    return entity != nullptr && typeid(*entity) == typeid(T);
}

TEST(SessionBodies, EachKindMakesItsBodyAtThePositionUnderTheId)
{
    tEntityMgr manager;
    struct tCase {
        int32_t fKind;
        bool (*fIs)(const tEntity*);
    };
    // Kinds 18 and -3 have no case of their own and must end as asteroids.
    const tCase cases[] = {
        {0, Is<tEntityAsteroid>},
        {5, Is<tEntityAsteroid>},
        {6, Is<tEntity_Corpses>},
        {7, Is<tEntity_Astral_Sun>},
        {8, Is<tEntity_Astral_Hypermass>},
        {9, Is<tEntity_Astral_Edge_O_Space>},
        {10, Is<tEntity_Astral_Edge_O_Space>},
        {11, Is<tEntity_DustCloud>},
        {13, Is<tEntity_DustCloud>},
        {14, Is<tEntity_Astral_WormHole>},
        {15, Is<tEntity_Astral_Fissure>},
        {16, Is<tEntity_Astral_Ethranian>},
        {17, Is<tEntity_Astral_Pulsar>},
        {18, Is<tEntityAsteroid>},
        {-3, Is<tEntityAsteroid>},
    };
    // Rises by one for each case, so kind 9, the sixth entry, gets id 15 and kind 10 gets 16. The
    // corner checks after the loop rely on those ids; a case added above these two means changing
    // them.
    int32_t id = 10;
    for (const tCase& c : cases) {
        const tEntity* made = CreatePhysicalEntity(manager, BodyMessage(id, c.fKind));
        EXPECT_TRUE(c.fIs(made)) << c.fKind;
        EXPECT_EQ(manager.GetEntity(id), made) << c.fKind;
        if (made != nullptr) {
            EXPECT_EQ(made->GetPosition().fX, 100.0f) << c.fKind;
            EXPECT_EQ(made->GetPosition().fY, 200.0f) << c.fKind;
        }
        ++id;
    }
    EXPECT_EQ(static_cast<const tEntity_Astral_Edge_O_Space*>(manager.GetEntity(15))->GetCorner(), 0);
    EXPECT_EQ(static_cast<const tEntity_Astral_Edge_O_Space*>(manager.GetEntity(16))->GetCorner(), 1);
}

TEST(SessionBodies, IdsOutsideTheTableOrInUseMakeNothing)
{
    tEntityMgr manager;
    // Fills id 3 so that the 3 in the list below is the in-use case; kSlots is the first id past
    // the table.
    ASSERT_NE(CreatePhysicalEntity(manager, BodyMessage(3, 0)), nullptr);
    for (const int32_t id : {-1, 3, tEntityMgr::kSlots, 1 << 30})
        EXPECT_EQ(CreatePhysicalEntity(manager, BodyMessage(id, 7)), nullptr) << id;
    // The refused messages ask for a hazard, so a count still at 0 shows that none of them used up
    // a slot.
    EXPECT_EQ(manager.GetHazardCount(), 0);
}

TEST(SessionBodies, ASeventeenthHazardIsNotMade)
{
    tEntityMgr manager;
    const int32_t hazards[] = {7, 8, 9, 10, 14, 15, 16, 17};
    // The eight hazard kinds take turns, two bodies of each, until the slots are full.
    for (int32_t i = 0; i < tEntityMgr::kHazardSlots; ++i)
        ASSERT_NE(CreatePhysicalEntity(manager, BodyMessage(100 + i, hazards[i % 8])), nullptr) << i;
    // A full table answers -1, not the number of hazards, so the value cannot be used as a plain
    // count.
    EXPECT_EQ(manager.GetHazardCount(), -1);
    for (const int32_t kind : hazards)
        EXPECT_EQ(CreatePhysicalEntity(manager, BodyMessage(200 + kind, kind)), nullptr) << kind;
    // The refused body of kind 7 must not be registered without a slot either; its id stays free.
    EXPECT_EQ(manager.GetEntity(207), nullptr);
    EXPECT_NE(CreatePhysicalEntity(manager, BodyMessage(300, 2)), nullptr);  // no hazard
}

TEST(SessionBodies, TheFormationCodeMovesThePosition)
{
    // 0x185 has bits outside the code that must be ignored, 0x1000 has no code at all, and 0x90
    // and 0xF0 are codes without an offset.
    const std::pair<int32_t, tVector3> cases[] = {
        {0x00, {0, 0, 0}},   {0x10, {0, -25, 0}}, {0x20, {0, 25, 0}},   {0x30, {-25, -25, 0}}, {0x40, {-25, 25, 0}},
        {0x50, {-25, 0, 0}}, {0x60, {25, 0, 0}},  {0x70, {25, -25, 0}}, {0x80, {25, 25, 0}},   {0x185, {25, 25, 0}},
        {0x90, {0, 0, 0}},   {0xF0, {0, 0, 0}},   {0x1000, {0, 0, 0}},
    };
    // The Z of 7 has to come through unchanged. Whole numbers of this size are exact in a float,
    // so plain equality works.
    const tVector3 from(1000, -2000, 7);
    for (const auto& [flags, offset] : cases) {
        const tVector3 to = FormationOffset(flags, from);
        EXPECT_EQ(to.fX, from.fX + offset.fX) << flags;
        EXPECT_EQ(to.fY, from.fY + offset.fY) << flags;
        EXPECT_EQ(to.fZ, 7.0f) << flags;
    }
}

tTeamRaceMission RaceMission()
{
    tTeamRaceMission mission;
    // Team 4 is on the first side and team 5 on the second; team 6 has a role that puts it on
    // neither.
    mission.fParticipants = {{4, 2}, {5, 3}, {6, 1}};
    mission.fFirstSideRace = 3;
    mission.fSecondSideRace = 7;
    // Race 12 is outside the ten races, and its entry must remove nothing even though 0.0 lies
    // outside 0.5 to 1.0.
    mission.fFirstSideTensions = {{0, 0.1f}, {1, 0.7f}, {2, 1.5f}, {12, 0.0f}};
    mission.fSecondSideTensions = {{8, 0.2f}};
    mission.fExtraRaces[0] = 6;
    mission.fExtraRaces[1] = 9;
    return mission;
}

TEST(SessionBodies, TheTeamRaceFollowsTheModeAndTheSameSeedGivesTheSameRace)
{
    const tTeamRaceMission mission = RaceMission();
    struct tCase {
        uint32_t fRule;
        uint32_t fAllowed;
        std::set<int32_t> fRaces;
    };
    // In the last case team 5 uses the second side's list, where race 8 at 0.2 is below 0.5 and
    // drops out.
    const tCase cases[] = {
        {0x10000 | 4, 0x3FF, {3}},
        {0x10000 | 5, 0x3FF, {7}},
        {0x30000 | 4, 0x3FF, {6}},
        {0x50000 | 5, 0x3FF, {9}},
        {0x70000 | 4, 0x3FF, {0, 1, 2, 4, 5, 6, 7, 8, 9}},
        {0x70000 | 4, 1u << 3, {0, 1, 2, 4, 5, 6, 7, 8, 9}},  // shares nothing: ignored
        {0x70000 | 4, (1u << 3) | (1u << 5), {5}},
        {0x20000 | 4, 0x3FF, {1, 3, 4, 5, 6, 7, 8, 9}},  // 0 and 2 outside 0.5 to 1.0
        {0x40000 | 4, 0x3FF, {0, 3, 4, 5, 6, 7, 8, 9}},  // 1 and 2 outside 0.0 to 0.25
        {0x20000 | 5, 0x3FF, {0, 1, 2, 3, 4, 5, 6, 7, 9}},
    };
    for (const tCase& c : cases)
        for (uint32_t seed = 0; seed < 200; ++seed) {
            // Shows that no draw leaves the permitted set; it does not ask for each race of the
            // set to come up.
            const int32_t race = ChooseTeamRace(c.fRule, c.fAllowed, &mission, seed * 7919u);
            EXPECT_TRUE(c.fRaces.count(race)) << std::hex << c.fRule << " seed " << seed << " race " << race;
            EXPECT_EQ(ChooseTeamRace(c.fRule, c.fAllowed, &mission, seed * 7919u), race);
        }
    // A team the mission does not name, and no mission: any race, the same for one seed
    // and team, different teams drawing apart.
    std::set<int32_t> seen;
    for (uint32_t team = 0; team < 40; ++team) {
        // The mission does not name teams 100 to 139, so these calls return their first draw, just
        // as they do with no mission, and the two results must agree.
        const int32_t race = ChooseTeamRace(0x10000 | (team + 100), 0x3FF, &mission, 1234);
        EXPECT_EQ(race, ChooseTeamRace(0x10000 | (team + 100), 0x3FF, nullptr, 1234));
        EXPECT_GE(race, 0);
        EXPECT_LT(race, 10);
        seen.insert(race);
    }
    // The seed is fixed at 1234, so more than three different races can only come from the team id
    // being part of the seed.
    EXPECT_GT(seen.size(), 3u);
}

}  // namespace
