#pragma once
// The kinds the full set creates with CreateSystems, each with its constructor: the
// single systems and groups of a ship built from its specification row. A kind whose
// own class is not built yet is made by tPlaceholderSystem.
#include <array>
#include <cstdint>

class tIndividualShipSystem;
class tShipSystems;
struct tSystemDescriptor;

namespace nShipSystemsKinds {

using tCreate = tIndividualShipSystem* (*)(tShipSystems* owner, const tSystemDescriptor* descriptors, int32_t count);

struct tEntry {
    int32_t fKind;
    tCreate fCreate;
    bool fPlaceholder;  // made by tPlaceholderSystem until its class is built
};

inline constexpr int32_t kKindCount = 19;

const std::array<tEntry, kKindCount>& Entries();

// The new system, owned by the caller; null for a kind not in the table (member
// kinds included).
tIndividualShipSystem* CreateSystemOfKind(int32_t kind, tShipSystems* owner, const tSystemDescriptor* descriptors,
                                          int32_t count);

}  // namespace nShipSystemsKinds
