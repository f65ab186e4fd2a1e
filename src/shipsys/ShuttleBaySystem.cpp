/*
 * Keeps the bay's craft counts and the float mirrors of them. Taking a craft or clearing the bay
 * goes through SetCount, which keeps count and mirror in step.
 */
#include "shipsys/ShuttleBaySystem.h"

void tBayCraftCount::SetCount(int32_t n)
{
    fCount = n;
    fMirror.mSetValue(static_cast<float>(n));
}

bool tBayCraftCount::TakeOne()
{
    if (fCount < 1)
        return false;
    SetCount(fCount - 1);
    return true;
}

void tBayCraftCount::SetRange(float maximum, int32_t minimum)
{
    // The arguments change places, as the mirror takes its minimum first. The count itself stays
    // unbounded.
    fMirror.mSetRange(static_cast<float>(minimum), maximum);
}

tShuttleBaySystem::tShuttleBaySystem(const tRow& row, tShipSystems* owner, tIndividualShipSystem* parent,
                                     const tSystemDescriptor* descriptors, int32_t count)
    : tPlaceholderSystem(row, owner, parent, descriptors, count)
{
}

int32_t tShuttleBaySystem::GetCraftCount(int32_t kind) const
{
    return kind >= 0 && kind < kCraftKinds ? fCraft[kind].GetCount() : 0;
}

tBayCraftCount* tShuttleBaySystem::GetCraftEntry(int32_t kind)
{
    return kind >= 0 && kind < kCraftKinds ? &fCraft[kind] : nullptr;
}

void tShuttleBaySystem::Clear(int32_t count)
{
    for (tBayCraftCount& craft : fCraft)
        craft.SetCount(count);
}
