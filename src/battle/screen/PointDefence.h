#pragma once
// The point defence of a ship's beam weapons, one rule for the battle keys and the
// defence panel: on puts every beam weapon of the weapon places into the point-defence
// firing mode; off gives the mode of normal fire back only to the beam types that fire
// normally, so the other beams stay in point defence. Main thread only.
#include <array>
#include <cstdint>

class tShipSystems;

namespace tState_Namespace_Tactical {

inline constexpr uint8_t kPointDefenceMode = 12;
inline constexpr uint8_t kPointDefenceOffMode = 13;
// The beam types that leave point defence when it is switched off.
inline constexpr std::array<int32_t, 3> kPointDefenceOffTypes = {33, 34, 37};

void SetPointDefence(tShipSystems& systems, bool on);
// Some beam of the weapon places whose type leaves point defence is in it.
bool IsPointDefenceOn(tShipSystems& systems);

}  // namespace tState_Namespace_Tactical
