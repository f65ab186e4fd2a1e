#pragma once
// The relation one team keeps towards another (tTeamMgr::GetRelation), read from the
// first team's table. Mission scripts, battle messages and the teams carry the number as
// int32_t, so the values are part of every format.
#include <cstdint>

enum tTeamRelation : int32_t {
    kRelationNone = 0,      // the first team is outside 0 to 19 or not made
    kRelationSameTeam = 1,  // a team with itself
    kRelationAllied = 2,
    kRelationFriendly = 3,
    kRelationNeutral = 5,  // neutral until attacked: damage from that team makes it hostile
    kRelationHostile = 6,  // the default between two different teams
};

// A neutral or a hostile relation: the enemies of the targeting, the music, the battle
// markers and the end-of-battle report.
constexpr bool IsHostile(int32_t relation)
{
    return relation == kRelationNeutral || relation == kRelationHostile;
}
