#pragma once
// The name a fleet control row shows for a ship: the UI string entry
// "FleetAdjustments" at the local race's variant (nothing without one), the ship's
// class name from its third character on, one space, and the ship's name without its
// registry prefix ("RVQ ", "KVR ", "SNV " or "HMS " anywhere in it drops its first four
// characters; else a leading number drops everything up to and including the first
// space). A class name shorter than two characters adds nothing. At most
// kFleetShipNameLength characters: the rest is cut off.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::size_t kFleetShipNameLength = 39;

std::string FormatShipName(std::string_view className, std::string_view shipName, int32_t localRace);
