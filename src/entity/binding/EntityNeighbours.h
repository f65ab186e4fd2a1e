#pragma once
// The neighbours of the physical entities that live in other layers: the tractor-clump
// registry and a ship's tractor and officer systems (ship systems), and the maker of the
// wreck pieces (their own entity class).
// The session binds the real ones through tEntityServices; tests bind fakes.
#include "CORE/vxr3d/math/Vector3.h"

#include <cstdint>
#include <vector>

class tEntity;
class tEntityMgr;
class tMatrix4;
class tPhysicalEntity;
class tView3D;
class tWorldHasher;

class tEntityTractorClumps {
public:
    virtual ~tEntityTractorClumps() = default;
    virtual void Link(int32_t holder, int32_t held) = 0;
    // clump: the holder's clump index, -1 none.
    virtual void Unlink(int32_t holder, int32_t held, int32_t clump) = 0;
    // The clump's displacement of this step; false when there is no such clump.
    virtual bool Displacement(int32_t clump, tVector3& out)
    {
        (void)clump, (void)out;
        return false;
    }
    // Adds the groups' members to the world-state hash.
    virtual void AddToHash(tWorldHasher& hash) const { (void)hash; }
};

class tEntityShipSystems {
public:
    virtual ~tEntityShipSystems() = default;
    // The mode of the ship's tractor system; -1 when it has none.
    virtual int32_t TractorMode(tPhysicalEntity& ship) = 0;
    virtual void StopTractor(tPhysicalEntity& ship) = 0;
    // Tells the ship's officer system that a decoy now protects it (-1 none).
    virtual void DecoyChanged(tPhysicalEntity& ship, int32_t decoy) = 0;
};

// The pieces a destroyed ship breaks into: its broken model, shared by the pieces that
// fly off it. What a piece asks of it answers from the model's shape, the same on every
// machine that loaded the model; drawing is the presentation's.
class tShipPieces {
public:
    virtual ~tShipPieces() = default;
    virtual int32_t Count() const = 0;
    // True: the placeholder that used them deletes them.
    virtual bool OwnedByUser() const = 0;
    // A reference more, for a piece that keeps the model.
    virtual void AddRef() {}
    // A reference less; true when the caller is to delete the pieces (by default when
    // the placeholder owns them).
    virtual bool Release() { return OwnedByUser(); }
    virtual float Radius() const { return 0.0f; }
    // The centre of a piece in model coordinates; false (out untouched) without one.
    virtual bool Centre(int32_t piece, tVector3& out) const { return (void)piece, (void)out, false; }
    // A named point of the model; false without it.
    virtual bool NamedPoint(const char* name, tVector3& out) const { return (void)name, (void)out, false; }
    // The meshes of a piece, each its corners' vertices in order; false without them.
    virtual bool Meshes(int32_t piece, std::vector<std::vector<tVector3>>& meshes) const
    {
        return (void)piece, (void)meshes, false;
    }
    // Draws one piece with the damage style, at the view's object matrix.
    virtual void DrawPiece(tView3D* view, int32_t piece, int32_t style) { (void)view, (void)piece, (void)style; }
};

class tEntityMakers {
public:
    virtual ~tEntityMakers() = default;
    // Answers a new entity without an id, the caller's to register, or null.
    // mode: 2 hulls 13 to 17, 1 hull 6, else 0.
    virtual tEntity* MakeShipPiece(tEntityMgr& manager, tShipPieces& pieces, int32_t index, const tMatrix4& transform,
                                   int32_t mode) = 0;
};
