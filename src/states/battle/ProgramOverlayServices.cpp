/*
 * Answers each overlay question by a fresh lookup in the program's network, session or entity
 * objects, so nothing is cached between calls. One instance is registered through a binding object
 * at namespace scope, during static initialization.
 */
#include "states/battle/ProgramOverlayServices.h"

#include "entity/core/EntityMgr.h"
#include "entity/teams/TeamMgr.h"
#include "network/NetControl.h"
#include "network/NetworkInstances.h"
#include "network/VQXPlayer.h"
#include "network/session/GameSession.h"
#include "network/session/SessionProgram.h"
#include "states/battle/ServicesBinding.h"

namespace nProgramOverlayServices {

namespace {

// Bound while the program runs.
tServicesBinding<tState_Namespace_Tactical::tOverlayServices, tProgramOverlayServices,
                 tState_Namespace_Tactical::SetOverlayServices>
    gBinding;

}  // namespace

}  // namespace nProgramOverlayServices

int32_t tProgramOverlayServices::mGetConnectionType()
{
    return static_cast<int32_t>(NetControl().GetConnectionType());
}

int32_t tProgramOverlayServices::mGetLocalTeam()
{
    return PlayerRecord().GetTeam();
}

int32_t tProgramOverlayServices::mGetRelation(int32_t team, int32_t other)
{
    // The session may have no team manager; any pair of teams then gets relation 0.
    const tTeamMgr* teams = GameSession().Teams();
    return teams != nullptr ? teams->GetRelation(team, other) : 0;
}

bool tProgramOverlayServices::mFindOwner(int32_t entityId, std::string& name, int32_t& team)
{
    // Two lookups in a row: entity id to owning player, then player to entry.
    const tNetPlayerEntry* entry = NetControl().FindPlayer(EntityMgr().OwnerOfId(entityId));
    // On failure name and team keep the caller's values, so only the return value tells.
    if (entry == nullptr)
        return false;
    name = entry->fName;
    team = entry->fTeam;
    return true;
}
