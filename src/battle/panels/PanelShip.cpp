/*
 * Finds ships for the panels through the battle screen's services and keeps none between calls, so
 * a change of player ship counts from the next lookup. It also holds the replaceable area-6 seam,
 * with a default until another is set.
 */
#include "battle/panels/PanelShip.h"

#include "battle/panels/Area6PanelSeam.h"
#include "battle/screen/BattleScreenServices.h"
#include "battle/screen/DrivenShip.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"

namespace nBattlePanels {

tState_Namespace_Tactical::tBattleScreenServices& PanelServices()
{
    return tState_Namespace_Tactical::BattleScreenServices();
}

tEntityShip* PanelDrivenShip()
{
    tEntityShip* ship = tState_Namespace_Tactical::DrivenPlayerShip();
    if (ship == nullptr)
        return nullptr;
    // The null test has to come first because the ship's id is read here.
    return tState_Namespace_Tactical::BattleScreenServices().mEntities().IsControlledLocally(ship->fID) ? ship
                                                                                                        : nullptr;
}

tEntityShip* PanelPlayerShip()
{
    tEntity* entity = tState_Namespace_Tactical::BattleScreenServices().mEntities().GetPlayerShip();
    return entity != nullptr ? entity->AsShipObject() : nullptr;
}

tEntityShip* PanelShipById(int32_t id)
{
    tEntity* entity = tState_Namespace_Tactical::BattleScreenServices().mEntities().GetEntity(id);
    return entity != nullptr ? entity->AsShipObject() : nullptr;
}

}  // namespace nBattlePanels

namespace {

tArea6PanelSeam gDefaultSeam;
tArea6PanelSeam* gSeam = nullptr;

}  // namespace

tArea6PanelSeam& Area6PanelSeam()
{
    return gSeam != nullptr ? *gSeam : gDefaultSeam;
}

void SetArea6PanelSeam(tArea6PanelSeam* seam)
{
    // Null brings the default back. The pointer is kept but not owned, so a seam must outlive its
    // use or be replaced first.
    gSeam = seam;
}
