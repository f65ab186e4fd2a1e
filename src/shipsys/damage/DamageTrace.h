#pragma once
// The damage allocation's trace: lines appended to two text files of the current
// folder while the process switch is on (nothing in the game turns it on).
#include <string>
#include <string_view>

namespace nDamageTrace {

inline constexpr const char* kChartFile = "msDamage.txt";
inline constexpr const char* kWeaponHitFile = "DACWeaponHit.txt";

bool IsOn();
void Chart(std::string_view line);
void WeaponHit(std::string_view line);

}  // namespace nDamageTrace
