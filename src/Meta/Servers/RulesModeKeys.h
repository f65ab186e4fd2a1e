#pragma once
// The two game-rule keys of the map settings that every campaign server applies when it
// reads its settings: "MetaMap/General/VQBMode" 1 switches the process's rules mode on,
// "MetaMap/General/PlanetCollisions" 0 switches planet collisions off; no value switches
// either the other way.
class tSettings;

namespace nServerRules {

void ApplyRulesModeKeys(const tSettings& settings);

}  // namespace nServerRules
