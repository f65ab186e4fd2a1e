#pragma once
// The ship-level answers over a ship's QRB field generators, for the sweeps of the
// machine that drives the ship: whether a field is active, and damage soaked up by the
// fields of one radius setting, generator after generator in hard-point order.
#include <cstdint>

class tShipSystems;

namespace nWeapons {

// True when the active fields of the set's generators hold points; setting takes the
// largest radius setting among the generators with a sphere (-1 for none).
bool GetQRBFieldStrength(tShipSystems& set, int32_t& setting);
// Answers what is left of damage after the fields of that setting; adds the soaked
// points to absorbed when given.
int32_t AbsorbIntoQRBFields(tShipSystems& set, int32_t damage, int32_t setting, int32_t* absorbed);

}  // namespace nWeapons
