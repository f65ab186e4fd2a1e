#pragma once
// The rules of the designation's simulated fights, on a table of units (AIUnitData.h)
// and the count of attackers of each unit.
#include "ai/data/AIUnitData.h"

#include <cstdint>
#include <vector>

namespace nAI::nDesignationFight {

using tUnits = std::vector<tAIUnit>;
using tAttackers = std::vector<int32_t>;

inline constexpr float kShotShare = 0.18f;
inline constexpr float kReturnShare = 0.045f;

// Damage d to victim: its buffer absorbs first while its own target has 2 or more
// attackers; what lands is held to the strength above the broken threshold and valued
// by band (the top half of the initial strength at 0.2 a point, the next quarter at 1.6,
// the bottom quarter at 2.0, times the value ratio). Returns the value; d keeps what did
// not land.
float Deal(tUnits& units, const tAttackers& attackers, int32_t victim, float& d);

// One pass over the units with a target. Carried: each that carries damage deals it.
// Normal: each in the fight deals 0.18 of its attack strength (plus its buffer when its
// target has 2 or more attackers), and a big target fires back with 0.045 of the
// attacker's. True when any unit fired.
bool Exchange(tUnits& units, const tAttackers& attackers, bool carried);

// Attack strength becomes strength left, broken units go out; the units still fighting
// (or carrying damage) whose target is out are listed as survivors of their side. True
// when a side has no unit left in the fight.
bool CasualtyCheck(tUnits& units, std::vector<int32_t> (&survivors)[2]);

// A unit without a target yet takes target, which counts one attacker more.
void Assign(tUnits& units, tAttackers& attackers, int32_t attacker, int32_t target);

// The fight of a complete assignment (targets assigned): the carried pass, then
// exchanges until a side has no unit left, a unit needs a new target (survivors listed)
// or steps has reached the limit; steps rises by 6 per exchange. True when over.
bool Fight(tUnits& units, const tAttackers& attackers, std::vector<int32_t> (&survivors)[2], int32_t& steps,
           int32_t stepLimit);

}  // namespace nAI::nDesignationFight
