/*
 * Looks a relation up in order: pairs raised here, then the team manager, then the mission if that
 * gives 0 or is absent. Sides are derived from the result.
 */
#include "ai/manager/AIRelations.h"

#include "ai/manager/AIWorld.h"
#include "entity/binding/EntityServices.h"

namespace nAI {

int32_t tAIRelations::Relation(int32_t from, int32_t to) const
{
    if (IsRaised(from, to))
        return kAtWar;
    const int32_t relation = fTeams != nullptr ? fTeams->Relation(from, to) : 0;
    return relation != 0 ? relation : fWorld.MissionRelation(from, to);
}

bool tAIRelations::RaiseToWar(int32_t from, int32_t to)
{
    if (Relation(from, to) != kNeutral)
        return false;
    // Pairs are ordered, so the reverse direction keeps its relation.
    fWar.insert({from, to});
    return true;
}

int32_t tAIRelations::GetSideIndex(int32_t team) const
{
    return SideOfRelation(Relation(fWorld.LocalTeam(), team));
}

int32_t tAIRelations::SideOfRelation(int32_t relation)
{
    if (relation < 1 || relation > kAtWar)
        return -1;
    return relation == kAtWar ? 0 : 1;
}

}  // namespace nAI
