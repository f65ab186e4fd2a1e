#pragma once
// The neighbours of the physical entities that live in other layers: the tractor-clump
// registry and a ship's tractor and officer systems (ship systems), and the maker of the
// wreck pieces (their own entity class).
// The session binds the real ones through tEntityServices; tests bind fakes.
#include <cstdint>

class tEntity;
class tMatrix4;
class tVector3;
class tPhysicalEntity;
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

// The pieces a destroyed ship breaks into.
class tShipPieces {
public:
    virtual ~tShipPieces() = default;
    virtual int32_t Count() const = 0;
    // True: the placeholder that used them deletes them.
    virtual bool OwnedByUser() const = 0;
};

class tEntityMakers {
public:
    virtual ~tEntityMakers() = default;
    // Answers a new entity without an id, the caller's to register, or null.
    // mode: 2 hulls 13 to 17, 1 hull 6, else 0.
    virtual tEntity* MakeShipPiece(tShipPieces& pieces, int32_t index, const tMatrix4& transform, int32_t mode) = 0;
};
