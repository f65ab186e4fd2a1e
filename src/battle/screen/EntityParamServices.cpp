// The entity parameter editor's view of the entities: the influence parameters of an
// entity that carries them.
#include "battle/screen/BattleScreenServices.h"
#include "entity/core/Entity.h"
#include "entity/core/EntityMgr.h"

namespace tState_Namespace_Tactical {
namespace {

tEntity* InfluenceCarrier(tEntityMgr& entities, int32_t id)
{
    tEntity* entity = id >= 0 ? entities.GetEntity(id) : nullptr;
    return entity != nullptr && entity->IsClassification(kEntityInfluence) ? entity : nullptr;
}

}  // namespace

bool tBattleScreenServices::mGetEntityParams(int32_t id, std::array<int32_t, 6>& params)
{
    tEntity* entity = InfluenceCarrier(mEntities(), id);
    if (entity == nullptr)
        return false;
    params = entity->GetInfluence();
    return true;
}

void tBattleScreenServices::mSetEntityParams(int32_t id, const std::array<int32_t, 6>& params)
{
    if (tEntity* entity = InfluenceCarrier(mEntities(), id))
        entity->SetInfluence(params);
}

}  // namespace tState_Namespace_Tactical
