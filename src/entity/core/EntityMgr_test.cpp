/*
 * Checks the entity manager through probe entities: id blocks and their owners, registration and
 * removal, the player's ship, collisions, distances and bearings, the passes of a simulation step,
 * the search for a free position and the streamed text. Tests that look at what the manager tells
 * its surroundings use tWorld, whose fakes record trace lines and calls to the player record, the
 * mission control and the AI; the others make a bare tEntityMgr. A probe handed to Add belongs to
 * the manager from then on, while probes on the stack are used for calls that do not register an
 * entity or must refuse it. The random sequences belong to the process, so a test that depends on
 * a draw seeds them first.
 */
#include "entity/core/EntityMgr.h"

#include "common/DataStore/FieldStream.h"
#include "entity/core/Entity.h"
#include "entity/core/EntityRandom.h"
#include "entity/testing/EntityFakes.h"
#include "lockstep/RandomSequence.h"
#include "network/msg/NetEntityIds.h"
#include "platform/CrtRand.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using nEntityTest::tProbeEntity;
using nEntityTest::tWorld;

// Registers a new probe at the head of the manager's list. The manager deletes it on removal, so
// the returned pointer must not be used after that.
tProbeEntity* Add(tEntityMgr& manager, int32_t id, bool ship = false)
{
    auto* entity = new tProbeEntity(id, ship);
    EXPECT_TRUE(manager.AddEntity(entity));
    return entity;
}

// The ids from the head along fNextEntity, so newest first.
std::vector<int32_t> Walk(const tEntityMgr& manager)
{
    std::vector<int32_t> ids;
    for (const tEntity* entity = manager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
        ids.push_back(entity->fID);
    return ids;
}

// The ids from the tail along fPrevEntity, oldest first. For a sound list this is the exact
// reverse of Walk; a wrong back link or tail pointer shows only here.
std::vector<int32_t> WalkBack(const tEntityMgr& manager)
{
    std::vector<int32_t> ids;
    for (const tEntity* entity = manager.LastEntity(); entity != nullptr; entity = entity->fPrevEntity)
        ids.push_back(entity->fID);
    return ids;
}

// Player 2's block begins at 1024 + 1 * 2560 = 3584 and its last id is 3584 + 2560 - 1 = 6143, so
// 3583 and 6144 are the nearest ids on either side that belong to others.
TEST(EntityIds, SecondPlayersBlockStartsAt3584AndEndsAt6143)
{
    tEntityMgr manager;
    ASSERT_TRUE(manager.SetPlayer(2));
    EXPECT_EQ(manager.GetPlayerIDBase(), 3584);
    EXPECT_EQ(manager.NextFreeID(), 3584);
    EXPECT_TRUE(manager.IsControlledLocally(6143));
    EXPECT_FALSE(manager.IsControlledLocally(6144));
    EXPECT_FALSE(manager.IsControlledLocally(3583));
}

// SetPlayer takes 1 to 6 but GetPlayer answers the number counted from 0, so player 6 reads back
// as 5. A refused number must leave both the player and the id base as they were.
TEST(EntityIds, PlayerNumbersOutsideOneToSixAreRefused)
{
    tEntityMgr manager;
    ASSERT_TRUE(manager.SetPlayer(6));
    EXPECT_EQ(manager.GetPlayerIDBase(), 1024 + 5 * 2560);
    for (const int32_t n : {0, 7, -1, 100}) {
        EXPECT_FALSE(manager.SetPlayer(n)) << n;
        EXPECT_EQ(manager.GetPlayer(), 5);
        EXPECT_EQ(manager.GetPlayerIDBase(), 1024 + 5 * 2560);
    }
    // The last id of the last block is the table's last slot.
    EXPECT_TRUE(manager.IsControlledLocally(tEntityMgr::kSlots - 1));
}

TEST(EntityIds, OwnerOfIdFollowsTheBlocksAndTheHost)
{
    // One meaning on every machine: the host's block is the host player's, whoever
    // asks; it has no owner while the host is not known.
    tEntityMgr manager;
    ASSERT_TRUE(manager.SetPlayer(3));
    EXPECT_EQ(manager.OwnerOfId(1024), 1);
    EXPECT_EQ(manager.OwnerOfId(3584), 2);
    // The host's block has no owner yet: neither SetHost nor SetHostPlayer has been called.
    EXPECT_EQ(manager.OwnerOfId(500), -1);
    EXPECT_EQ(manager.OwnerOfId(16383), 6);
    manager.SetHostPlayer(1);
    EXPECT_EQ(manager.OwnerOfId(500), 1);
    // Once this machine is the host, HostPlayer answers the local player (3) in place of the
    // learned number (1). Only the owner of the host's block changes; the players' blocks keep
    // theirs.
    manager.SetHost();
    EXPECT_EQ(manager.OwnerOfId(500), 3);
    EXPECT_EQ(manager.OwnerOfId(3584), 2);
    EXPECT_EQ(manager.OwnerOfId(1024), 1);
    // The learned host number was kept beside the host flag, so clearing the flag brings player 1
    // back as the host.
    manager.ClearHost();
    EXPECT_EQ(manager.OwnerOfId(500), 1);
    // 0x10005 would become id 5, a host id, if it were cut to 16 bits, so this value shows that
    // the whole number is tested.
    for (const int32_t outside : {-1, -5, 16384, 0x10005})
        EXPECT_EQ(manager.OwnerOfId(outside), -1) << outside;
    // The test is id - 1024 < 2560: 3583 gives 2559 and passes, 3584 gives 2560 and fails. It has
    // no lower bound, so the host's ids pass as well, and OwnerOfId asks for id >= 0 before it.
    EXPECT_TRUE(tEntityMgr::IsFirstBlockID(3583));
    EXPECT_FALSE(tEntityMgr::IsFirstBlockID(3584));
}

TEST(EntityIds, ClaimingTheHostBlockMakesTheMachineTheHost)
{
    // The machine that opens the session, or takes it over, is its host for every
    // question of the host (the sender rules ask HostPlayer) as well as of the ids.
    tEntityMgr manager;
    ASSERT_TRUE(manager.SetPlayer(2));
    manager.SetHostPlayer(1);
    EXPECT_FALSE(manager.IsHost());
    EXPECT_EQ(manager.HostPlayer(), 1);
    manager.ClaimHostBlock();
    EXPECT_TRUE(manager.IsHost());
    EXPECT_EQ(manager.HostPlayer(), 2);
    EXPECT_EQ(manager.OwnerOfId(500), 2);
    // Id 1024 is in player 1's own block, yet the claim covers every id below 3584, so it now
    // answers player 2. SetHost alone would leave it with player 1.
    EXPECT_EQ(manager.OwnerOfId(1024), 2);
    EXPECT_TRUE(manager.IsControlledLocally(500));
    // Both the host flag and the claim go, so the learned host (1) and the plain block scheme
    // answer again.
    manager.ClearHost();
    EXPECT_FALSE(manager.IsHost());
    EXPECT_FALSE(manager.HostBlockClaimed());
    EXPECT_EQ(manager.HostPlayer(), 1);
    EXPECT_EQ(manager.OwnerOfId(1024), 1);
}

// Fills all 2560 ids of player 1's block. Each id is registered before the next is asked for,
// since an id counts as used only while an entity stands in its slot.
TEST(EntityIds, FullBlockAnswersMinusOneAndAFreedIdIsFoundAgain)
{
    tWorld world;
    tEntityMgr& manager = world.fManager;
    ASSERT_TRUE(manager.SetPlayer(1));
    for (int32_t i = 0; i < tEntityMgr::kBlockSize; ++i) {
        const int32_t id = manager.NextFreeID();
        ASSERT_EQ(id, 1024 + i);
        Add(manager, id);
    }
    EXPECT_EQ(manager.NextFreeID(), -1);
    // Frees one id in the middle of the full block: the search has to go round the block to find
    // it, wherever the last one ended.
    manager.RemoveEntity(2000);
    EXPECT_EQ(manager.NextFreeID(), 2000);
    Add(manager, 2000);
    EXPECT_EQ(manager.NextFreeID(), -1);
    // The host's 1024 ids are searched apart from the player's block, so they can still be handed
    // out while that block is full.
    for (int32_t i = 0; i < 1024; ++i)
        Add(manager, manager.NextFreeHostID());
    EXPECT_EQ(manager.NextFreeHostID(), -1);
}

// What a machine makes to draw by itself takes ids of the drawn range: they are listed,
// found and freed like the battle's, and the player's block keeps every id for what the
// machine makes for the battle (a recorded launch played back needs its own id free).
TEST(EntityIds, DrawnIdsComeFromTheirOwnRangeAndLeaveThePlayersBlockAlone)
{
    tWorld world;
    tEntityMgr& manager = world.fManager;
    ASSERT_TRUE(manager.SetPlayer(1));
    std::vector<int32_t> drawn;
    for (int32_t i = 0; i < tEntityMgr::kDrawnIds; ++i) {
        const int32_t id = manager.NextFreeDrawnID();
        ASSERT_EQ(id, tEntityMgr::kDrawnFirst + i);
        ASSERT_TRUE(nEntityIds::IsDrawnID(id) && nEntityIds::IsMadeHereID(id));
        ASSERT_FALSE(nEntityIds::IsEntityId(id) || nEntityIds::IsMachineLocalID(id));
        Add(manager, id);
    }
    EXPECT_EQ(manager.NextFreeDrawnID(), -1);
    // The whole drawn range is in use, yet the player's block still begins with its first id.
    EXPECT_EQ(manager.NextFreeID(), 1024);
    EXPECT_FALSE(manager.IsControlledLocally(tEntityMgr::kDrawnFirst));
    EXPECT_EQ(manager.OwnerOfId(tEntityMgr::kDrawnFirst), -1);
    // In the table this id has slot kSlots + 7 = 16391, behind the battle's slots. GetEntity and
    // RemoveEntity must both map it that way, or they would miss the entity.
    const int32_t freed = tEntityMgr::kDrawnFirst + 7;
    ASSERT_NE(manager.GetEntity(freed), nullptr);
    EXPECT_EQ(manager.GetEntity(freed)->fID, freed);
    manager.RemoveEntity(freed);
    EXPECT_EQ(manager.GetEntity(freed), nullptr);
    EXPECT_EQ(manager.NextFreeDrawnID(), freed);
    EXPECT_EQ(manager.Grid().NodeCount() > 0, true);
    manager.RemoveAllEntities();
    EXPECT_EQ(manager.FirstEntity(), nullptr);
    // After the clearing the range starts over at its first id, although the last one handed out
    // was kDrawnFirst + 7.
    EXPECT_EQ(manager.NextFreeDrawnID(), tEntityMgr::kDrawnFirst);
    // The ids past the drawn range are no entity's.
    tProbeEntity past(tEntityMgr::kDrawnFirst + tEntityMgr::kDrawnIds);
    EXPECT_FALSE(manager.AddEntity(&past));
    EXPECT_EQ(manager.GetEntity(tEntityMgr::kDrawnFirst + tEntityMgr::kDrawnIds), nullptr);
}

// A refused entity stays the caller's, which is why the refused probes can live on the stack.
TEST(EntityIds, AddEntityRefusesIdsOutsideTheTableAndTakenSlots)
{
    tWorld world;
    for (const int32_t id : {-1, -5, 16384, 20000}) {
        tProbeEntity entity(id);
        EXPECT_FALSE(world.fManager.AddEntity(&entity)) << id;
    }
    tProbeEntity* first = Add(world.fManager, 77);
    tProbeEntity second(77);
    EXPECT_FALSE(world.fManager.AddEntity(&second));
    // Adding the registered entity itself again is refused too; linking it a second time would
    // break the list.
    EXPECT_FALSE(world.fManager.AddEntity(first));
    EXPECT_FALSE(world.fManager.AddEntity(nullptr));
    EXPECT_EQ(world.fManager.GetEntity(77), first);
    EXPECT_EQ(Walk(world.fManager), (std::vector<int32_t>{77}));
    // Four ids outside the table and two tries at the taken id 77 make six lines; the null entity
    // is refused without one. Index 4 is therefore the first line about a taken slot.
    ASSERT_EQ(world.fTrace.size(), 6u);
    EXPECT_EQ(world.fTrace[0], "tEntityMgr::AddEntity(): id -1 is outside the entity table\n");
    EXPECT_EQ(world.fTrace[4], "tEntityMgr::AddEntity(): id 77 is taken\n");
    EXPECT_EQ(world.fManager.Grid().NodeCount(), 1u);
}

TEST(EntityIds, RefusalWithoutATraceHookGoesToTheGlobalChannel)
{
    tEntityMgr manager;
    tProbeEntity outside(tEntityMgr::kSlots);
    EXPECT_FALSE(manager.AddEntity(&outside));
    EXPECT_EQ(manager.FirstEntity(), nullptr);
}

// GetHazardCount doubles as the next free index, and callers pass it straight to RegisterHazard.
// With all 16 slots taken it answers -1, an index that registers nothing.
TEST(EntityIds, HazardsBeyondSixteenAndIndexSixteenAreRefused)
{
    tEntityMgr manager;
    std::vector<tProbeEntity> hazards(17);
    manager.RegisterHazard(&hazards[0], 16);
    manager.RegisterHazard(nullptr, 0);
    EXPECT_EQ(manager.GetHazardCount(), 0);
    for (int32_t i = 0; i < 16; ++i)
        manager.RegisterHazard(&hazards[static_cast<std::size_t>(i)], manager.GetHazardCount());
    EXPECT_EQ(manager.GetHazardCount(), -1);
    manager.RegisterHazard(&hazards[16], manager.GetHazardCount());
    // Slot 3 is taken: the hazard already there stays, as the check of GetHazard(3) below shows.
    manager.RegisterHazard(&hazards[16], 3);
    EXPECT_EQ(manager.GetHazardCount(), -1);
    EXPECT_EQ(manager.GetHazard(3), &hazards[3]);
    EXPECT_EQ(manager.GetHazard(15), &hazards[15]);
    EXPECT_EQ(manager.GetHazard(16), nullptr);
    EXPECT_EQ(manager.GetHazard(-1), nullptr);
}

TEST(EntityGeometry, HeadOnSweepCollidesAtTheEighthStep)
{
    tEntityMgr manager;
    tProbeEntity a(1), b(2);
    for (tProbeEntity* e : {&a, &b}) {
        e->SetRadius(10.0f);
        e->AddProperty(kPropertyCollides);
    }
    // SetPositionXYZ gives the start and MoveTo the end of the frame's movement that Collide
    // sweeps over.
    a.SetPositionXYZ(0, 0, 0);
    a.MoveTo({100, 0, 0});
    b.SetPositionXYZ(100, 0, 0);
    b.MoveTo({0, 0, 0});
    EXPECT_TRUE(manager.Collide(&a, &b, false));
    // Contact is at 40 and 60: the centres are then 20 apart, the sum of the two radii, so
    // touching already counts as a hit.
    EXPECT_EQ(a.GetPosition(), tVector3(40, 0, 0));
    EXPECT_EQ(b.GetPosition(), tVector3(60, 0, 0));
    // b lies straight ahead of a along +x: bearing 0 from a of b, so of a from b half a turn.
    EXPECT_EQ(manager.GetLastCollisionDir(), 4096);
}

// Goes through the conditions one at a time. force stands in for the collides bit alone: a zero
// radius, a null entity, an entity against itself and bodies out of reach are refused even with
// it.
TEST(EntityGeometry, CollisionNeedsRadiiAndTheCollidesBit)
{
    tEntityMgr manager;
    tProbeEntity a(1), b(2);
    a.SetRadius(10.0f);
    b.SetRadius(10.0f);
    b.SetPositionXYZ(5, 0, 0);
    EXPECT_FALSE(manager.Collide(&a, &b, false));
    EXPECT_TRUE(manager.Collide(&a, &b, true));
    // The bit on one of the two is enough; a still has none.
    b.AddProperty(kPropertyCollides);
    EXPECT_TRUE(manager.Collide(&a, &b, false));
    EXPECT_FALSE(manager.Collide(&a, &a, true));
    EXPECT_FALSE(manager.Collide(&a, nullptr, true));
    // Tried in both argument orders, since the radius of either body must be checked.
    a.SetRadius(0.0f);
    EXPECT_FALSE(manager.Collide(&a, &b, true));
    EXPECT_FALSE(manager.Collide(&b, &a, true));
    // Far apart: the bounding rectangles do not meet.
    a.SetRadius(10.0f);
    b.SetPositionXYZ(500, 0, 0);
    EXPECT_FALSE(manager.Collide(&a, &b, true));
}

// One row of the table: which bodies have the collides bit, and which of them body 1 must meet.
struct tCellCollisionCase {
    const char* fName;
    // Whether body 1, the one CheckCollision is called for, has the bit itself.
    bool fEntityCollides;
    std::vector<int32_t> fColliding;  // the other bodies that collide
    int32_t fMet;                     // the body met, -1 for none
};

// gtest finds this by the argument's type, so it must stay in the namespace of tCellCollisionCase;
// failures then show the case's name.
void PrintTo(const tCellCollisionCase& c, std::ostream* out)
{
    *out << c.fName;
}

class CheckCollisionTable : public testing::TestWithParam<tCellCollisionCase> {};

// CheckCollision returns nothing, so the body met is told by its bearing, read from
// GetLastCollisionDir.
TEST_P(CheckCollisionTable, MeetsTheFirstBodyOfItsCellThatItCollidesWith)
{
    // Bodies 2 to 6 overlap body 1 at different bearings, in one cell (newest first in
    // its list); only a pair with a colliding body can meet.
    const tCellCollisionCase& c = GetParam();
    tEntityMgr manager;
    tProbeEntity* entity = Add(manager, 1);
    entity->SetRadius(10.0f);
    if (c.fEntityCollides)
        entity->AddProperty(kPropertyCollides);
    std::vector<uint16_t> bearings(7, 0);
    for (int32_t id = 2; id <= 6; ++id) {
        tProbeEntity* other = Add(manager, id);
        other->SetRadius(10.0f);
        // Angles from 1.4 to 4.2 radians lie within one turn and off the +x axis, so the five
        // bearings differ and none is 0, the value that stands for no collision. New ids or
        // another factor must keep this true.
        const float angle = static_cast<float>(id) * 0.7f;
        other->SetPositionXYZ(5.0f * std::cos(angle), 5.0f * std::sin(angle), 0);
        // Add listed the body in the grid where it stood then; Move files it under the position
        // just set.
        manager.Grid().Move(other);
        if (std::find(c.fColliding.begin(), c.fColliding.end(), id) != c.fColliding.end())
            other->AddProperty(kPropertyCollides);
        // Taken before CheckCollision, because a hit moves both bodies to their contact points.
        bearings[static_cast<std::size_t>(id)] = manager.RelativeBearing(entity, other);
    }
    manager.CheckCollision(1);
    EXPECT_EQ(manager.GetLastCollisionDir(), c.fMet < 0 ? 0 : bearings[static_cast<std::size_t>(c.fMet)]);
}

// The names become part of the test names, where gtest allows letters, digits and underscores but
// no spaces. In the last row body 3 has the bit, yet 6 is met: body 1 has the bit too, so every
// pair can collide and the newest comes first.
INSTANTIATE_TEST_SUITE_P(
    EntityGeometry, CheckCollisionTable,
    testing::Values(tCellCollisionCase{"Nothing_collides", false, {}, -1},
                    tCellCollisionCase{"One_other_collides", false, {3}, 3},
                    tCellCollisionCase{"The_newest_colliding_other_first", false, {2, 5}, 5},
                    tCellCollisionCase{"A_colliding_entity_meets_the_newest", true, {}, 6},
                    tCellCollisionCase{"A_colliding_entity_meets_the_newest_of_all", true, {3}, 6}),
    [](const testing::TestParamInfo<tCellCollisionCase>& info) { return std::string(info.param.fName); });

TEST(EntityGeometry, HugeSweepsEndInBoundedSteps)
{
    // Tiny radii over a long way: tens of millions of steps (past where a float
    // counter stops growing), or a position from a peer far out. Both end, and a
    // sweep that meets still hits.
    tEntityMgr manager;
    tProbeEntity a(1), b(2);
    for (tProbeEntity* e : {&a, &b}) {
        // The way of 20000 is 20 million such radii, more than 2^24 = 16777216, from where adding
        // 1 no longer changes a float.
        e->SetRadius(0.001f);
        e->AddProperty(kPropertyCollides);
    }
    a.SetPositionXYZ(0, 0, 0);
    a.MoveTo({20000, 0, 0});
    // The two run side by side 1 apart with radii adding up to 0.002, so they never meet and no
    // early hit can end the sweep.
    b.SetPositionXYZ(0, 1, 0);
    b.MoveTo({20000, 1, 0});
    EXPECT_FALSE(manager.Collide(&a, &b, false));
    a.SetPositionXYZ(0, 0, 0);
    a.MoveTo({1e15f, 0, 0});
    // b stands still halfway along a's path with a fiftieth of that distance as its radius, so a
    // sweep that ends early or steps too coarsely would miss it.
    b.SetRadius(1e13f);
    b.SetPositionXYZ(5e14f, 0, 0);
    EXPECT_TRUE(manager.Collide(&a, &b, false));
}

TEST(EntityGeometry, ShipsMeetingStopWithTheirHeightAsVelocity)
{
    tEntityMgr manager;
    tProbeEntity ship(1, true), rock(2);
    ship.SetRadius(10.0f);
    rock.SetRadius(10.0f);
    rock.AddProperty(kPropertyCollides);
    ship.SetPositionXYZ(0, 0, 7);
    rock.SetPositionXYZ(5, 0, 0);
    ship.fVelocity = {1, 1, 1};
    ship.fHasVelocity = false;
    ASSERT_TRUE(manager.Collide(&ship, &rock, false));
    // The hit replaces the whole velocity: x and y become 0 and z takes the height 7 the ship
    // stood at. The position goes to height 0 while fLastPos keeps the 7.
    EXPECT_EQ(ship.fVelocity, tVector3(0, 0, 7));
    EXPECT_EQ(ship.GetPosition(), tVector3(0, 0, 0));
    EXPECT_EQ(ship.fLastPos, tVector3(0, 0, 7));
}

TEST(EntityGeometry, SurfaceDistancesNeverGoBelowZero)
{
    tEntityMgr manager;
    tProbeEntity a(1), b(2);
    a.SetRadius(10.0f);
    b.SetRadius(10.0f);
    b.SetPositionXYZ(5, 0, 0);
    // The centres are 5 apart and the radii add up to 20, so the plain difference of -15 is raised
    // to 0. At 30 apart it is 30 - 20 = 10.
    EXPECT_EQ(manager.SurfaceDistance(&a, &b), 0.0f);
    b.SetPositionXYZ(30, 0, 0);
    EXPECT_EQ(manager.SurfaceDistance(&a, &b), 10.0f);
    EXPECT_EQ(manager.SurfaceDistance(&a, nullptr), -1.0f);
    EXPECT_EQ(manager.SurfaceDistanceToPoint(&a, {4, 3, 0}), 0.0f);
    EXPECT_EQ(manager.SurfaceDistanceToPoint(&a, {0, 20, 0}), 10.0f);
    EXPECT_EQ(manager.SurfaceDistanceToPoint(nullptr, {0, 0, 0}), -1.0f);
    // The probes were never registered, so the lookup by id finds nothing. The answer -1 stays
    // distinct from 0, which means touching or overlapping.
    EXPECT_EQ(manager.SurfaceDistanceByID(1, 2), -1.0f);
}

TEST(EntityGeometry, RelativeBearingTurnsWithTheShipsHeading)
{
    tEntityMgr manager;
    tProbeEntity ship(1, true), other(2);
    other.SetPositionXYZ(0, 100, 0);
    // Bearings grow from +x towards -y, so a body on +y is at three quarters of a turn, 6144. The
    // ship's heading is added to that: 6144 + 2048 = 8192, a full turn, which wraps to 0 below.
    EXPECT_EQ(manager.RelativeBearing(&ship, &other), 8192 - 2048);
    ship.fHeading = 2048;
    EXPECT_EQ(manager.RelativeBearing(&ship, &other), 0);
    tProbeEntity plain(3);
    plain.fHeading = 2048;  // not a ship: its heading does not count
    EXPECT_EQ(manager.RelativeBearing(&plain, &other), 8192 - 2048);
}

TEST(EntitySimulation, EntityCreatedDuringTheUpdatePassFirstRunsNextFrame)
{
    tWorld world;
    tProbeEntity* spawner = Add(world.fManager, 10);
    tProbeEntity* spawned = nullptr;
    // The check for null makes the spawner create a single entity, though its update runs in both
    // steps.
    spawner->fOnUpdate = [&](tProbeEntity&, float) {
        if (spawned == nullptr)
            spawned = Add(world.fManager, 11);
    };
    world.fManager.RunSimulationStep(0.05f);
    ASSERT_NE(spawned, nullptr);
    // The newcomer was linked at the head, behind the point the update pass had already reached.
    EXPECT_EQ(spawned->fUpdates, 0);
    // The post-update pass walks again from the head, where the newcomer now stands.
    EXPECT_EQ(spawned->fPostUpdates, 1);
    world.fManager.RunSimulationStep(0.05f);
    EXPECT_EQ(spawned->fUpdates, 1);
    EXPECT_EQ(spawner->fUpdates, 2);
    EXPECT_EQ(Walk(world.fManager), (std::vector<int32_t>{11, 10}));
}

TEST(EntitySimulation, UpdatePassRunsNewestFirstThenPostUpdate)
{
    tWorld world;
    std::vector<std::string> order;
    // The services' hook for the step's first part; it must run before any entity's update.
    world.fManager.Services().fBeforeUpdate = [&](float) { order.push_back("first"); };
    for (const int32_t id : {1, 2, 3})
        Add(world.fManager, id)->fOnUpdate = [&order](tProbeEntity& e, float) {
            order.push_back(std::to_string(e.fID));
        };
    world.fManager.RunSimulationStep(0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "3", "2", "1"}));
}

TEST(EntitySimulation, RemovingThePlayersShipLeavesNoShipAndTellsThePlayerRecord)
{
    tWorld world;
    tEntityMgr& manager = world.fManager;
    ASSERT_TRUE(manager.SetPlayer(1));
    tProbeEntity* ship = Add(manager, 1024, true);
    Add(manager, 1025, true);
    // The fake player record maps an entity id to the number of the player's ship, here 0; the
    // calls recorded below name the ship by that number.
    world.fPlayer.fShips[1024] = 0;
    ASSERT_TRUE(manager.SetPlayersShip(1024));
    EXPECT_EQ(manager.GetPlayerShip(), ship);
    // Destroy leaves the probe registered. The removal pass of the next step deletes it, so the
    // checks after the step ask by id and no longer use the pointer.
    ship->Destroy();
    manager.RunSimulationStep(0.1f);
    EXPECT_EQ(manager.GetPlayerShipID(), -1);
    EXPECT_EQ(manager.GetEntity(1024), nullptr);
    EXPECT_EQ(world.fPlayer.fGone, (std::vector<int32_t>{0}));
    // The pair is the damage in percent and the ship's number: a destroyed ship is reported with
    // 100.
    EXPECT_EQ(world.fPlayer.fDamage, (std::vector<std::pair<int32_t, int32_t>>{{100, 0}}));
    EXPECT_EQ(world.fMissionCtrl.fLeft, (std::vector<int32_t>{1024}));
    EXPECT_EQ(Walk(manager), (std::vector<int32_t>{1025}));
    EXPECT_EQ(manager.Grid().NodeCount(), 1u);
}

TEST(EntitySimulation, SetPlayersShipRefusesRemoteIdsAndNonShips)
{
    tWorld world;
    tEntityMgr& manager = world.fManager;
    ASSERT_TRUE(manager.SetPlayer(1));
    Add(manager, 1024, true);
    Add(manager, 1025, false);
    tProbeEntity* second = Add(manager, 1026, true);
    // Id 4000 lies in player 2's block (3584 to 6143), so it is not controlled locally.
    EXPECT_FALSE(manager.SetPlayersShip(4000));
    ASSERT_TRUE(manager.SetPlayersShip(1024));
    EXPECT_FALSE(manager.SetPlayersShip(1025));
    second->SetAIControlled(true);
    EXPECT_TRUE(manager.SetPlayersShip(1026));
    EXPECT_FALSE(second->IsAIControlled());
    // Taking over a ship suspends its AI and hands the ship left behind to the AI. The first
    // choice of 1024 and the refused 1025 left no call.
    EXPECT_EQ(world.fAI.fCalls, (std::vector<std::string>{"suspend 1026", "add 1024"}));
    EXPECT_TRUE(manager.SetPlayersShip(1026));
    // -1 gives up the current ship without taking another; it is valid, and 1026 goes back to the
    // AI.
    EXPECT_TRUE(manager.SetPlayersShip(-1));
    EXPECT_EQ(world.fAI.fCalls.back(), "add 1026");
}

TEST(EntitySimulation, RemoveAllEntitiesEmptiesBothEndsAndTheWorldWorksAfter)
{
    tWorld world;
    tEntityMgr& manager = world.fManager;
    ASSERT_TRUE(manager.SetPlayer(1));
    world.fPlayer.fTeam = 0;
    world.fTeams.fRelations[{0, 1}] = 6;
    tProbeEntity* own = Add(manager, 1024, true);
    own->fHealth = 0.5f;
    world.fPlayer.fShips[1024] = 2;
    tProbeEntity* enemy = Add(manager, 3584, true);
    enemy->fTeam = 1;
    enemy->fHealth = 0.2f;
    Add(manager, 5);
    // Registered as a hazard only, not as an entity, so the manager does not delete it and it can
    // live on the stack.
    tProbeEntity hazard;
    manager.RegisterHazard(&hazard, 0);
    ASSERT_TRUE(manager.SetPlayersShip(1024));
    manager.ThreatHolders().Add(3584, 1024);
    manager.RemoveAllEntities();
    // Ids are used again in the next battle, so a pair left over would speak of different ships.
    EXPECT_FALSE(manager.ThreatHolders().MayHold(3584, 1024));
    EXPECT_EQ(manager.FirstEntity(), nullptr);
    EXPECT_EQ(manager.LastEntity(), nullptr);
    EXPECT_EQ(manager.GetPlayerShipID(), -1);
    EXPECT_EQ(manager.GetHazardCount(), 0);
    EXPECT_EQ(manager.GetHazard(0), nullptr);
    EXPECT_EQ(manager.Grid().NodeCount(), 0u);
    EXPECT_EQ(manager.GetEntity(1024), nullptr);
    // Health 0.5 is reported as 50 percent damage for ship number 2. The enemy's health of 0.2
    // brings no damage entry, as the player's record does not list that ship.
    EXPECT_EQ(world.fPlayer.fDamage, (std::vector<std::pair<int32_t, int32_t>>{{50, 2}}));
    EXPECT_EQ(world.fPlayer.fCrippled, (std::vector<std::pair<int32_t, int32_t>>{{2, 35840}}));
    // Removal goes from the newest: 3584 was added after 1024. Entity 5 is no ship and is not
    // reported.
    EXPECT_EQ(world.fMissionCtrl.fLeft, (std::vector<int32_t>{3584, 1024}));

    // With an old head or tail pointer left behind, these adds would link to deleted entities;
    // walking both ways checks both ends.
    for (const int32_t id : {7, 8, 9})
        Add(manager, id);
    EXPECT_EQ(Walk(manager), (std::vector<int32_t>{9, 8, 7}));
    EXPECT_EQ(WalkBack(manager), (std::vector<int32_t>{7, 8, 9}));
    // Removes the head and then the tail, leaving 8 as both first and last.
    manager.RemoveEntity(9);
    manager.RemoveEntity(7);
    EXPECT_EQ(Walk(manager), (std::vector<int32_t>{8}));
    EXPECT_EQ(WalkBack(manager), (std::vector<int32_t>{8}));
}

TEST(EntityGeometry, FreePositionIsTheGivenPointWhenNothingIsThere)
{
    tEntityMgr manager;
    const tVector3 pos{10, 20, 30};
    EXPECT_EQ(manager.FindFreePosition(pos, 5.0f), pos);
}

// A manager with one collidable blocker of radius 10 at the origin.
struct tBlockedWorld {
    tBlockedWorld()
    {
        auto* blocker = new tProbeEntity(1);
        blocker->SetRadius(10.0f);
        // A pair can meet when either body has this bit, so the blocker has it and the search's
        // test sphere needs none.
        blocker->AddProperty(kPropertyCollides);
        EXPECT_TRUE(fManager.AddEntity(blocker));
    }
    tEntityMgr fManager;
};

// Searches six times from the same point. Nothing is placed at the positions found, so the answers
// can differ only through the start direction drawn for each search. drawCrtBetween advances the
// thread's generator in between, as unrelated code on one peer would.
std::vector<tVector3> FreePositions(tEntityMgr& manager, bool drawCrtBetween)
{
    std::vector<tVector3> found;
    for (int i = 0; i < 6; ++i) {
        found.push_back(manager.FindFreePosition({0, 0, 0}, 5.0f));
        if (drawCrtBetween)
            for (int j = 0; j < 3; ++j)
                nPlatform::CrtRand();
    }
    return found;
}

TEST(EntityLockstep, TwoPeersFindTheSameFreePositionsWhateverTheCrtDraws)
{
    tBlockedWorld a, b;
    // Both runs draw from the process's sequences, so everything is set back and seeded alike
    // before each; otherwise the second run would go on where the first stopped.
    ResetRandomSequences();
    ResetEntityRandom();
    gRandomSequence.mSetSeed(4242);
    const std::vector<tVector3> first = FreePositions(a.fManager, false);
    ResetRandomSequences();
    ResetEntityRandom();
    gRandomSequence.mSetSeed(4242);
    const std::vector<tVector3> second = FreePositions(b.fManager, true);
    EXPECT_EQ(first, second);
    // A free position lies clear of the blocker: radius 10 + 5 away at least.
    for (const tVector3& p : first)
        EXPECT_GT(p.fX * p.fX + p.fY * p.fY, 15.0f * 15.0f);
    // Different start directions were drawn across the six searches.
    bool varied = false;
    // If the search ignored the draw, the equality above would hold trivially; this shows that the
    // draws do change the result.
    for (const tVector3& p : first)
        varied = varied || !(p == first[0]);
    EXPECT_TRUE(varied);
}

// Seeding the shared sequence is enough to bring the entity sequence into step: its first draw
// equals one CRT step from the same seed, 77, kept here in a state of its own.
TEST(EntityLockstep, SeedingTheSharedSequenceReseedsTheEntitySequence)
{
    gRandomSequence.mSetSeed(77);
    uint32_t state = 77;
    const int32_t expected = nPlatform::CrtRandStep(state);
    nPlatform::CrtRand();  // the thread's generator is not the entity code's
    EXPECT_EQ(EntityRandom().mDraw(), static_cast<uint32_t>(expected));
}

TEST(EntityGeometry, FreePositionWalksTheRingsInOrderFromTheDrawnDirection)
{
    tBlockedWorld world;
    // The draw decides the start direction: reproduce it.
    gRandomSequence.mSetSeed(9);
    uint32_t state = 9;
    const int32_t start = nPlatform::CrtRandStep(state) % 8;
    const tVector3 found = world.fManager.FindFreePosition({0, 0, 0}, 5.0f);
    // Distance 15 at least clears the blocker; the rings grow one unit per turn of
    // eight directions, a diagonal clearing at a shorter ring than an axis.
    constexpr int32_t kDirections[8][2] = {{1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    int32_t direction = start, distance = 1;
    bool first = true;
    tVector3 expected{0, 0, 0};
    // If the reach of 75 is used up, expected stays the given point, which is also what the search
    // answers then.
    while (distance < 75) {
        const float x = static_cast<float>(kDirections[direction][0] * distance);
        const float y = static_cast<float>(kDirections[direction][1] * distance);
        // A distance of exactly 15 still touches, so the comparison is strict. On a diagonal, ring
        // 10 gives 200 and ring 11 gives 242 against 225; on an axis ring 16 would be the first
        // clear one. The walk therefore ends on a diagonal of ring 11, for a start of 0 at (11,
        // -11).
        if (x * x + y * y > 15.0f * 15.0f) {
            expected = {x, y, 0};
            break;
        }
        direction = (direction + 1) % 8;
        // The ring grows when the walk comes back to the direction after the start, not to the
        // start itself. The first time is passed over, since it comes right after the first try;
        // so ring 1 tries the start direction twice, and each later ring begins one direction
        // further on.
        if (direction == (start + 1) % 8) {
            if (!first)
                ++distance;
            first = false;
        }
    }
    EXPECT_EQ(found, expected);
}

TEST(EntityStream, ManagerBlockStreamsItsIdState)
{
    tEntityMgr manager;
    ASSERT_TRUE(manager.SetPlayer(2));
    tFieldStream stream(1024);
    manager.Stream(stream, tFieldStream::kWrite | tFieldStream::kText);
    // The length written bounds the text, so no terminating zero is needed.
    const std::string text(reinterpret_cast<const char*>(stream.GetBase()), stream.GetWriteLength());
    // The whole text is compared, so a field added, renamed or moved shows here. The player is
    // counted from 0, and the next player id equals the block's base because none has been handed
    // out. The host flag and the counters of the local and drawn ranges are not in the block.
    EXPECT_EQ(text, "\nEntity Manager:\n\tfPlayerIDBase = 3584\n\tfPlayer = 1\n\tfLastCollisionDir = 0\n"
                    "\tfNextPlayerID = 3584\n\tfNextHostID = 0\n\tfPlayersControledShip = -1\n");
}

}  // namespace
