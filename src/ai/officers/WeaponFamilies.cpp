/*
 * Builds the weapon officer that matches a family index and hands its ownership to the caller,
 * passing on the manager, the planner and the ship's id, so that the caller needs only the base
 * type.
 */
#include "ai/officers/WeaponFamilies.h"

#include "ai/officers/CapacitorOfficers.h"
#include "ai/officers/DirectFireOfficers.h"
#include "ai/officers/DroneOfficer.h"
#include "ai/officers/PlasmaOfficer.h"
#include "ai/officers/WeaponOfficer.h"

namespace nAI {

std::unique_ptr<tAIWeaponOfficer> MakeWeaponOfficer(int32_t family, tAIManager& manager, tAIPowerPlanner& planner,
                                                    int32_t shipID)
{
    // Checked before anything is built: indices run from 0 to 8, and both -1 and 9 give null,
    // which the caller has to expect.
    if (family < 0 || family >= kWeaponFamilies)
        return nullptr;
    // The cases go by enumerator, so their order here need not follow the table's. Renumbering a
    // family means moving its table row too.
    switch (family) {
    case kLumenarFamily:
        return std::make_unique<tAILumenarOfficer>(manager, planner, shipID);
    case kQRBFamily:
        return std::make_unique<tAIQRBOfficer>(manager, planner, shipID);
    case kQuellonFamily:
        return std::make_unique<tAIQuellonOfficer>(manager, planner, shipID);
    case kDisruptorFamily:
        return std::make_unique<tAIDisruptorOfficer>(manager, planner, shipID);
    case kFusionFamily:
        return std::make_unique<tAIFusionOfficer>(manager, planner, shipID);
    case kVortaneFamily:
        return std::make_unique<tAIVortaneOfficer>(manager, planner, shipID);
    case kPlasmaFamily:
        return std::make_unique<tAIPlasmaOfficer>(manager, planner, shipID);
    case kDroneFamily:
        return std::make_unique<tAIDroneOfficer>(manager, planner, shipID);
    case kQXLFamily:
        return std::make_unique<tAIQXLOfficer>(manager, planner, shipID);
    default:
        break;
    }
    // The families without an officer of their own yet take the base's.
    const tWeaponFamily& row = kWeaponFamilyTable[static_cast<std::size_t>(family)];
    if (row.fHigh == -1)
        return std::make_unique<tAIWeaponOfficer>(manager, planner, shipID, row.fLow);
    return std::make_unique<tAIWeaponOfficer>(manager, planner, shipID, row.fLow, row.fHigh);
}

}  // namespace nAI
