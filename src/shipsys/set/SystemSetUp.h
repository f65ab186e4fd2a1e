#pragma once
// The construction steps that the plain repairable systems share: after the constructor
// has set the parent and the owning set, the kind, the power priority and the repair
// terms, then the maximum and the health of the descriptor (none: an empty system).
#include <cstdint>

class tRepairableShipSystem;
struct tSystemDescriptor;

namespace nSystemSetUp {

struct tTerms {
    int32_t fKind;
    int32_t fPowerPriority;
    int32_t fRepairImportance;
    int32_t fRepairCostPerBox;
};

void Apply(tRepairableShipSystem& system, const tTerms& terms, const tSystemDescriptor* descriptor);

// The descriptor's kind, kKindNone without one.
int32_t KindOf(const tSystemDescriptor* descriptor);

}  // namespace nSystemSetUp
