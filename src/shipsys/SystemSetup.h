#pragma once
// The set-up every passive repairable system shares after its kind, owner and parent
// are in place: power priority 20, repair importance 0, its cost per box for every
// kind, then maximum and health from its descriptor (the maximum first, so that the
// health fits).
#include <cstdint>

class tRepairableShipSystem;
struct tSystemDescriptor;

namespace nSystemSetup {

inline constexpr int32_t kPassivePowerPriority = 20;

void SetUpPassive(tRepairableShipSystem& system, const tSystemDescriptor& descriptor, int32_t repairCostPerBox);

}  // namespace nSystemSetup
