#pragma once
// The weapon damage trace: while nCommon::ProcessSwitches().fWeaponDamageLog is on,
// shots append one line each to "WeaponDamage.txt" in the current folder (opened to
// append and closed again for every line; numbers in the C locale's form). Nothing
// happens while it is off or when the file does not open.
#include <cstdint>
#include <string_view>

namespace nWeapons {

inline constexpr const char* kWeaponDamageLogName = "WeaponDamage.txt";

// "<name> fired from # <ship> at # <target> at <distance> ticks away and did <damage>
// points of damage \n"; ship is -1 for a weapon without a ship.
void LogWeaponDamage(int32_t shipID, int32_t targetID, float distance, int32_t damage, std::string_view name);
// Appends the text as it is.
void LogWeaponText(std::string_view text);

}  // namespace nWeapons
