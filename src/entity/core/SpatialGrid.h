#pragma once
// The proximity index of the battle world: 256 x 256 cells of 100 units, centred on
// the origin of the x-y plane (height plays no part). Every registered entity is
// listed in each cell its bounding square (position +- radius) touches, by one node
// per entity per cell. The entity remembers where and how large it was when last
// registered (fLastMapPos, fLastMapRadius), and removal always works from those, so
// an entity that has moved since is still taken out of the right cells.
//
// Coordinates beyond the grid fall into its edge cells: the quotient is clamped before
// it is converted, so no coordinate wraps to the far side. Rounding is half-to-even in
// the default rounding mode, which nothing changes.
//
// Move keeps the nodes of the cells the entity still covers and frees the rest, also
// when an entity moves twice in one frame. The neighbour query answers each entity
// once, ordered by entity id, so that every machine walks the answer alike.
//
// Each node notes whether its entity blocks a line of sight (a state flag other than
// 0) and each cell counts its blocking nodes, so that a line of sight passes a cell
// without a blocker by the count alone (and the whole grid, when it holds none). An entity whose flag changes tells the
// grid (tEntity::SetStateFlag), which notes it again on every node of that entity.
// Likewise each node notes whether its entity collides (kPropertyCollides) and each cell
// counts its colliding nodes, so that a body that collides with nothing passes a cell
// without a colliding node by the count alone; an entity whose flag changes tells its
// nodes (tEntity::SetProperties).
//
// Each entity also lists its own nodes (tEntity::fGridNodes, newest first), and a
// cell's list is linked both ways, so that a move or a removal finds the entity's node
// of a cell in the shorter of the two lists and takes it out without a walk. The two
// lists are pushed at their heads alike, so either finds the same node (the first of
// the entity in the cell's list). An entity's list is valid while its grid lives.
//
// Each node also carries its entity's id, position and radius (GetRadius()) as they are
// now, so that the neighbour query reads no entity: the entity's nodes follow every
// change of the three (Follow), from the entity's own setters, its stream and the
// classes whose radius is computed.
//
// One grid per entity manager; main thread only.
#include "CORE/vxr3d/math/Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

class tEntity;
class tEntityMgr;
struct tGridNode;

class tSpatialGrid {
public:
    static constexpr uint32_t kWidth = 256;
    static constexpr uint32_t kHeight = 256;
    static constexpr uint32_t kHalf = kWidth / 2;
    static constexpr float kCellSize = 100.0f;

    using tNode = tGridNode;
    struct tCell {
        tNode* fFirst = nullptr;
        // The nodes whose fBlocksSight is set.
        int32_t fSightBlockers = 0;
        // The nodes whose fCollides is set.
        int32_t fColliders = 0;
        // The nodes in the list.
        int32_t fNodes = 0;
    };
    struct tCellIndex {
        int32_t fX = 0;
        int32_t fY = 0;
    };

    explicit tSpatialGrid(tEntityMgr& manager);
    ~tSpatialGrid();
    tSpatialGrid(const tSpatialGrid&) = delete;
    tSpatialGrid& operator=(const tSpatialGrid&) = delete;

    // The cell of a point, each index clamped into 0 to 255.
    static tCellIndex CellOf(float x, float y);
    // Null when an index is 256 or more (as unsigned values).
    tCell* GetCell(uint32_t cx, uint32_t cy) const;
    // The cell of the unclamped indexes; null outside the grid.
    tCell* GetCellAt(float x, float y) const;
    static void CellRange(float x, float y, float r, tCellIndex& min, tCellIndex& max);

    // Lists the entity in the cells of its square and records where it was.
    void Insert(tEntity* entity, int32_t mode);
    // As Insert, for an entity known to be in no cell (one being registered): each
    // cell gets its node without a search of its list, with the same result.
    void InsertNew(tEntity* entity, int32_t mode);
    void InsertCells(tEntity* entity, int32_t mode);
    // Takes the entity out of the cells of its last registration.
    void Remove(tEntity* entity, int32_t mode, bool force);
    // After the entity moved: lists it where it is now, drops it where it no longer is.
    void Move(tEntity* entity);
    void AddToCell(tCell* cell, tEntity* entity, int32_t mode);
    void RemoveFromCell(tCell* cell, tEntity* entity, int32_t mode, bool force);
    // After the entity's state flag changed: its nodes and their cells' counts follow.
    void SightBlockingChanged(const tEntity* entity);
    // After the entity's colliding flag changed: its nodes and their cells' counts follow.
    static void CollidingChanged(const tEntity& entity);
    // Makes spare nodes until the grid holds at least count nodes, listed or spare, so
    // that the moves after it take their nodes from the spares.
    void ReserveNodes(std::size_t count);
    // After the entity's id, position or radius changed: each of its nodes takes them.
    static void Follow(const tEntity& entity);

    // Every entity whose surface lies within radius of the point, once each. The list
    // is the grid's and is overwritten by the next query.
    const std::vector<tEntity*>& QueryNeighbours(float x, float y, float z, float radius);

    bool HasLineOfSight(tEntity* a, tEntity* b, bool strict) const;
    bool HasLineOfSightByID(int32_t a, int32_t b, bool strict) const;
    // The nearest collidable entity on the line from a to point, in the first blocked
    // cell: out gets its position and distance (when given) the centre distance cut to
    // a whole number. False when a is null or the line is clear.
    bool FindFirstObstacle(tEntity* a, const tVector3& point, tVector3& out, int32_t* distance) const;

    // The frame number that nodes are stamped with; the simulation step advances it.
    uint32_t GetFrame() const { return fFrame; }
    void SetFrame(uint32_t frame) { fFrame = frame; }

    // For tests: whether the cell lists the entity, and the nodes in the grid; whether the
    // entity is listed and each of its nodes carries its id, position and radius.
    static bool NodesFollow(const tEntity& entity);
    bool Lists(uint32_t cx, uint32_t cy, const tEntity* entity) const;
    const tNode* NodeOf(uint32_t cx, uint32_t cy, const tEntity* entity) const;
    std::size_t NodeCount() const { return fNodeCount; }
    std::size_t SpareNodeCount() const { return fSpareCount; }

private:
    // absent: the entity is in none of the cells, so no list is searched for it.
    void InsertCells(tEntity* entity, int32_t mode, bool absent);
    // A new node at the head of the cell's list, taken from the spare nodes when there
    // are any, else from the last block; a node taken out of a list is kept among the
    // spare ones, so that entities crossing cells in a steady battle cost no heap
    // allocation. The nodes stand together in blocks, apart from the entities, so that a
    // query's walk through the cell lists stays within little memory.
    void PushNode(tCell* cell, tEntity* entity, int32_t mode);
    // A node from the blocks, never given out before.
    tNode* CarveNode();
    // Takes the node out of its cell's list and its entity's list.
    void TakeNode(tNode* node);
    void FreeNode(tNode* node);
    // The entity's first node in the cell's list, searched in the shorter list.
    tNode* FindNode(tCell* cell, const tEntity* entity) const;
    bool OwnsCell(const tCell* cell) const;
    using tBlockTest = bool (*)(const tEntity&);
    // True when no cell from the start to the end cell holds a blocker on the segment;
    // else false with the first blocked cell.
    bool RayWalk(const tVector3& from, const tVector3& to, tBlockTest blocks, const tEntity* skipA,
                 const tEntity* skipB, tCellIndex* blockedCell) const;
    bool CellBlocks(const tCell* cell, const tVector3& from, const tVector3& unit, float length, tBlockTest blocks,
                    const tEntity* skipA, const tEntity* skipB) const;

    tEntityMgr& fManager;
    std::unique_ptr<tCell[]> fCells;
    uint32_t fWidth = kWidth;
    uint32_t fHeight = kHeight;
    uint32_t fHalf = kHalf;
    uint32_t fFrame = 0;
    std::size_t fNodeCount = 0;
    // The nodes whose fBlocksSight is set, over every cell.
    int64_t fSightBlockerNodes = 0;
    static constexpr std::size_t kBlockNodes = 256;
    std::vector<std::unique_ptr<tNode[]>> fBlocks;
    // The nodes of the last block given out so far.
    std::size_t fBlockUsed = kBlockNodes;
    // The spare nodes, linked by fNext.
    tNode* fSpare = nullptr;
    std::size_t fSpareCount = 0;
    struct tFound {
        int32_t fID;
        tEntity* fEntity;
    };
    std::vector<tFound> fFound;
    std::vector<tEntity*> fResult;
};

// One entity listed in one cell: in the cell's list (fNext, fPrev) and in the entity's
// own list (fNextOfEntity, fPrevOfEntity). What the neighbour query reads comes first,
// in one cache line.
struct alignas(64) tGridNode {
    tGridNode* fNext = nullptr;
    tEntity* fEntity = nullptr;
    // The entity's, as they are now (tSpatialGrid::Follow).
    tVector3 fAt{0, 0, 0};
    float fRadius = 0.0f;
    int32_t fID = -1;
    int32_t fMode = -1;
    uint32_t fFrame = 0;
    bool fBlocksSight = false;
    bool fCollides = false;
    tGridNode* fPrev = nullptr;
    tSpatialGrid::tCell* fCell = nullptr;
    tGridNode* fNextOfEntity = nullptr;
    tGridNode* fPrevOfEntity = nullptr;
};
