/*
 * Follows the player's ship to its target's model and rescales it, changing nothing when a link of
 * that chain is missing.
 */
#include "battle/screen/TargetModelScale.h"

#include "battle/screen/BattleScreenServices.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "fx/present/Visual3D.h"

#include <cmath>

namespace tState_Namespace_Tactical {

void ScaleTargetModel(float step)
{
    tBattleScreenServices& services = BattleScreenServices();
    if (services.mIsNetworkGame())
        return;
    tEntityMgr& entities = services.mEntities();
    tEntity* own = entities.GetPlayerShip();
    tEntity* target = own != nullptr && own->IsShip() ? entities.GetEntity(own->GetTargetID()) : nullptr;
    tEntityShip* ship = target != nullptr ? target->AsShipObject() : nullptr;
    t3DVisual* model = ship != nullptr ? ship->GetModel() : nullptr;
    if (model == nullptr)
        return;
    const float scale = model->mGetScale() + step;
    // Scale 1.0 with a step of 0.05 gives 1.05; a sum that is zero, negative or not finite leaves
    // the old scale.
    if (!std::isfinite(scale) || scale <= 0.0f)
        return;
    // The scale is set first because the radius is then read back from the model.
    model->mSetScale(scale);
    ship->SetRadius(model->mGetRadius());
}

}  // namespace tState_Namespace_Tactical
