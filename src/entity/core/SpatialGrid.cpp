/*
 * Links entities to the cells they touch through nodes that sit in two lists at once, and answers
 * neighbour and sight queries from those lists. Insert, InsertNew and Move place the nodes and
 * then store the position and radius used, from which Remove and the next Move work out the old
 * cells. PushNode and TakeNode keep both lists and the blocker counts in step, and freed nodes
 * wait in a spare list for reuse. RayWalk serves both HasLineOfSight and FindFirstObstacle, with a
 * different test for what blocks. It skips work by the sight counts, so a changed state flag must
 * reach SightBlockingChanged before the next sight query.
 */
#include "entity/core/SpatialGrid.h"

#include "entity/core/Entity.h"
#include "entity/core/EntityMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

// Quotients beyond this many cells from the origin all land in an edge cell.
constexpr float kQuotientLimit = 1024.0f;

// The rounded cell quotient of a coordinate, not yet offset or clamped to the grid.
int32_t RoundedQuotient(float coordinate)
{
    // Rounding puts the cell centres on multiples of 100: 149 gives 1 and 151 gives 2, so quotient
    // 0 covers about -50 to 50.
    float quotient = coordinate / tSpatialGrid::kCellSize;
    // A NaN would pass through the clamp unchanged and has no integer value to convert to; as 0 it
    // lands in the middle cell.
    if (std::isnan(quotient))
        quotient = 0.0f;
    // The limit is far wider than the grid's half of 128, so a point outside stays outside after
    // the offset: 1024 + 128 = 1152, which GetCellAt still answers with null.
    quotient = std::clamp(quotient, -kQuotientLimit, kQuotientLimit);
    return static_cast<int32_t>(std::lrint(quotient));
}

// Serves both axes with the width, which holds as long as the grid is square.
int32_t ClampIndex(int32_t index)
{
    return std::clamp(index, 0, static_cast<int32_t>(tSpatialGrid::kWidth) - 1);
}

// The one place that fills a node's copy of the entity, so that new, refreshed and followed nodes
// agree with what NodesFollow compares.
void TakeShape(tGridNode& node, const tEntity& entity)
{
    node.fAt = entity.GetPosition();
    node.fRadius = entity.GetRadius();
    node.fID = entity.fID;
}

// CellBlocks and RayWalk recognise this test by its address to use the sight counts. Another
// function with the same result would still answer correctly but lose those shortcuts.
bool BlocksByStateFlag(const tEntity& entity)
{
    return entity.GetStateFlag() != 0;
}

// FindFirstObstacle's test. The sight counts say nothing about it, so RayWalk and CellBlocks look
// at the nodes themselves.
bool BlocksByCollision(const tEntity& entity)
{
    return entity.HasPropertyFlag(kPropertyCollides);
}

// Whether the segment from + unit * t, 0 <= t <= length, passes through the sphere.
bool OnSegment(const tEntity& entity, const tVector3& from, const tVector3& unit, float length)
{
    // Projects the centre onto the line and measures how far off it lies. From the origin along x
    // with length 500, a centre at (300, 40, 0) gives t = 300 and a distance of 40, so a radius of
    // 50 is hit and one of 40 is not.
    const tVector3 v = entity.GetPosition() - from;
    const float t = v.mDot(unit);
    // Judged by the centre alone: a sphere whose centre projects beyond either end does not count,
    // even if its surface reaches the segment.
    if (t < 0.0f || t > length)
        return false;
    const tVector3 nearest = from + unit * t;
    const tVector3 off = entity.GetPosition() - nearest;
    const float radius = entity.GetRadius();
    // Compares squares to save a root. The comparison is strict, so a line that just touches the
    // surface passes.
    return off.mDot(off) < radius * radius;
}

}  // namespace

// The array form of make_unique value-initialises the 65536 cells, so each list starts empty and
// each count at 0.
tSpatialGrid::tSpatialGrid(tEntityMgr& manager)
    : fManager(manager),
      fCells(std::make_unique<tCell[]>(std::size_t{kWidth} * kHeight))
{
}

tSpatialGrid::~tSpatialGrid() = default;

// For example, x = -300 gives -3 + 128 = 125, while x = 12800 gives 256 and is clamped to 255.
tSpatialGrid::tCellIndex tSpatialGrid::CellOf(float x, float y)
{
    return {ClampIndex(RoundedQuotient(x) + static_cast<int32_t>(kHalf)),
            ClampIndex(RoundedQuotient(y) + static_cast<int32_t>(kHalf))};
}

tSpatialGrid::tCell* tSpatialGrid::GetCell(uint32_t cx, uint32_t cy) const
{
    // A negative index arrives here as a huge unsigned value, so one comparison per axis covers
    // both sides of the grid.
    if (cx >= fWidth || cy >= fHeight)
        return nullptr;
    // Cells are stored row by row: cell (3, 2) is element 3 + 256 * 2 = 515.
    return &fCells[cx + fWidth * cy];
}

// Unlike CellOf it does not clamp: x = 12800 gives index 256 and so null, where CellOf would name
// the edge cell 255.
tSpatialGrid::tCell* tSpatialGrid::GetCellAt(float x, float y) const
{
    const int32_t cx = RoundedQuotient(x) + static_cast<int32_t>(fHalf);
    const int32_t cy = RoundedQuotient(y) + static_cast<int32_t>(fHalf);
    return GetCell(static_cast<uint32_t>(cx), static_cast<uint32_t>(cy));
}

void tSpatialGrid::CellRange(float x, float y, float r, tCellIndex& min, tCellIndex& max)
{
    // For x = 120 and r = 100 the ends are 20 and 220, which round to 0 and 2, so the range is
    // cells 128 to 130.
    min = CellOf(x - r, y - r);
    max = CellOf(x + r, y + r);
    // The corners can swap when the radius is negative. Starting from 0 then keeps the range from
    // being empty, so the loops over it still visit cells.
    if (min.fX > max.fX)
        min.fX = 0;
    if (min.fY > max.fY)
        min.fY = 0;
}

void tSpatialGrid::Insert(tEntity* entity, int32_t mode)
{
    if (entity == nullptr)
        return;
    InsertCells(entity, mode);
    // Must hold the values the cells were just computed from, because Remove and Move derive the
    // old square from them.
    entity->fLastMapPos = entity->GetPosition();
    entity->fLastMapRadius = entity->GetRadius();
}

void tSpatialGrid::InsertNew(tEntity* entity, int32_t mode)
{
    if (entity == nullptr)
        return;
    // The entity must really be in no cell: nothing is searched here, so a cell that already lists
    // it would get a second node for it.
    InsertCells(entity, mode, true);
    entity->fLastMapPos = entity->GetPosition();
    entity->fLastMapRadius = entity->GetRadius();
}

// Does not store the position and radius. Move relies on this, as it still needs the old ones
// after listing the entity in its new cells.
void tSpatialGrid::InsertCells(tEntity* entity, int32_t mode)
{
    InsertCells(entity, mode, false);
}

void tSpatialGrid::InsertCells(tEntity* entity, int32_t mode, bool absent)
{
    if (entity == nullptr)
        return;
    tCellIndex min, max;
    CellRange(entity->GetPosition().fX, entity->GetPosition().fY, entity->GetRadius(), min, max);
    for (int32_t cx = min.fX; cx <= max.fX; ++cx)
        for (int32_t cy = min.fY; cy <= max.fY; ++cy) {
            tCell* cell = GetCell(static_cast<uint32_t>(cx), static_cast<uint32_t>(cy));
            if (cell == nullptr)
                return;
            if (absent)
                PushNode(cell, entity, mode);
            else
                AddToCell(cell, entity, mode);
        }
}

// Links a node into both lists without looking for an existing one; AddToCell does that search
// first.
void tSpatialGrid::PushNode(tCell* cell, tEntity* entity, int32_t mode)
{
    tNode* node = fSpare;
    if (node != nullptr) {
        // The next spare must be read before the node is reset below, which clears the link.
        fSpare = node->fNext;
        --fSpareCount;
    } else {
        node = CarveNode();
    }
    *node = tNode{};
    // The head position matters: FindNode may search either list and counts on both having the
    // newest node first.
    node->fNext = cell->fFirst;
    node->fEntity = entity;
    node->fMode = mode;
    // Frame and mode together let RemoveFromCell recognise a node placed or refreshed in the
    // current frame.
    node->fFrame = fFrame;
    TakeShape(*node, *entity);
    // The marks are kept in the node so that TakeNode later subtracts exactly what is added here,
    // whatever the entity's flags say by then.
    node->fBlocksSight = BlocksByStateFlag(*entity);
    node->fCollides = BlocksByCollision(*entity);
    node->fCell = cell;
    cell->fSightBlockers += node->fBlocksSight ? 1 : 0;
    cell->fColliders += node->fCollides ? 1 : 0;
    fSightBlockerNodes += node->fBlocksSight ? 1 : 0;
    if (cell->fFirst != nullptr)
        cell->fFirst->fPrev = node;
    cell->fFirst = node;
    ++cell->fNodes;
    node->fNextOfEntity = entity->fGridNodes;
    if (entity->fGridNodes != nullptr)
        entity->fGridNodes->fPrevOfEntity = node;
    entity->fGridNodes = node;
    ++entity->fGridNodeCount;
    ++fNodeCount;
}

// Leaves the node's own links as they were and does not lower fNodeCount. FreeNode does both and
// has to follow.
void tSpatialGrid::TakeNode(tNode* node)
{
    tCell* cell = node->fCell;
    if (node->fPrev != nullptr)
        node->fPrev->fNext = node->fNext;
    else
        cell->fFirst = node->fNext;
    if (node->fNext != nullptr)
        node->fNext->fPrev = node->fPrev;
    --cell->fNodes;
    // Uses the node's marks and not the entity's present flags, otherwise a flag changed in
    // between would leave the counts wrong.
    cell->fSightBlockers -= node->fBlocksSight ? 1 : 0;
    cell->fColliders -= node->fCollides ? 1 : 0;
    fSightBlockerNodes -= node->fBlocksSight ? 1 : 0;
    tEntity* entity = node->fEntity;
    if (node->fPrevOfEntity != nullptr)
        node->fPrevOfEntity->fNextOfEntity = node->fNextOfEntity;
    else
        entity->fGridNodes = node->fNextOfEntity;
    if (node->fNextOfEntity != nullptr)
        node->fNextOfEntity->fPrevOfEntity = node->fPrevOfEntity;
    --entity->fGridNodeCount;
}

// The node must already be out of both lists, because the reset wipes the links needed to unhook
// it. Its memory stays in its block for reuse.
void tSpatialGrid::FreeNode(tNode* node)
{
    *node = tNode{};
    node->fNext = fSpare;
    fSpare = node;
    ++fSpareCount;
    --fNodeCount;
}

tSpatialGrid::tNode* tSpatialGrid::CarveNode()
{
    // fBlockUsed starts at the block size, so the first call allocates a block before back() is
    // used. Growing fBlocks moves only the pointers to the blocks, so nodes already handed out
    // keep their addresses.
    if (fBlockUsed == kBlockNodes) {
        fBlocks.push_back(std::make_unique<tNode[]>(kBlockNodes));
        fBlockUsed = 0;
    }
    return &fBlocks.back()[fBlockUsed++];
}

void tSpatialGrid::ReserveNodes(std::size_t count)
{
    // With 300 nodes listed, 20 spare and a count of 400, this carves 80 more; when there are
    // enough already it does nothing.
    while (fNodeCount + fSpareCount < count) {
        tNode* node = CarveNode();
        *node = tNode{};
        node->fNext = fSpare;
        fSpare = node;
        ++fSpareCount;
    }
}

tSpatialGrid::tNode* tSpatialGrid::FindNode(tCell* cell, const tEntity* entity) const
{
    // Both lists are pushed at the head, so the entity's first node of this cell in its
    // own list is its first in the cell's list too.
    if (entity->fGridNodeCount <= cell->fNodes) {
        // For an entity with 4 nodes and a cell with 60, this looks at 4 nodes at most.
        for (tNode* node = entity->fGridNodes; node != nullptr; node = node->fNextOfEntity)
            if (node->fCell == cell)
                return node;
        return nullptr;
    }
    for (tNode* node = cell->fFirst; node != nullptr; node = node->fNext)
        if (node->fEntity == entity)
            return node;
    return nullptr;
}

bool tSpatialGrid::OwnsCell(const tCell* cell) const
{
    // std::less orders pointers even when they belong to different arrays, which the plain
    // operator does not promise; a node's cell may lie in another grid's array.
    const std::less<const tCell*> before;
    return !before(cell, fCells.get()) && before(cell, fCells.get() + std::size_t{fWidth} * fHeight);
}

void tSpatialGrid::Remove(tEntity* entity, int32_t mode, bool force)
{
    if (entity == nullptr)
        return;
    tCellIndex min, max;
    // Works from the stored square, not the present position, since the nodes were placed by the
    // former.
    CellRange(entity->fLastMapPos.fX, entity->fLastMapPos.fY, entity->fLastMapRadius, min, max);
    for (int32_t cx = min.fX; cx <= max.fX; ++cx)
        for (int32_t cy = min.fY; cy <= max.fY; ++cy)
            if (tCell* cell = GetCell(static_cast<uint32_t>(cx), static_cast<uint32_t>(cy)))
                RemoveFromCell(cell, entity, mode, force);
    if (mode != 2 || !force)
        return;
    // Taken out for good: a node outside the last registration's square (its position
    // read from a stream since, or cells listed without a registration) would otherwise
    // be left to name an entity that is deleted next.
    for (tNode* node = entity->fGridNodes; node != nullptr;) {
        // Read before FreeNode, which clears the node's links.
        tNode* next = node->fNextOfEntity;
        // A node of another grid is left alone: its counts and its memory belong to that grid.
        if (OwnsCell(node->fCell)) {
            TakeNode(node);
            FreeNode(node);
        }
        node = next;
    }
}

void tSpatialGrid::Move(tEntity* entity)
{
    if (entity == nullptr)
        return;
    // Listing comes first, so cells covered before and after only have their node refreshed.
    // Insert would not do here, as it overwrites the stored square that the loop below needs.
    InsertCells(entity, 0);
    // The cells of the old square that the new one no longer covers lose their node;
    // the rest keep theirs. Judged by the squares rather than by the frame stamps, so
    // that a second move in the same frame cannot leave a node behind in a cell that
    // a later removal (from the last registration) would never visit.
    tCellIndex oldMin, oldMax, newMin, newMax;
    CellRange(entity->fLastMapPos.fX, entity->fLastMapPos.fY, entity->fLastMapRadius, oldMin, oldMax);
    CellRange(entity->GetPosition().fX, entity->GetPosition().fY, entity->GetRadius(), newMin, newMax);
    for (int32_t cx = oldMin.fX; cx <= oldMax.fX; ++cx)
        for (int32_t cy = oldMin.fY; cy <= oldMax.fY; ++cy) {
            // With radius 40, an entity at x = 100 is in column 129 alone; moved to x = 220 it
            // covers 130 to 131, so 129 is dropped.
            const bool stillCovered = cx >= newMin.fX && cx <= newMax.fX && cy >= newMin.fY && cy <= newMax.fY;
            if (stillCovered)
                continue;
            // Forced, because a node stamped in this same frame with mode 0 would otherwise be
            // kept.
            if (tCell* cell = GetCell(static_cast<uint32_t>(cx), static_cast<uint32_t>(cy)))
                RemoveFromCell(cell, entity, 0, true);
        }
    entity->fLastMapPos = entity->GetPosition();
    entity->fLastMapRadius = entity->GetRadius();
    // Also the nodes kept outside the new square (a removal that was not forced).
    Follow(*entity);
}

void tSpatialGrid::AddToCell(tCell* cell, tEntity* entity, int32_t mode)
{
    if (cell == nullptr || entity == nullptr)
        return;
    // A node already there keeps its place in both lists and takes the new stamp and shape. Its
    // blocking marks are not read again; they change through SightBlockingChanged and
    // CollidingChanged.
    if (tNode* node = FindNode(cell, entity)) {
        node->fFrame = fFrame;
        node->fMode = mode;
        TakeShape(*node, *entity);
        return;
    }
    PushNode(cell, entity, mode);
}

void tSpatialGrid::RemoveFromCell(tCell* cell, tEntity* entity, int32_t mode, bool force)
{
    if (cell == nullptr || entity == nullptr)
        return;
    tNode* node = FindNode(cell, entity);
    if (node == nullptr)
        return;
    // In frame 7, an unforced removal with mode 0 keeps a node stamped 7 with mode 0 but takes out
    // one stamped 6. Mode 2 or force removes it either way.
    if (!force && mode != 2 && node->fFrame == fFrame && node->fMode == mode)
        return;  // just inserted there by the same move
    TakeNode(node);
    FreeNode(node);
}

void tSpatialGrid::SightBlockingChanged(const tEntity* entity)
{
    if (entity == nullptr)
        return;
    // Every node of the entity in this grid, not only those of the last registration,
    // so that no node can keep a stale mark.
    const bool blocks = BlocksByStateFlag(*entity);
    // Only nodes whose mark differs are counted, so calling this twice for the same change does no
    // harm. The ownership check keeps another grid's nodes out of this grid's total.
    for (tNode* node = entity->fGridNodes; node != nullptr; node = node->fNextOfEntity)
        if (node->fBlocksSight != blocks && OwnsCell(node->fCell)) {
            node->fBlocksSight = blocks;
            node->fCell->fSightBlockers += blocks ? 1 : -1;
            fSightBlockerNodes += blocks ? 1 : -1;
        }
}

// Static because colliding nodes are counted per cell only. With no grid-wide total to keep, it
// can update the entity's nodes wherever they are.
void tSpatialGrid::CollidingChanged(const tEntity& entity)
{
    const bool collides = BlocksByCollision(entity);
    for (tNode* node = entity.fGridNodes; node != nullptr; node = node->fNextOfEntity)
        if (node->fCollides != collides) {
            node->fCollides = collides;
            node->fCell->fColliders += collides ? 1 : -1;
        }
}

// Refreshes the copies but moves no node to another cell; that takes a Move.
void tSpatialGrid::Follow(const tEntity& entity)
{
    for (tNode* node = entity.fGridNodes; node != nullptr; node = node->fNextOfEntity)
        TakeShape(*node, entity);
}

const std::vector<tEntity*>& tSpatialGrid::QueryNeighbours(float x, float y, float z, float radius)
{
    fFound.clear();
    // The square needs only the query's radius, as each entity is listed over its own extent. A
    // query at x = 0 with radius 100 visits columns 127 to 129, and an entity at x = 400 with
    // radius 320 is listed from 129 on, so it is met there.
    const tCellIndex min = CellOf(x - radius, y - radius);
    const tCellIndex max = CellOf(x + radius, y + radius);
    const tVector3 point{x, y, z};
    for (int32_t cy = min.fY; cy <= max.fY; ++cy)
        for (int32_t cx = min.fX; cx <= max.fX; ++cx) {
            const tCell* cell = GetCell(static_cast<uint32_t>(cx), static_cast<uint32_t>(cy));
            for (const tNode* node = cell != nullptr ? cell->fFirst : nullptr; node != nullptr; node = node->fNext)
                if (tEntityMgr::SurfaceDistanceOfSphere(node->fAt, node->fRadius, point) <= radius) {
                    // An entity spanning several visited cells is pushed once for each of them.
                    // The id is copied along so that sorting need not read the entity.
                    fFound.push_back({node->fID, node->fEntity});
                    // The caller reads what it found: its reads start while the walk goes on.
                    __builtin_prefetch(node->fEntity);
                    __builtin_prefetch(&node->fEntity->GetPosition());
                }
        }
    // By id, not by address: addresses differ between machines, ids do not.
    std::sort(fFound.begin(), fFound.end(), [](const tFound& a, const tFound& b) {
        // The address only decides between different entities with the same id, and keeps the
        // entries of one entity next to each other for the step below.
        return a.fID != b.fID ? a.fID < b.fID : std::less<const tEntity*>()(a.fEntity, b.fEntity);
    });
    fResult.clear();
    // Comparing with the last result is enough to drop repeats, because the sort has put them side
    // by side.
    for (const tFound& found : fFound)
        if (fResult.empty() || fResult.back() != found.fEntity)
            fResult.push_back(found.fEntity);
    return fResult;
}

bool tSpatialGrid::CellBlocks(const tCell* cell, const tVector3& from, const tVector3& unit, float length,
                              tBlockTest blocks, const tEntity* skipA, const tEntity* skipB) const
{
    if (cell == nullptr)
        return false;
    // A cell without a sight blocker has nothing that could stop this test.
    if (blocks == &BlocksByStateFlag && cell->fSightBlockers == 0)
        return false;
    for (const tNode* node = cell->fFirst; node != nullptr; node = node->fNext) {
        const tEntity* entity = node->fEntity;
        // The two skipped entities are usually the ends of the line, whose own spheres would
        // otherwise block it.
        if (entity == skipA || entity == skipB || !blocks(*entity))
            continue;
        if (OnSegment(*entity, from, unit, length))
            return true;
    }
    return false;
}

bool tSpatialGrid::RayWalk(const tVector3& from, const tVector3& to, tBlockTest blocks, const tEntity* skipA,
                           const tEntity* skipB, tCellIndex* blockedCell) const
{
    // With no sight blocker anywhere no cell on the way can stop this test.
    if (blocks == &BlocksByStateFlag && fSightBlockerNodes == 0)
        return true;
    tVector3 unit = to - from;
    const float length = unit.mLength();
    // Avoids dividing by almost nothing. With a zero direction, OnSegment only asks whether the
    // start point lies inside a sphere.
    if (length < 1e-7f)
        unit = {0, 0, 0};
    else
        unit = unit / length;
    const tCellIndex start = CellOf(from.fX, from.fY);
    const tCellIndex end = CellOf(to.fX, to.fY);
    const int32_t dx = end.fX - start.fX;
    const int32_t dy = end.fY - start.fY;
    // Answers true when the cell blocks, and notes that cell for a caller that asked for it.
    const auto test = [&](int32_t cx, int32_t cy) {
        if (!CellBlocks(GetCell(static_cast<uint32_t>(cx), static_cast<uint32_t>(cy)), from, unit, length, blocks,
                        skipA, skipB))
            return false;
        if (blockedCell != nullptr)
            *blockedCell = {cx, cy};
        return true;
    };
    // Also covers a start and end in the same cell: dy is 0 then, and the loop tests that one
    // cell.
    if (dx == 0) {
        const int32_t step = dy < 0 ? -1 : 1;
        for (int32_t i = 0, cy = start.fY; i <= std::abs(dy); ++i, cy += step)
            if (test(start.fX, cy))
                return false;
        return true;
    }
    if (dy == 0) {
        const int32_t step = dx < 0 ? -1 : 1;
        for (int32_t i = 0, cx = start.fX; i <= std::abs(dx); ++i, cx += step)
            if (test(cx, start.fY))
                return false;
        return true;
    }
    // Steps with integer error terms, one per axis, each moving its index when it exceeds n. For
    // dx = 4 and dy = 2, n is 4 and both terms start at 2, so the offsets tested are (0,0), (1,0),
    // (2,1), (3,1) and (4,2).
    const int32_t ax = std::abs(dx), ay = std::abs(dy);
    const int32_t n = std::max(ax, ay);
    const int32_t stepX = dx < 0 ? -1 : 1, stepY = dy < 0 ? -1 : 1;
    int32_t errorX = n / 2, errorY = n / 2;
    int32_t cx = start.fX, cy = start.fY;
    for (int32_t i = 0; i <= n; ++i) {
        if (test(cx, cy))
            return false;
        errorX += ax;
        if (errorX > n) {
            errorX -= n;
            cx += stepX;
        }
        errorY += ay;
        if (errorY > n) {
            errorY -= n;
            cy += stepY;
        }
    }
    return true;
}

bool tSpatialGrid::HasLineOfSight(tEntity* a, tEntity* b, bool strict) const
{
    if (a == nullptr || b == nullptr)
        return false;
    if (a == b)
        return true;
    // Without strict, two cases are granted before any cell is read: both on the same team, or a
    // target whose own state flag is set.
    if (!strict) {
        if (a->GetTeam() == b->GetTeam())
            return true;
        if (b->GetStateFlag() != 0)
            return true;
    }
    // Both ends are passed as entities to skip. The segment starts at a's centre, so a would block
    // its own view if its state flag were set.
    return RayWalk(a->GetPosition(), b->GetPosition(), &BlocksByStateFlag, a, b, nullptr);
}

bool tSpatialGrid::HasLineOfSightByID(int32_t a, int32_t b, bool strict) const
{
    // An id for which the manager gives null ends as false through the null check in
    // HasLineOfSight.
    return HasLineOfSight(fManager.GetEntity(a), fManager.GetEntity(b), strict);
}

bool tSpatialGrid::FindFirstObstacle(tEntity* a, const tVector3& point, tVector3& out, int32_t* distance) const
{
    if (a == nullptr)
        return false;
    tCellIndex blocked;
    // True from RayWalk means a clear line, so this returns false and leaves out and distance
    // untouched.
    if (RayWalk(a->GetPosition(), point, &BlocksByCollision, a, nullptr, &blocked))
        return false;
    // The same direction and length as in RayWalk, so that OnSegment judges the entities of the
    // blocked cell alike.
    tVector3 unit = point - a->GetPosition();
    const float length = unit.mLength();
    if (length < 1e-7f)
        unit = {0, 0, 0};
    else
        unit = unit / length;
    const tEntity* nearest = nullptr;
    float nearestDistance = 0.0f;
    const tCell* cell = GetCell(static_cast<uint32_t>(blocked.fX), static_cast<uint32_t>(blocked.fY));
    for (const tNode* node = cell != nullptr ? cell->fFirst : nullptr; node != nullptr; node = node->fNext) {
        const tEntity* entity = node->fEntity;
        if (entity == a || !BlocksByCollision(*entity) || !OnSegment(*entity, a->GetPosition(), unit, length))
            continue;
        const float centre = (entity->GetPosition() - a->GetPosition()).mLength();
        // Nearest by the centre's distance from a, not by where the line enters the sphere. Of two
        // equally far, the one earlier in the cell's list stays.
        if (nearest == nullptr || centre < nearestDistance) {
            nearest = entity;
            nearestDistance = centre;
        }
    }
    // Without a match, out is a's own position and distance is not written.
    if (nearest == nullptr) {
        out = a->GetPosition();
        return true;
    }
    out = nearest->GetPosition();
    // The cast drops the fraction: 249.9 becomes 249.
    if (distance != nullptr)
        *distance = static_cast<int32_t>(nearestDistance);
    return true;
}

bool tSpatialGrid::NodesFollow(const tEntity& entity)
{
    if (entity.fGridNodes == nullptr)
        return false;
    // Exact comparison is right even for the floats, since the node holds plain copies. An entity
    // with no node at all has already answered false.
    for (const tNode* node = entity.fGridNodes; node != nullptr; node = node->fNextOfEntity)
        if (node->fID != entity.fID || node->fAt != entity.GetPosition() || node->fRadius != entity.GetRadius())
            return false;
    return true;
}

bool tSpatialGrid::Lists(uint32_t cx, uint32_t cy, const tEntity* entity) const
{
    return NodeOf(cx, cy, entity) != nullptr;
}

// Walks the cell's list only, so tests can check that list independently of the entity's own. If
// an entity is listed twice, the newest node is returned.
const tSpatialGrid::tNode* tSpatialGrid::NodeOf(uint32_t cx, uint32_t cy, const tEntity* entity) const
{
    const tCell* cell = GetCell(cx, cy);
    for (const tNode* node = cell != nullptr ? cell->fFirst : nullptr; node != nullptr; node = node->fNext)
        if (node->fEntity == entity)
            return node;
    return nullptr;
}
