// The seekers heading for a ship, as its officers read them on the machine that drives
// it.
#include "entity/core/EntityMgr.h"
#include "entity/fired/Seeker.h"
#include "entity/ship/EntityShip.h"

#include <algorithm>

std::vector<int32_t> tEntityShip::GetIncomingSeekers(bool withCraft) const
{
    std::vector<int32_t> ids;
    for (const tEntity* entity = Manager().FirstEntity(); entity != nullptr; entity = entity->fNextEntity) {
        if (!entity->fIsAlive || entity->fID == fID || entity->GetTargetID() != fID)
            continue;
        const auto* craft = withCraft ? dynamic_cast<const tEntityShip*>(entity) : nullptr;
        const auto* seeker = dynamic_cast<const tEntity_Seeker*>(entity);
        // A seeker whose touch of the ship this machine has decided comes no more.
        if ((seeker != nullptr && !seeker->IsContactSent()) || (craft != nullptr && craft->IsFighterOrShuttle()))
            ids.push_back(entity->fID);
    }
    // The entity list's order is the order of arrival, which differs between machines.
    std::ranges::sort(ids);
    return ids;
}
