#include "entity/EntityShipHash.h"

#include <string_view>

#include "entity/EntityShip.h"
#include "entity/WorldHash.h"
#include "entity/WorldHasher.h"

namespace {

// What every machine of a battle agrees on without motion: who the ship is and whom it
// aims at. Not the intelligence level nor the stacking height (one machine's own), nor
// the set's internals (known to the driving machine only).
void HashIdentity(tWorldHasher& hash, const tEntityShip& ship)
{
    hash.Add(ship.fRace);
    hash.Add(ship.fHullType);
    hash.Add(ship.fClassType);
    hash.Add(std::string_view(ship.fClassName));
    hash.Add(ship.GetTargetID());
}

// The flight model's state: orders, thrusts, top speed, rates, correction and erratic
// fields.
void HashMotion(tWorldHasher& hash, const tEntityShip& ship)
{
    // ---- flight model fields go here ----
    (void)hash;
    (void)ship;
}

}  // namespace

void HashShip(tWorldHasher& hash, const tEntityShip& ship, uint32_t parts)
{
    HashIdentity(hash, ship);
    if ((parts & kWorldHashMotion) != 0)
        HashMotion(hash, ship);
}
