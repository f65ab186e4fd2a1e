/*
 * Builds a scene name in which a non-empty schematic name replaces both race letter and hull name.
 */
#include "ui/ShipSceneName.h"

#include "entity/specs/ShipEnums.h"

std::string BuildShipSceneName(const std::string& prefix, int32_t race, int32_t hullType,
                               const std::string& schematicName)
{
    std::string name = prefix;
    if (!schematicName.empty())
        return name + schematicName;
    // Race and hull are checked separately: race 9 with hull 3 adds only "CA".
    if (race >= 0 && race < kLetteredRaceCount)
        name.push_back(kRaceLetters[race]);
    if (hullType >= 0 && hullType < kHullTypeCount)
        name += kHullTypeNames[static_cast<size_t>(hullType)];
    return name;
}
