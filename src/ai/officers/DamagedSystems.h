#pragma once
// The damaged system of a set most worth repairing, or raiding: the damaged weapon of
// the highest repair importance among the 25 mounts (the first on ties), then any
// damaged repairable system of the 74-entry table that is more important. The table is
// scanned even when no weapon is damaged.
#include <cstdint>

class tRepairableShipSystem;
class tShipSystems;

namespace nAI {

struct tDamagedChoice {
    tRepairableShipSystem* fSystem = nullptr;
    // A weapon: fIndex is its mount (0 to 24); else its table index.
    bool fWeapon = false;
    int32_t fIndex = -1;
};

tDamagedChoice MostImportantDamaged(tShipSystems& set);

}  // namespace nAI
