/*
 * Drives the spatial grid, mostly through an entity manager, and checks which cells list an
 * entity, how many nodes the grid holds, and what its neighbour and sight queries answer.
 * AddEntity puts an entity into the cells its radius reaches. After a change of position, Move on
 * the grid brings the cell lists up to date, sometimes in a later frame, because nodes carry a
 * frame stamp. One long pseudo-random test runs tCellListModel beside the grid and compares the
 * two, while the sight tests share the tSightLine setup. The expected numbers rest on cells 100
 * units wide, with cell 128 centred on the origin.
 */
#include "entity/core/SpatialGrid.h"

#include "entity/core/EntityMgr.h"
#include "entity/testing/EntityFakes.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using nEntityTest::tProbeEntity;

// One coordinate and the cell index expected for it on either axis. fName becomes part of the
// test's name, so it must be unique and hold nothing but letters, digits and underscores.
struct tCellCase {
    const char* fName;
    float fCoordinate;
    int32_t fCell;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// tCellCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const tCellCase& c, std::ostream* out)
{
    *out << c.fName << " (" << c.fCoordinate << " -> " << c.fCell << ")";
}

class CellOfTable : public testing::TestWithParam<tCellCase> {};

TEST_P(CellOfTable, RoundsHalfToEvenAndClampsToTheEdge)
{
    const tCellCase& c = GetParam();
    // The same coordinate is tried on x and then on y, so an axis that rounds or clamps
    // differently fails on its own line.
    EXPECT_EQ(tSpatialGrid::CellOf(c.fCoordinate, 0.0f).fX, c.fCell);
    EXPECT_EQ(tSpatialGrid::CellOf(0.0f, c.fCoordinate).fY, c.fCell);
}

// The index is the coordinate / 100, rounded half to even, plus 128, held to 0..255. So 50 gives
// 0.5, then 0, then 128, while 150 gives 1.5, then 2, then 130. The ten-million cases catch
// narrowing before the clamp: -100000 + 128 = -99872 cut to 16 bits would be 31200 and end at 255
// instead of 0. 3.0e38 does not fit an int32_t, so it has to be limited while still a float.
INSTANTIATE_TEST_SUITE_P(
    Grid, CellOfTable,
    testing::Values(tCellCase{"Below_half", 49.9f, 128}, tCellCase{"Half_to_even", 50.0f, 128},
                    tCellCase{"One_and_a_half_to_even", 150.0f, 130}, tCellCase{"Minus_half_to_even", -50.0f, 128},
                    tCellCase{"Origin", 0.0f, 128}, tCellCase{"Last_inside", 12700.0f, 255},
                    tCellCase{"Far_negative", -1'000'000.0f, 0}, tCellCase{"Far_positive", 1'000'000.0f, 255},
                    tCellCase{"Beyond_sixteen_bits", 10'000'000.0f, 255},
                    tCellCase{"Beyond_sixteen_bits_negative", -10'000'000.0f, 0}, tCellCase{"Huge", 3.0e38f, 255}),
    [](const testing::TestParamInfo<tCellCase>& info) { return std::string(info.param.fName); });

// GetCell and GetCellAt answer null outside the grid, unlike CellOf, which clamps: 1'000'000 gives
// index 255 there but no cell here. The indices are unsigned, so a -1 arrives as 0xFFFFFFFF and
// must be refused as too large.
TEST(Grid, CellOutsideTheGridIsNull)
{
    tEntityMgr manager;
    const tSpatialGrid& grid = manager.Grid();
    EXPECT_NE(grid.GetCell(255, 255), nullptr);
    EXPECT_EQ(grid.GetCell(256, 0), nullptr);
    EXPECT_EQ(grid.GetCell(0, 0xFFFFFFFFu), nullptr);
    EXPECT_EQ(grid.GetCellAt(1'000'000.0f, 0.0f), nullptr);
    EXPECT_EQ(grid.GetCellAt(0.0f, 0.0f), grid.GetCell(128, 128));
}

// The square reaches from -150 to 150 on both axes. Those edges are -1.5 and 1.5 cells, which
// round to even as -2 and 2, hence 126 to 130 and 5 x 5 = 25 nodes.
TEST(Grid, EntityOfRadius150AtTheOriginCoversCells126To130)
{
    tEntityMgr manager;
    auto* entity = new tProbeEntity(1);
    entity->SetRadius(150.0f);
    ASSERT_TRUE(manager.AddEntity(entity));
    // The loop looks two cells past the square on each side. The node count after it rules out
    // nodes farther away.
    for (uint32_t cx = 124; cx <= 132; ++cx)
        for (uint32_t cy = 124; cy <= 132; ++cy) {
            const bool inside = cx >= 126 && cx <= 130 && cy >= 126 && cy <= 130;
            EXPECT_EQ(manager.Grid().Lists(cx, cy, entity), inside) << cx << " " << cy;
        }
    EXPECT_EQ(manager.Grid().NodeCount(), 25u);
    manager.RemoveEntity(1);
    EXPECT_EQ(manager.Grid().NodeCount(), 0u);
}

// Each cell counts its colliding nodes: the count follows the flag set and cleared after
// the entity is listed (other flags change nothing), a move across cells, a removal and
// an entity listed with the flag already set.
TEST(Grid, TheCollidingCountFollowsFlagsMovesAndRemovals)
{
    tEntityMgr manager;
    const tSpatialGrid& grid = manager.Grid();
    // Reads the count straight from the cell. GetCell's result is not tested for null, so the
    // indices passed must lie inside the grid.
    const auto colliders = [&grid](uint32_t cx, uint32_t cy) { return grid.GetCell(cx, cy)->fColliders; };
    auto* entity = new tProbeEntity(1);
    entity->SetRadius(150.0f);
    ASSERT_TRUE(manager.AddEntity(entity));
    EXPECT_EQ(colliders(128, 128), 0);
    entity->AddProperty(kPropertyCollides | kPropertyDrawn);
    for (uint32_t cx = 125; cx <= 131; ++cx)
        EXPECT_EQ(colliders(cx, 128), cx >= 126 && cx <= 130 ? 1 : 0) << cx;
    // Dropping an unrelated flag and setting the colliding flag a second time must both leave the
    // count at 1. A count raised on each call, rather than on a change of the flag, would show 2.
    entity->RemoveProperty(kPropertyDrawn);
    entity->AddProperty(kPropertyCollides);
    EXPECT_EQ(colliders(126, 126), 1);
    // The move happens in a later frame than the insertion. At x = 1000 the square runs from 850
    // to 1150, which is 8.5 and 11.5 cells, so it covers 136 to 140 and leaves 126 to 130
    // entirely.
    manager.Grid().SetFrame(manager.Grid().GetFrame() + 1);
    entity->MoveTo({1000, 0, 0});
    manager.Grid().Move(entity);
    EXPECT_EQ(colliders(126, 128), 0);
    EXPECT_EQ(colliders(138, 128), 1);
    entity->RemoveProperty(kPropertyCollides);
    EXPECT_EQ(colliders(138, 128), 0);
    auto* other = new tProbeEntity(2);
    other->SetRadius(5.0f);
    other->SetPositionXYZ(1000, 0, 0);
    // The flag is set before AddEntity, so the insertion itself has to count it. The first entity
    // still lies in cell 138 but lost its flag above, so the 1 comes from this entity alone.
    other->AddProperty(kPropertyCollides);
    ASSERT_TRUE(manager.AddEntity(other));
    EXPECT_EQ(colliders(138, 128), 1);
    manager.RemoveEntity(2);
    EXPECT_EQ(colliders(138, 128), 0);
    // The entity is removed with its flag still set, so taking out its nodes must also lower the
    // counts. The loop spans both the cells it first covered and those it moved to.
    entity->AddProperty(kPropertyCollides);
    manager.RemoveEntity(1);
    for (uint32_t cx = 120; cx <= 140; ++cx)
        EXPECT_EQ(colliders(cx, 128), 0) << cx;
}

TEST(Grid, SmallMoveInsideACellKeepsItsNode)
{
    tEntityMgr manager;
    auto* entity = new tProbeEntity(1);
    entity->SetRadius(5.0f);
    entity->SetPositionXYZ(10, 10, 0);
    ASSERT_TRUE(manager.AddEntity(entity));
    // The node's address is kept to show that the move reuses the node rather than replacing it
    // with an equal one. Before and after, x spans 5..15 and 6..16, both inside cell 128.
    const tSpatialGrid::tNode* before = manager.Grid().NodeOf(128, 128, entity);
    ASSERT_NE(before, nullptr);
    manager.Grid().SetFrame(manager.Grid().GetFrame() + 1);
    entity->MoveTo({11, 10, 0});
    manager.Grid().Move(entity);
    EXPECT_EQ(manager.Grid().NodeOf(128, 128, entity), before);
    EXPECT_EQ(manager.Grid().NodeCount(), 1u);
    // The last registered position must advance even when no cell changes, since a later move
    // takes the old square from it.
    EXPECT_EQ(entity->fLastMapPos, tVector3(11, 10, 0));
}

TEST(Grid, MoveAcrossCellsLeavesTheOldOnes)
{
    tEntityMgr manager;
    auto* entity = new tProbeEntity(1);
    entity->SetRadius(5.0f);
    ASSERT_TRUE(manager.AddEntity(entity));
    manager.Grid().SetFrame(manager.Grid().GetFrame() + 1);
    // 300 is three cells from the origin, so the entity goes from cell 128 to 131, and with radius
    // 5 it covers one cell at either end.
    entity->MoveTo({300, 0, 0});
    manager.Grid().Move(entity);
    EXPECT_FALSE(manager.Grid().Lists(128, 128, entity));
    EXPECT_TRUE(manager.Grid().Lists(131, 128, entity));
    EXPECT_EQ(manager.Grid().NodeCount(), 1u);
}

TEST(Grid, TwoMovesInOneFrameLeaveNoNodeBehind)
{
    // A node kept by its frame stamp in a cell outside the last registration would
    // outlive the entity: removal walks only the last registration's cells.
    tEntityMgr manager;
    auto* entity = new tProbeEntity(1);
    entity->SetRadius(5.0f);
    ASSERT_TRUE(manager.AddEntity(entity));
    // SetFrame is not called in this test, so the insertion and the three moves share one frame.
    // The entity passes through cells 131, 134 and 137, and just the last may still list it.
    for (const float x : {300.0f, 600.0f, 900.0f}) {
        entity->MoveTo({x, 0, 0});
        manager.Grid().Move(entity);
    }
    EXPECT_EQ(manager.Grid().NodeCount(), 1u);
    manager.RemoveEntity(1);
    EXPECT_EQ(manager.Grid().NodeCount(), 0u);
    EXPECT_FALSE(manager.Grid().Lists(131, 128, entity));
}

TEST(Grid, RemoveKeepsNodesJustInsertedByTheSameMoveUnlessForced)
{
    tEntityMgr manager;
    tSpatialGrid& grid = manager.Grid();
    // This entity lives on the stack and is not given to the manager, so nothing takes it out of
    // the cell by itself. The last removal below must leave the grid empty before the entity goes
    // out of scope.
    tProbeEntity entity(1);
    tSpatialGrid::tCell* cell = grid.GetCell(10, 10);
    grid.AddToCell(cell, &entity, 0);
    // With 0 as the third argument and no force, a node stamped in the current frame stays. Values
    // 1 and 2 remove it in the same frame, and 0 removes it too once the frame has advanced.
    grid.RemoveFromCell(cell, &entity, 0, false);
    EXPECT_TRUE(grid.Lists(10, 10, &entity));
    grid.RemoveFromCell(cell, &entity, 1, false);
    EXPECT_FALSE(grid.Lists(10, 10, &entity));
    grid.AddToCell(cell, &entity, 0);
    grid.RemoveFromCell(cell, &entity, 2, false);
    EXPECT_FALSE(grid.Lists(10, 10, &entity));
    grid.AddToCell(cell, &entity, 0);
    grid.SetFrame(grid.GetFrame() + 1);
    grid.RemoveFromCell(cell, &entity, 0, false);
    EXPECT_EQ(grid.NodeCount(), 0u);
}

TEST(Grid, BodiesUpToHalfACellCrossingCellsTakeEveryNodeFromTheSpares)
{
    // Each registration keeps four nodes for its entity, so bodies moving onto cell
    // corners (four cells each) and back make no node of their own.
    tEntityMgr manager;
    const tSpatialGrid& grid = manager.Grid();
    std::vector<tProbeEntity*> bodies;
    for (int32_t i = 0; i < 10; ++i) {
        auto* body = new tProbeEntity(1 + i);
        // Both radii fit one cell at a multiple of 1000: a radius of 50 spans -0.5 to 0.5 cells,
        // and both edges round to the centre cell. Shifted by 50 on x and y, the square spans 0 to
        // 1 on each axis, which makes four cells.
        body->SetRadius(i % 2 == 0 ? 50.0f : 5.0f);
        body->SetPositionXYZ(static_cast<float>(i) * 1000.0f, 0, 0);
        ASSERT_TRUE(manager.AddEntity(body));
        bodies.push_back(body);
    }
    ASSERT_EQ(grid.NodeCount(), 10u);
    // Nodes in use plus spares. If this sum stays the same through the rounds, the moves took
    // their nodes from the spares and gave them back. Ten bodies at four nodes each make at least
    // 40.
    const std::size_t held = grid.NodeCount() + grid.SpareNodeCount();
    EXPECT_GE(held, 40u);
    for (int32_t round = 0; round < 3; ++round) {
        for (const float corner : {50.0f, 0.0f}) {
            for (tProbeEntity* body : bodies) {
                // IDs start at 1, so fID - 1 gives back the index that placed the body, and the
                // bodies stay 1000 apart without sharing a cell.
                body->MoveTo({static_cast<float>(body->fID - 1) * 1000.0f + corner, corner, 0});
                manager.Grid().Move(body);
            }
            EXPECT_EQ(grid.NodeCount(), corner > 0.0f ? 40u : 10u);
            EXPECT_EQ(grid.NodeCount() + grid.SpareNodeCount(), held);
        }
    }
}

TEST(Grid, EntityInFourCellsIsAnsweredOnceAndTheAnswerIsOrderedById)
{
    tEntityMgr manager;
    auto* wide = new tProbeEntity(40);
    wide->SetRadius(20.0f);
    wide->SetPositionXYZ(50, 50, 0);  // the corner of four cells
    ASSERT_TRUE(manager.AddEntity(wide));
    ASSERT_EQ(manager.Grid().NodeCount(), 4u);
    // The ids are added out of order, and the wide entity is listed in four cells, so the expected
    // answer shows both the sorting and the removal of repeats.
    for (const int32_t id : {41, 7, 12}) {
        auto* small = new tProbeEntity(id);
        small->SetRadius(1.0f);
        small->SetPositionXYZ(60.0f + static_cast<float>(id), 40, 0);
        ASSERT_TRUE(manager.AddEntity(small));
    }
    const std::vector<tEntity*>& found = manager.Grid().QueryNeighbours(50, 50, 0, 200.0f);
    std::vector<int32_t> ids;
    for (const tEntity* entity : found)
        ids.push_back(entity->fID);
    EXPECT_EQ(ids, (std::vector<int32_t>{7, 12, 40, 41}));
    // Only surfaces within the radius count.
    const std::vector<tEntity*>& near = manager.Grid().QueryNeighbours(50, 50, 0, 5.0f);
    // The query point lies inside the wide entity. The nearest small one, id 7 at (67, 40), has
    // its surface about 18.7 away, beyond the radius of 5.
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0]->fID, 40);
}

// Checks that every entity's own list names exactly its nodes in the cells, each node
// carries its entity's id, position and radius as they are now, each cell's list is
// linked both ways and counted, and the grid's count is the sum.
void ExpectOwnListsMatchTheCells(const tSpatialGrid& grid, const std::vector<tEntity*>& entities)
{
    std::size_t owned = 0;
    for (const tEntity* entity : entities) {
        int32_t count = 0;
        const tSpatialGrid::tNode* previous = nullptr;
        for (const tSpatialGrid::tNode* node = entity->fGridNodes; node != nullptr; node = node->fNextOfEntity) {
            ++count;
            EXPECT_EQ(node->fEntity, entity);
            EXPECT_EQ(node->fID, entity->fID);
            EXPECT_EQ(node->fAt, entity->GetPosition()) << "entity " << entity->fID;
            EXPECT_EQ(node->fRadius, entity->GetRadius()) << "entity " << entity->fID;
            EXPECT_EQ(node->fPrevOfEntity, previous);
            // Looks for this very node by address in the list of the cell it names, so a node that
            // points to a cell without being linked there is caught.
            bool listed = false;
            for (const tSpatialGrid::tNode* in = node->fCell->fFirst; in != nullptr; in = in->fNext)
                listed = listed || in == node;
            EXPECT_TRUE(listed) << "entity " << entity->fID;
            previous = node;
        }
        EXPECT_EQ(count, entity->fGridNodeCount) << "entity " << entity->fID;
        owned += static_cast<std::size_t>(count);
    }
    std::size_t listed = 0;
    for (uint32_t cx = 0; cx < tSpatialGrid::kWidth; ++cx)
        for (uint32_t cy = 0; cy < tSpatialGrid::kHeight; ++cy) {
            const tSpatialGrid::tCell* cell = grid.GetCell(cx, cy);
            int32_t count = 0;
            const tSpatialGrid::tNode* previous = nullptr;
            for (const tSpatialGrid::tNode* node = cell->fFirst; node != nullptr; node = node->fNext) {
                ++count;
                EXPECT_EQ(node->fCell, cell);
                EXPECT_EQ(node->fPrev, previous);
                previous = node;
            }
            EXPECT_EQ(count, cell->fNodes) << cx << " " << cy;
            listed += static_cast<std::size_t>(count);
        }
    EXPECT_EQ(owned, listed);
    EXPECT_EQ(grid.NodeCount(), listed);
}

// The cell lists as a search of each cell's own list made them: pushed at the head,
// an entity already listed keeps its place, a cell left loses the entity's node.
class tCellListModel {
public:
    void Insert(const tEntity& entity)
    {
        ForSquare(entity.GetPosition(), entity.GetRadius(), [&](std::vector<const tEntity*>& list) {
            if (std::find(list.begin(), list.end(), &entity) == list.end())
                list.insert(list.begin(), &entity);
        });
    }
    // Takes the square of the last registration, not the entity's present position, because the
    // entity may have moved since it was listed.
    void Remove(const tVector3& at, float radius, const tEntity& entity)
    {
        ForSquare(at, radius, [&](std::vector<const tEntity*>& list) {
            const auto found = std::find(list.begin(), list.end(), &entity);
            if (found != list.end())
                list.erase(found);
        });
    }
    // The move from the last registration (at, radius) to where the entity is now.
    void Move(const tVector3& at, float radius, const tEntity& entity)
    {
        // Inserting first leaves cells shared by the old and new squares untouched, so the entity
        // keeps its place there. Then just the old cells outside the new square are cleared.
        // Removing from the whole old square first would push the entity back to the head of the
        // shared cells and change the order.
        Insert(entity);
        tSpatialGrid::tCellIndex min, max;
        tSpatialGrid::CellRange(entity.GetPosition().fX, entity.GetPosition().fY, entity.GetRadius(), min, max);
        tSpatialGrid::tCellIndex oldMin, oldMax;
        tSpatialGrid::CellRange(at.fX, at.fY, radius, oldMin, oldMax);
        for (int32_t cx = oldMin.fX; cx <= oldMax.fX; ++cx)
            for (int32_t cy = oldMin.fY; cy <= oldMax.fY; ++cy) {
                if (cx >= min.fX && cx <= max.fX && cy >= min.fY && cy <= max.fY)
                    continue;
                std::vector<const tEntity*>& list = fCells[{cx, cy}];
                const auto found = std::find(list.begin(), list.end(), &entity);
                if (found != list.end())
                    list.erase(found);
            }
    }
    void ExpectSameAs(const tSpatialGrid& grid) const
    {
        for (uint32_t cx = 0; cx < tSpatialGrid::kWidth; ++cx)
            for (uint32_t cy = 0; cy < tSpatialGrid::kHeight; ++cy) {
                std::vector<const tEntity*> listed;
                for (const tSpatialGrid::tNode* node = grid.GetCell(cx, cy)->fFirst; node != nullptr;
                     node = node->fNext)
                    listed.push_back(node->fEntity);
                // A cell the model has not visited has no entry, and this const method cannot
                // create one, so a missing entry counts as an empty list.
                const auto found = fCells.find({static_cast<int32_t>(cx), static_cast<int32_t>(cy)});
                const std::vector<const tEntity*> expected =
                    found != fCells.end() ? found->second : std::vector<const tEntity*>{};
                EXPECT_EQ(listed, expected) << cx << " " << cy;
            }
    }

private:
    template <typename tVisit>
    void ForSquare(const tVector3& at, float radius, tVisit visit)
    {
        tSpatialGrid::tCellIndex min, max;
        tSpatialGrid::CellRange(at.fX, at.fY, radius, min, max);
        for (int32_t cx = min.fX; cx <= max.fX; ++cx)
            for (int32_t cy = min.fY; cy <= max.fY; ++cy)
                visit(fCells[{cx, cy}]);
    }
    std::map<std::pair<int32_t, int32_t>, std::vector<const tEntity*>> fCells;
};

// The neighbour query against every entity's surface distance, in id order: what the
// grid answers from its nodes is what the entities themselves give.
void ExpectQueriesMatchTheEntities(tEntityMgr& manager, const std::vector<tEntity*>& entities, uint32_t& draw)
{
    for (int32_t i = 0; i < 12; ++i) {
        draw = draw * 1103515245u + 12345u;
        // The shift leaves at most 24 bits, so the cast to int32_t stays non-negative and the
        // coordinate falls in -500..499. The radius falls in 0..299, so a query of radius zero can
        // occur.
        const tVector3 point{static_cast<float>(static_cast<int32_t>(draw >> 8) % 1000 - 500),
                             static_cast<float>(static_cast<int32_t>(draw >> 12) % 1000 - 500), 0.0f};
        const float radius = static_cast<float>((draw >> 4) % 300);
        std::vector<int32_t> expected;
        for (const tEntity* entity : entities) {
            // Only an entity that a cell of the query's square lists can be answered.
            tSpatialGrid::tCellIndex min, max;
            tSpatialGrid::CellRange(point.fX, point.fY, radius, min, max);
            bool listed = false;
            for (const tSpatialGrid::tNode* node = entity->fGridNodes; node != nullptr; node = node->fNextOfEntity)
                for (int32_t cx = min.fX; cx <= max.fX; ++cx)
                    for (int32_t cy = min.fY; cy <= max.fY; ++cy)
                        listed = listed || node->fCell == manager.Grid().GetCell(static_cast<uint32_t>(cx),
                                                                                 static_cast<uint32_t>(cy));
            if (listed && manager.SurfaceDistanceToPoint(entity, point) <= radius)
                expected.push_back(entity->fID);
        }
        std::sort(expected.begin(), expected.end());
        std::vector<int32_t> answered;
        for (const tEntity* entity : manager.Grid().QueryNeighbours(point.fX, point.fY, point.fZ, radius))
            answered.push_back(entity->fID);
        EXPECT_EQ(answered, expected) << point.fX << " " << point.fY << " " << radius;
    }
}

// Entities small and large wander through crowded cells, are removed and come back:
// the cells list them in the order a search of each cell's list gives, each entity's
// own list names exactly its nodes (whichever list a move searches), and the nodes
// carry what the query needs as the entities have it now.
TEST(Grid, OwnNodeListsFollowMovesRemovalsAndReAddsInTheOrderOfTheCellSearch)
{
    tEntityMgr manager;
    tSpatialGrid& grid = manager.Grid();
    tCellListModel model;
    std::vector<tEntity*> entities;
    uint32_t draw = 12345;
    const auto next = [&draw](int32_t range) {
        draw = draw * 1103515245u + 12345u;
        return static_cast<float>(static_cast<int32_t>((draw >> 8) % static_cast<uint32_t>(range)));
    };
    // Radii from inside one cell to a square of seven by seven.
    const float radii[] = {5.0f, 30.0f, 60.0f, 140.0f, 320.0f};
    // ASSERT_TRUE inside a lambda returns from the lambda alone: after a failed add the test goes
    // on, with the entity missing from both the model and the vector.
    const auto add = [&](int32_t id) {
        auto* entity = new tProbeEntity(id);
        entity->SetRadius(radii[static_cast<std::size_t>(id) % std::size(radii)]);
        entity->SetPositionXYZ(next(800) - 400.0f, next(800) - 400.0f, 0);
        ASSERT_TRUE(manager.AddEntity(entity));
        model.Insert(*entity);
        entities.push_back(entity);
    };
    for (int32_t id = 1; id <= 30; ++id)
        add(id);
    for (int32_t round = 0; round < 60; ++round) {
        for (tEntity* entity : entities) {
            // Both values must be read before grid.Move, which overwrites them with the new
            // registration. The model needs them to find the old square, and the entity's own
            // position will not do, as it may have been changed without a grid move in the round
            // before.
            const tVector3 at = entity->fLastMapPos;
            const float radius = entity->fLastMapRadius;
            entity->MoveTo(entity->GetPosition() + tVector3{next(240) - 120.0f, next(240) - 120.0f, 0});
            // The radius changes before the grid move, so a single move can grow or shrink the
            // square as well as shift it.
            if (round % 7 == 3)
                entity->SetRadius(radii[static_cast<std::size_t>(next(5))]);
            grid.Move(entity);
            model.Move(at, radius, *entity);
        }
        if (round % 10 == 5) {
            // The third entity goes and a new one of its id comes back.
            tEntity* gone = entities[2];
            // The model drops the entity while it can still be read for its last square. The
            // vector lets go of it before RemoveEntity too, so no later step reaches it through a
            // stale pointer.
            model.Remove(gone->fLastMapPos, gone->fLastMapRadius, *gone);
            const int32_t id = gone->fID;
            entities.erase(entities.begin() + 2);
            manager.RemoveEntity(id);
            // The new entity goes to the back of the vector, so the next time another one stands
            // third: ids 3, 4, 5 and so on are replaced in turn.
            add(id);
        }
        if (round % 4 == 1) {
            // Moved and resized without a grid move: the nodes follow all the same.
            tEntity* entity = entities[static_cast<std::size_t>(round) % entities.size()];
            entity->SetPosition(entity->GetPosition() + tVector3{next(60) - 30.0f, next(60) - 30.0f, next(20)});
            entity->SetRadius(entity->GetRadius() + 1.5f);
        }
        grid.SetFrame(grid.GetFrame() + 1);
        if (round % 6 == 0) {
            model.ExpectSameAs(grid);
            ExpectOwnListsMatchTheCells(grid, entities);
            ExpectQueriesMatchTheEntities(manager, entities, draw);
        }
    }
    model.ExpectSameAs(grid);
    ExpectOwnListsMatchTheCells(grid, entities);
    ExpectQueriesMatchTheEntities(manager, entities, draw);
    manager.RemoveAllEntities();
    EXPECT_EQ(grid.NodeCount(), 0u);
}

// A registration's last square that no longer covers the entity's nodes (read from a
// stream, or cells listed without a registration) still leaves no node behind.
TEST(Grid, RemovalTakesEveryNodeOfTheEntityOutsideItsLastSquareToo)
{
    tEntityMgr manager;
    tSpatialGrid& grid = manager.Grid();
    auto* entity = new tProbeEntity(1);
    entity->SetRadius(5.0f);
    ASSERT_TRUE(manager.AddEntity(entity));
    // The first call finds the entity already listed at the origin and adds nothing. After the
    // shift to x = 900 the second call lists it in cell 137 as well, while cell 128 keeps its
    // node.
    grid.InsertCells(entity, 1);
    entity->SetPositionXYZ(900, 0, 0);
    grid.InsertCells(entity, 1);
    // The last square now points at cell 108, where the entity has no node, so a removal that
    // walked that square alone would leave both nodes behind.
    entity->fLastMapPos = {-2000, 0, 0};
    auto* other = new tProbeEntity(2);
    other->SetRadius(5.0f);
    ASSERT_TRUE(manager.AddEntity(other));
    ASSERT_EQ(grid.NodeCount(), 3u);
    manager.RemoveEntity(1);
    EXPECT_EQ(grid.NodeCount(), 1u);
    EXPECT_TRUE(grid.Lists(128, 128, other));
    ExpectOwnListsMatchTheCells(grid, {other});
}

// Two ships of teams given and a blocker between them, on the x axis.
struct tSightLine {
    tSightLine(int32_t teamA, int32_t teamB)
    {
        a = Add(1, {0, 0, 0}, 10.0f, teamA);
        b = Add(2, {1000, 0, 0}, 10.0f, teamB);
        blocker = Add(3, {500, 5, 0}, 20.0f, 9);
    }
    // EXPECT_TRUE is used because ASSERT_TRUE needs a function returning void, and this one
    // returns the entity.
    tProbeEntity* Add(int32_t id, const tVector3& at, float radius, int32_t team)
    {
        auto* entity = new tProbeEntity(id, true);
        entity->SetPosition(at);
        entity->SetRadius(radius);
        entity->fTeam = team;
        EXPECT_TRUE(manager.AddEntity(entity));
        return entity;
    }
    tEntityMgr manager;
    tProbeEntity* a;
    tProbeEntity* b;
    tProbeEntity* blocker;
};

TEST(GridSight, SameTeamIsAlwaysInSightWhenNotStrict)
{
    tSightLine line(1, 1);
    // The flag makes the blocker count: it lies 5 off the axis with a radius of 20, so the line
    // crosses it. The strict query sees the block, and the other passes because the teams match.
    line.blocker->SetStateFlag(1);
    EXPECT_TRUE(line.manager.Grid().HasLineOfSight(line.a, line.b, false));
    EXPECT_FALSE(line.manager.Grid().HasLineOfSight(line.a, line.b, true));
}

TEST(GridSight, OnlyFlaggedEntitiesOnTheSegmentBlock)
{
    tSightLine line(1, 2);
    const tSpatialGrid& grid = line.manager.Grid();
    EXPECT_TRUE(grid.HasLineOfSight(line.a, line.b, true));
    line.blocker->SetStateFlag(1);
    // The teams differ here, so the allowance for a shared team does not apply and even the query
    // that is not strict is blocked.
    EXPECT_FALSE(grid.HasLineOfSight(line.a, line.b, false));
    EXPECT_FALSE(grid.HasLineOfSightByID(1, 2, true));
    // A flagged target is always in sight unless strict.
    line.b->SetStateFlag(1);
    EXPECT_TRUE(grid.HasLineOfSight(line.a, line.b, false));
    // Off the segment: no block.
    line.blocker->SetPositionXYZ(500, 300, 0);
    line.manager.Grid().Move(line.blocker);
    // The target still carries its flag and the query is strict, so this also shows that the
    // target does not block the line to itself.
    EXPECT_TRUE(grid.HasLineOfSight(line.a, line.b, true));
    EXPECT_TRUE(grid.HasLineOfSight(line.a, line.a, true));
    EXPECT_FALSE(grid.HasLineOfSight(line.a, nullptr, false));
}

// The grid keeps which of its nodes block a line of sight: a flag set away from the
// line, a move onto it, a change of flag and a removal with a new insertion all show.
TEST(GridSight, TheBlockingMarkFollowsFlagsMovesAndRemovals)
{
    tSightLine line(1, 2);
    const tSpatialGrid& grid = line.manager.Grid();
    line.blocker->SetPositionXYZ(500, 300, 0);
    line.manager.Grid().Move(line.blocker);
    line.blocker->SetStateFlag(1);
    EXPECT_TRUE(grid.HasLineOfSight(line.a, line.b, true));
    line.blocker->SetPositionXYZ(500, 5, 0);
    line.manager.Grid().Move(line.blocker);
    EXPECT_FALSE(grid.HasLineOfSight(line.a, line.b, true));
    // Going from one blocking value to another must keep the mark. The values 1, 2 and 3 are each
    // seen to block in this test, and 0 clears it.
    line.blocker->SetStateFlag(2);
    EXPECT_FALSE(grid.HasLineOfSight(line.a, line.b, true));
    line.blocker->SetStateFlag(0);
    EXPECT_TRUE(grid.HasLineOfSight(line.a, line.b, true));
    line.blocker->SetStateFlag(1);
    EXPECT_FALSE(grid.HasLineOfSight(line.a, line.b, true));
    // The entity keeps its flag of 1 but has no node left, so sight is clear. Its flag is then
    // cleared while unlisted, and the new insertion must take the mark from the flag as it is
    // then.
    line.manager.Grid().Remove(line.blocker, 2, true);
    EXPECT_TRUE(grid.HasLineOfSight(line.a, line.b, true));
    line.blocker->SetStateFlag(0);
    line.manager.Grid().Insert(line.blocker, 1);
    EXPECT_TRUE(grid.HasLineOfSight(line.a, line.b, true));
    line.blocker->SetStateFlag(3);
    EXPECT_FALSE(grid.HasLineOfSight(line.a, line.b, true));
}

// The blocker sits at the midpoint of a line that crosses cells on both axes. Sight is asked from
// both ends, since the walk must also find it with x and y falling.
TEST(GridSight, DiagonalWalkFindsTheBlocker)
{
    tSightLine line(1, 2);
    line.b->SetPositionXYZ(1000, 700, 0);
    line.manager.Grid().Move(line.b);
    line.blocker->SetPositionXYZ(500, 350, 0);
    line.manager.Grid().Move(line.blocker);
    line.blocker->SetStateFlag(1);
    EXPECT_FALSE(line.manager.Grid().HasLineOfSight(line.a, line.b, true));
    EXPECT_FALSE(line.manager.Grid().HasLineOfSight(line.b, line.a, true));
}

TEST(GridSight, FirstObstacleIsTheNearestCollidableOnTheLine)
{
    tSightLine line(1, 2);
    const tSpatialGrid& grid = line.manager.Grid();
    tVector3 out{0, 0, 0};
    int32_t distance = -1;
    // The blocker is on the line but lacks the colliding property, so nothing is found. This
    // search goes by that property, whereas the sight tests go by the state flag.
    EXPECT_FALSE(grid.FindFirstObstacle(line.a, line.b->GetPosition(), out, &distance));
    line.blocker->AddProperty(kPropertyCollides);
    ASSERT_TRUE(grid.FindFirstObstacle(line.a, line.b->GetPosition(), out, &distance));
    // The answer is the obstacle's own position, (500, 5, 0), not the point where the line meets
    // it. The distance likewise leaves out the radius: measured to the near edge it would be about
    // 480.
    EXPECT_EQ(out, line.blocker->GetPosition());
    EXPECT_EQ(distance, 500);
    EXPECT_FALSE(grid.FindFirstObstacle(nullptr, line.b->GetPosition(), out, &distance));
}

}  // namespace
