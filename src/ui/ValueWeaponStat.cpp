#include "ui/ValueWeaponStat.h"

#include "ui/ShadowFields.h"

tValueWeaponStat::~tValueWeaponStat() = default;

void tValueWeaponStat::mSet(tWeaponStat record)
{
    SetAndNotify(record);
}

void tValueWeaponStat::SetWeaponType(int32_t type)
{
    SetFieldAndNotify(*this, fValue.fWeaponType, type);
}

void tValueWeaponStat::SetState(int32_t state)
{
    SetFieldAndNotify(*this, fValue.fState, state);
}

void tValueWeaponStat::SetSelected(uint8_t selected)
{
    SetFieldAndNotify(*this, fValue.fSelected, selected);
}

void tValueWeaponStat::SetHighlight(uint8_t bears)
{
    SetFieldAndNotify(*this, fValue.fHighlight, bears);
}

void tValueWeaponStat::SetDisplayMode(int32_t code)
{
    SetFieldAndNotify(*this, fValue.fDisplayMode, code);
}

void tValueWeaponStat::SetBarrelCharge(int32_t barrel, float charge)
{
    if (barrel < 0 || barrel >= tWeaponStat::kBarrels)
        return;
    SetFieldAndNotify(*this, fValue.fBarrelCharge[barrel], charge);
}

void tValueWeaponStat::SetFullCharge(float charge)
{
    SetFieldAndNotify(*this, fValue.fFullCharge, charge);
}

void tValueWeaponStat::SetBarrelCount(int32_t count)
{
    SetFieldAndNotify(*this, fValue.fBarrelCount, count);
}

void tValueWeaponStat::SetChargeFraction(float fraction)
{
    SetFieldAndNotify(*this, fValue.fChargeFraction, fraction);
}

void tValueWeaponStat::SetA3ArcCode(int32_t flag)
{
    SetFieldAndNotify(*this, fValue.fA3ArcCode, flag);
}

void tValueWeaponStat::SetFiringArc(int32_t code)
{
    SetFieldAndNotify(*this, fValue.fFiringArc, code);
}

void tValueWeaponStat::SetGroup(int32_t group, int32_t member)
{
    if (group < 0 || group >= tWeaponStat::kGroups)
        return;
    SetFieldAndNotify(*this, fValue.fGroups[group], member);
}
