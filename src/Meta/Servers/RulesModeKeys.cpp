/*
 * Copies two map settings into the process-wide switches, changing a switch just for the one value
 * that departs from its default.
 */
#include "Meta/Servers/RulesModeKeys.h"

#include "common/DataStore/Settings.h"
#include "common/ProcessSwitches.h"

#include <cstdint>

namespace nServerRules {

void ApplyRulesModeKeys(const tSettings& settings)
{
    int32_t rulesMode = 0;
    settings.GetInt("MetaMap/General/VQBMode", &rulesMode);
    if (rulesMode == 1)
        nCommon::ProcessSwitches().fRulesMode = true;
    // Starting at 1 makes a missing key leave the switch alone.
    int32_t planetCollisions = 1;
    settings.GetInt("MetaMap/General/PlanetCollisions", &planetCollisions);
    if (planetCollisions == 0)
        nCommon::ProcessSwitches().fPlanetCollisions = false;
}

}  // namespace nServerRules
