#pragma once
// The ship-level answers over a ship's QRB field generators, for the sweeps of the
// machine that drives the ship: whether a field is active, and damage soaked up by the
// fields of one radius setting, generator after generator in hard-point order.
#include <array>
#include <cstdint>

class tQRB2;
class tShipSystems;

namespace nWeapons {

// The set's generators in hard-point order (mounts 0 to 24), gathered once for a sweep
// during which no mount changes: the answers below over them are those over the set.
struct tQRBGenerators {
    std::array<tQRB2*, 25> fList{};
    int32_t fCount = 0;
};
tQRBGenerators CollectQRBGenerators(tShipSystems& set);
bool GetQRBFieldStrength(const tQRBGenerators& generators, int32_t& setting);
int32_t AbsorbIntoQRBFields(const tQRBGenerators& generators, int32_t damage, int32_t setting, int32_t* absorbed);

// True when the active fields of the set's generators hold points; setting takes the
// largest radius setting among the generators with a sphere (-1 for none).
bool GetQRBFieldStrength(tShipSystems& set, int32_t& setting);
// Answers what is left of damage after the fields of that setting; adds the soaked
// points to absorbed when given.
int32_t AbsorbIntoQRBFields(tShipSystems& set, int32_t damage, int32_t setting, int32_t* absorbed);

}  // namespace nWeapons
