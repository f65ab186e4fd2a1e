#pragma once
// The stand-in for a kind whose own class is not built yet: a repairable system with
// that kind's power priority, power category and point value per box, and for a group
// kind one plain stand-in member per descriptor of a member kind. It takes part in
// boxes, damage, repair and the energy passes as a passive system; the role getters
// never answer it. Each kind's own class replaces its entry in the set's table.
#include "shipsys/set/RepairableShipSystem.h"

#include <cstdint>

struct tSystemDescriptor;

class tPlaceholderSystem : public tRepairableShipSystem {
public:
    struct tRow {
        int32_t fKind = kKindNone;
        int32_t fPowerPriority = 20;
        int32_t fPowerCategory = 0;
        const char* fBPVKey = nullptr;  // null: no point value
        int32_t fBPVDefault = 0;
        int32_t fFirstMember = kKindNone;  // a group: its member kinds, first to last
        int32_t fLastMember = kKindNone;
        int32_t fExtraMember = kKindNone;  // a member kind outside that run
    };

    // The row of a kind, null for a kind without one.
    static const tRow* RowOf(int32_t kind);
    static bool IsGroupRow(const tRow& row) { return row.fFirstMember != kKindNone; }
    static bool IsMemberOf(const tRow& row, int32_t kind);

    // A single system reads the first descriptor; a group walks all of them.
    tPlaceholderSystem(const tRow& row, tShipSystems* owner, tIndividualShipSystem* parent,
                       const tSystemDescriptor* descriptors, int32_t count);
    ~tPlaceholderSystem() override = default;

    int32_t GetPowerCategory() const override;

private:
    int32_t fPowerCategory = 0;
};
