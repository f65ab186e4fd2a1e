#pragma once
// The Lumenar capacitor both system sets keep: its charge moves within 0 and the
// capacity of the set's banks, and its energy sums run over a range of the set's table.
// An amount that is no number changes nothing.
#include <cstdint>

class tBaseWeapon;
class tIndividualShipSystem;

namespace nLumenarCapacitor {

// The charge with amount added, at most maximum.
float Added(float charge, float amount, float maximum);
// The charge with amount drawn, at least 0.
float Drawn(float charge, float amount);
// amount within 0 and maximum.
float SetTo(float charge, float amount, float maximum);

// Over the Lumenar banks of table[first] to table[last]: the sum of total boxes × maximum
// charge, and of boxes begun × maximum charge of those on line (and not ready, for the
// energy to charge; weapons is the table's view from index 49, asked through the weapon
// maker, none without one).
float Capacity(tIndividualShipSystem* const* table, int32_t first, int32_t last);
float EnergyOnLine(tIndividualShipSystem* const* table, int32_t first, int32_t last);
float EnergyToCharge(tIndividualShipSystem* const* table, tBaseWeapon* const* weapons, int32_t first, int32_t last);

}  // namespace nLumenarCapacitor
