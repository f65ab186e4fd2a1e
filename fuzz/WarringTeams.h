#pragma once
// Teams 1 and 2 of a battle world at war (relation 6 both ways), the team manager bound
// to the world's services.
#include "entity/core/EntityMgr.h"
#include "entity/teams/TeamMgr.h"

namespace nFuzz {

inline void SetUpWarringTeams(tEntityMgr& manager, tTeamMgr& teams)
{
    manager.Services().fTeams = &teams;
    teams.GetTeam(1);
    teams.GetTeam(2);
    teams.SetRelation(1, 2, 6);
    teams.SetRelation(2, 1, 6);
}

}  // namespace nFuzz
