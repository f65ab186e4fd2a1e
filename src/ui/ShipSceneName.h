#pragma once
// The name of a scene drawn for one ship, such as its schematic: the prefix, then the
// ship's own schematic name when it has one, else its race letter (races 0 to 8: "V",
// "D", "S", "P", "Y", "R", "Q", "T", "B"; none for others) and its hull type's name (hull
// types below 42; none for others).
#include <cstdint>
#include <string>

std::string BuildShipSceneName(const std::string& prefix, int32_t race, int32_t hullType,
                               const std::string& schematicName);
