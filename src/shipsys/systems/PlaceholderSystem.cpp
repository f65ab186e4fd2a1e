/*
 * Builds simple systems from a constant table that gives each kind its priority, power category
 * and point value or member kinds. A caller finds the row with RowOf and passes it to the
 * constructor, which either reads one descriptor or, for a group row, makes a member for each
 * matching descriptor. Members come from the same table and the same constructor, so a group is
 * built by one level of recursion.
 */
#include "shipsys/systems/PlaceholderSystem.h"

#include "shipsys/damage/BPVTable.h"
#include "shipsys/set/SystemDescriptor.h"

#include <array>

namespace {

using tRow = tPlaceholderSystem::tRow;

constexpr tRow Single(int32_t kind, int32_t priority, int32_t category, const char* key, int32_t value)
{
    tRow row;
    row.fKind = kind;
    row.fPowerPriority = priority;
    row.fPowerCategory = category;
    row.fBPVKey = key;
    row.fBPVDefault = value;
    return row;
}

// A group row has no point value key of its own; its members carry the points. For a run of one
// kind, first and last are the same.
constexpr tRow Group(int32_t kind, int32_t priority, int32_t category, int32_t first, int32_t last,
                     int32_t extra = kKindNone)
{
    tRow row = Single(kind, priority, category, nullptr, 0);
    row.fFirstMember = first;
    row.fLastMember = last;
    row.fExtraMember = extra;
    return row;
}

// The kinds of the classes still to come, and their members.
constexpr std::array kRows = {
    Single(kKindShuttleBay, 20, 0, "ShuttleBay", 10000),
    Single(kKindTransporters, 20, 0, "Transporters", 10000),
    Group(kKindTractorGroup, 20, 3, kKindTractors, kKindTractors),
    Single(kKindTractors, 20, 3, "Tractor", 15000),
};

}  // namespace

const tRow* tPlaceholderSystem::RowOf(int32_t kind)
{
    for (const tRow& row : kRows) {
        if (row.fKind == kind)
            return &row;
    }
    return nullptr;
}

// The test against kKindNone keeps a row without an extra member from matching descriptors of that
// kind.
bool tPlaceholderSystem::IsMemberOf(const tRow& row, int32_t kind)
{
    return IsGroupRow(row) &&
           ((kind >= row.fFirstMember && kind <= row.fLastMember) || (kind != kKindNone && kind == row.fExtraMember));
}

tPlaceholderSystem::tPlaceholderSystem(const tRow& row, tShipSystems* owner, tIndividualShipSystem* parent,
                                       const tSystemDescriptor* descriptors, int32_t count)
    : fPowerCategory(row.fPowerCategory)
{
    fKind = row.fKind;
    fOwner = owner;
    fParent = parent;
    fPowerPriority = row.fPowerPriority;
    SetRepairImportance(0);
    if (IsGroupRow(row)) {
        MakeGroup();
        for (int32_t i = 0; descriptors != nullptr && i < count; ++i) {
            const tRow* member = RowOf(descriptors[i].fKind);
            // A descriptor needs both a row of its own and a place in this group's run; any other
            // is passed over. The new member gets just its own descriptor, hence the count of 1.
            if (member != nullptr && IsMemberOf(row, descriptors[i].fKind))
                AddSubSystem(new tPlaceholderSystem(*member, owner, this, &descriptors[i], 1));
        }
        // A group leaves before the health and point value steps, since descriptors here describe
        // the members and not the group.
        return;
    }
    if (descriptors != nullptr) {
        SetMaxHealth(descriptors->fMaxHealth);
        SetHealth(descriptors->fHealth);
    }
    if (row.fBPVKey != nullptr)
        SetBPV(LookUpBPV(row.fBPVKey, row.fBPVDefault));
}

int32_t tPlaceholderSystem::GetPowerCategory() const
{
    return fPowerCategory;
}
