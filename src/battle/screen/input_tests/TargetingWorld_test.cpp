/*
 * Checks the view of the entity manager that targeting works on: walking the entity list, facts
 * about single entities, the search for the next candidate and the choice of a ship to jump to.
 * The first test fills a world with one entity of each sort and puts every question to it. The
 * second gives ships test system sets with bridges and needs a real team manager in place of the
 * fake one. Answers that relate to the player depend on SetPlayersShip having been called.
 */
#include "battle/screen/TacticalTargeting.h"
#include "entity/specs/EntityBits.h"
#include "entity/specs/ShipEnums.h"
#include "entity/teams/TeamMgr.h"
#include "entity/testing/BoardingTestSupport.h"
#include "entity/testing/EntityShipTestAccess.h"
#include "entity/testing/FlightTestSupport.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace nTargetingWorldTest {

using tState_Namespace_Tactical::tEntityTargetingWorld;

constexpr int32_t kOwn = nShipTest::tFlightWorld::kLocalID;
constexpr int32_t kHiddenShip = kOwn + 1;
constexpr int32_t kEnemy = 2001;
constexpr int32_t kWeapon = 2002;
constexpr int32_t kPlanet = 2003;

class TargetingWorld : public ::testing::Test {
protected:
    nEntityTest::tProbeBody* AddBody(int32_t id, bool ship, const tVector3& at)
    {
        auto* body = new nEntityTest::tProbeBody(id, ship);
        body->SetPosition(at);
        body->SetRadius(5.0f);
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and do not
        // compile in a function that returns one.
        EXPECT_TRUE(fWorld.fManager.AddEntity(body));
        return body;
    }

    nShipTest::tFlightWorld fWorld;
    tEntityTargetingWorld fTargeting{fWorld.fManager};
};

TEST_F(TargetingWorld, AnswersFromTheEntitiesOfTheManager)
{
    // An empty world answers -1 for both, the same value that ends the walks below.
    EXPECT_EQ(fTargeting.PlayerShipId(), -1);
    EXPECT_EQ(fTargeting.FirstId(), -1);
    tEntityShip* own = fWorld.AddShip(kOwn);
    own->SetTeam(1, 0);
    tEntityShip* hidden = fWorld.AddShip(kHiddenShip, {0, 300, 0});
    hidden->SetIntelligenceLevel(13);
    hidden->SetWarpingOut(true);
    nEntityTest::tProbeBody* enemy = AddBody(kEnemy, true, {100, 0, 0});
    enemy->SetTeam(2, 0);
    enemy->AddProperty(kPropertyTargetable);
    nEntityTest::tProbeBody* weapon = AddBody(kWeapon, false, {0, 50, 0});
    weapon->AddClassification(kEntityWeapon);
    weapon->SetTargetID(kOwn);
    nEntityTest::tProbeBody* planet = AddBody(kPlanet, true, {0, 0, 500});
    planet->AddClassification(kEntityPlanet);
    // The key holds the other entity's team first and the player's team second: the enemy is in 2,
    // the own ship in 1.
    fWorld.fTeams.fRelations[{2, 1}] = 5;
    ASSERT_TRUE(fWorld.fManager.SetPlayersShip(kOwn));

    EXPECT_EQ(fTargeting.PlayerShipId(), kOwn);
    std::vector<int32_t> forwards, backwards;
    for (int32_t id = fTargeting.FirstId(); id >= 0; id = fTargeting.NextId(id))
        forwards.push_back(id);
    for (int32_t id = fTargeting.LastId(); id >= 0; id = fTargeting.PreviousId(id))
        backwards.insert(backwards.begin(), id);
    EXPECT_EQ(forwards.size(), 5u);
    // A new entity goes to the front of the list.
    EXPECT_EQ(forwards, (std::vector<int32_t>{kPlanet, kWeapon, kEnemy, kHiddenShip, kOwn}));
    EXPECT_EQ(forwards, backwards);
    EXPECT_EQ(fTargeting.NextId(999), -1);

    EXPECT_TRUE(fTargeting.Exists(kEnemy));
    EXPECT_FALSE(fTargeting.Exists(999));
    EXPECT_TRUE(fTargeting.IsShip(kEnemy));
    EXPECT_FALSE(fTargeting.IsShip(kWeapon));
    EXPECT_TRUE(fTargeting.IsWeapon(kWeapon));
    EXPECT_TRUE(fTargeting.IsPlanet(kPlanet));
    EXPECT_FALSE(fTargeting.IsPlanet(kEnemy));
    EXPECT_TRUE(fTargeting.IsTargetable(kEnemy));
    EXPECT_FALSE(fTargeting.IsTargetable(kWeapon));
    EXPECT_TRUE(fTargeting.HasWarpedOut(kHiddenShip));
    EXPECT_FALSE(fTargeting.HasWarpedOut(kEnemy));
    EXPECT_EQ(fTargeting.TargetOf(kWeapon), kOwn);
    EXPECT_EQ(fTargeting.TargetOf(999), -1);
    EXPECT_EQ(fTargeting.VisibilityToPlayer(kHiddenShip), 13);
    EXPECT_EQ(fTargeting.RelationToPlayer(kEnemy), 5);
    EXPECT_EQ(fTargeting.RelationToPlayer(999), 0);
    // The centres are 100 apart; the own ship's radius of 10 and the body's 5 come off.
    EXPECT_FLOAT_EQ(fTargeting.SurfaceDistanceToPlayer(kEnemy), 85.0f);

    // The cycling's walk on the entities: the own ship, the hidden ship and what is not
    // targetable are passed over.
    own->AddProperty(kPropertyTargetable);
    hidden->AddProperty(kPropertyTargetable);
    planet->AddProperty(kPropertyTargetable);
    struct tCase {
        int32_t fStart, fDirection, fKind, fExpected;
    };
    // The list runs planet, weapon, enemy, hidden ship, own ship; direction 1 follows it and -1
    // goes back. From the own ship back, the hidden ship is skipped and the enemy found. From the
    // hidden ship forwards only the own ship is left, and the answer is -1: the search does not
    // wrap round to the enemy.
    const tCase cases[] = {
        {kOwn, -1, 1, kEnemy},   {kOwn, -1, 3, kEnemy},     {kOwn, -1, 2, -1},    {kOwn, -1, 0, kEnemy},
        {kWeapon, 1, 0, kEnemy}, {kWeapon, -1, 0, kPlanet}, {kWeapon, -1, 3, -1}, {kHiddenShip, 1, 1, -1},
        {999, 1, 0, -1},         {kOwn, -1, 4, -1},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fStart << " " << c.fDirection << " " << c.fKind);
        EXPECT_EQ(fTargeting.FindCandidate(c.fStart, c.fDirection, c.fKind), c.fExpected);
        // The walk over the answers of single entities agrees.
        EXPECT_EQ(fTargeting.tTargetingWorld::FindCandidate(c.fStart, c.fDirection, c.fKind), c.fExpected);
    }
    // With the relation at 2 instead of 5 the enemy answers to kind 2, for which the same search
    // gave -1 in the table.
    fWorld.fTeams.fRelations[{2, 1}] = 2;
    EXPECT_EQ(fTargeting.RelationToPlayer(kEnemy), 2);
    EXPECT_EQ(fTargeting.FindCandidate(kOwn, -1, 2), kEnemy);
    // Naming the base class bypasses the override, so both versions are held to the same answer.
    EXPECT_EQ(fTargeting.tTargetingWorld::FindCandidate(kOwn, -1, 2), kEnemy);
}

// A ship's test set with a bridge group whose team is the services' (the team the
// bridges belong to is the one they were made in).
struct tBridgedSet {
    explicit tBridgedSet(int32_t homeTeam)
    {
        // Has to come before the bridges are added, as they take their home team from the services
        // at that moment.
        fServices.fTeam = homeTeam;
        nShipTest::AddBridgeGroup(fSet, 4);
    }
    nShipSysTest::tFakeShipServices fServices;
    tTestShipSystems fSet{fServices};
};

TEST_F(TargetingWorld, AJumpGoesToAShipOfTheOwnTeamWhoseBridgesAreItsOwn)
{
    tTeamMgr teams(fWorld.fManager);
    // The manager now points at a local object; the test sets the pointer back to the world's own
    // teams before that object goes.
    fWorld.fManager.Services().fTeams = &teams;
    teams.GetTeam(0);
    teams.GetTeam(1);
    struct tShip {
        const char* fName;
        int32_t fId;
        int32_t fTeam;
        bool fBridges;
        bool fCaptured;
        int32_t fHull;
        bool fExpected;
    };
    // The first ship meets every condition, and each of the others fails one of them.
    const tShip ships[] = {
        {"a teammate", kOwn + 1, 0, true, false, 0, true},
        {"a captured teammate", kOwn + 2, 0, true, true, 0, false},
        {"a fighter of the team", kOwn + 3, 0, true, false, kHullFTR, false},
        {"a teammate without bridges", kOwn + 4, 0, false, false, 0, false},
        {"a ship of another team", kEnemy, 1, true, false, 0, false},
    };
    tEntityShip* own = fWorld.AddShip(kOwn);
    own->SetTeam(0, 0);
    // Held by pointer because the ships keep the address of each set's fSet, which must not move
    // when the vector grows.
    std::vector<std::unique_ptr<tBridgedSet>> sets;
    std::vector<std::pair<tEntityShip*, tShipSystems*>> ownSets;
    for (const tShip& s : ships) {
        tEntityShip* ship = fWorld.AddShip(s.fId, {100, 0, 0});
        ship->SetHullType(s.fHull);
        ship->SetTeam(s.fTeam, 0);
        if (!s.fBridges)
            continue;
        // Bridges made in team 1 of a ship now in team 0 are captured.
        sets.push_back(std::make_unique<tBridgedSet>(s.fCaptured ? 1 : s.fTeam));
        // The captured ship's bridges were made in team 1 while its services now say 0. For the
        // other ships this changes nothing.
        sets.back()->fServices.fTeam = s.fTeam;
        ownSets.emplace_back(ship, tEntityShipTestAccess::Systems(*ship));
        tEntityShipTestAccess::Systems(*ship) = &sets.back()->fSet;
    }
    // This is the ship that qualifies in the loop below, so the refusal comes from the missing
    // player's ship alone.
    EXPECT_FALSE(fTargeting.IsJumpableTeamShip(kOwn + 1)) << "no player's ship";
    EXPECT_TRUE(fWorld.fManager.SetPlayersShip(kOwn));
    for (const tShip& s : ships) {
        SCOPED_TRACE(s.fName);
        EXPECT_EQ(fTargeting.IsJumpableTeamShip(s.fId), s.fExpected);
    }
    EXPECT_FALSE(fTargeting.IsJumpableTeamShip(999));
    // Without the battle's team manager no team is known.
    fWorld.fManager.Services().fTeams = &fWorld.fTeams;
    EXPECT_FALSE(fTargeting.IsJumpableTeamShip(kOwn + 1));
    // The test sets end with this function but the ships live on in the fixture's world, so each
    // gets its own set back first.
    for (auto& [ship, set] : ownSets)
        tEntityShipTestAccess::Systems(*ship) = set;
}

}  // namespace nTargetingWorldTest
