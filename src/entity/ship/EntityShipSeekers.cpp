// The seekers heading for a ship, as its officers read them.
#include <algorithm>

#include "entity/core/EntityMgr.h"
#include "entity/fired/Seeker.h"
#include "entity/ship/EntityShip.h"

std::vector<int32_t> tEntityShip::GetIncomingSeekers() const
{
    std::vector<int32_t> ids;
    for (const tEntity* entity = Manager().FirstEntity(); entity != nullptr; entity = entity->fNextEntity) {
        const auto* seeker = dynamic_cast<const tEntity_Seeker*>(entity);
        if (seeker != nullptr && seeker->fIsAlive && seeker->fID != fID && seeker->GetTargetID() == fID)
            ids.push_back(seeker->fID);
    }
    // The entity list's order is the order of arrival, which differs between machines.
    std::ranges::sort(ids);
    return ids;
}
