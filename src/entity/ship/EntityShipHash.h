#pragma once
// A ship's share of the world-state hash (WorldStateHash calls it for every live ship
// after the fields all entities share).
#include <cstdint>

class tEntityShip;
class tWorldHasher;

// Identity and target, and a squadron's fighters alive and lead fighter damage, always;
// with kWorldHashMotion also the flight model's state. A target that has ended counts as
// none: each machine lets go of it in its own step.
void HashShip(tWorldHasher& hash, const tEntityShip& ship, uint32_t parts);
