#pragma once
// The scene name of a ship class: a base ("HULL_", "WEAPONS_") followed by the class's
// UI name, or, when that is empty, by the race's letter (races 0 to 8) and the hull
// type's abbreviation (hull types 0 to 41). At most kShipSpecLabelLength characters: the
// rest of a long name is cut off.
#include <cstddef>
#include <string>
#include <string_view>

class tShipSpecs;

inline constexpr std::size_t kShipSpecLabelLength = 63;

std::string BuildShipSpecLabel(const tShipSpecs& spec, std::string_view base);
