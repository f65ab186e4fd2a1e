#pragma once
// The point defence of a ship's beam weapons, one rule for the battle keys and the
// defence panel: on puts every beam weapon of the weapon places into the point-defence
// firing mode; off gives the mode of normal fire back only to the beam types that fire
// normally, so the other beams stay in point defence. The ship's point-defence flag
// keeps which of the two was last chosen. Main thread only.
#include <array>
#include <cstdint>

class tEntityShip;

namespace tState_Namespace_Tactical {

inline constexpr uint8_t kPointDefenceMode = 12;
inline constexpr uint8_t kPointDefenceOffMode = 13;
// The beam types that leave point defence when it is switched off.
inline constexpr std::array<int32_t, 3> kPointDefenceOffTypes = {33, 34, 37};

// Sets the ship's flag and, with its system set, the beams' modes.
void SetPointDefence(tEntityShip& ship, bool on);
// The ship's flag: a ship whose beams all stay in point defence reads on too.
bool IsPointDefenceOn(const tEntityShip& ship);

}  // namespace tState_Namespace_Tactical
