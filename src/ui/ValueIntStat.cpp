/*
 * Passes each setter of the internal-system status value to a shared helper: mSet replaces the
 * record through SetAndNotify, while the field setters hand SetFieldAndNotify a reference into the
 * stored record.
 */
#include "ui/ValueIntStat.h"

#include "ui/ShadowFields.h"

tValueIntStat::~tValueIntStat() = default;

void tValueIntStat::mSet(tInternalStat record)
{
    SetAndNotify(record);
}

void tValueIntStat::SetSystemType(int32_t type)
{
    SetFieldAndNotify(*this, fValue.fSystemType, type);
}

void tValueIntStat::SetState(int32_t state)
{
    SetFieldAndNotify(*this, fValue.fState, state);
}

void tValueIntStat::SetCondition(int32_t condition)
{
    SetFieldAndNotify(*this, fValue.fCondition, condition);
}

void tValueIntStat::SetHealthFraction(float fraction)
{
    SetFieldAndNotify(*this, fValue.fHealthFraction, fraction);
}
