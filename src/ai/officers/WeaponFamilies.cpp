#include "ai/officers/WeaponFamilies.h"

#include "ai/officers/WeaponOfficer.h"

namespace nAI {

std::unique_ptr<tAIWeaponOfficer> MakeWeaponOfficer(int32_t family, tAIManager& manager, tAIPowerPlanner& planner,
                                                    int32_t shipID)
{
    if (family < 0 || family >= kWeaponFamilies)
        return nullptr;
    const tWeaponFamily& row = kWeaponFamilyTable[static_cast<std::size_t>(family)];
    if (row.fHigh == -1)
        return std::make_unique<tAIWeaponOfficer>(manager, planner, shipID, row.fLow);
    return std::make_unique<tAIWeaponOfficer>(manager, planner, shipID, row.fLow, row.fHigh);
}

}  // namespace nAI
