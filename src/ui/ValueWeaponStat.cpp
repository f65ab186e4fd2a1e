/*
 * Holds the weapon status value's destructor and whole-record setter.
 */
#include "ui/ValueWeaponStat.h"

tValueWeaponStat::~tValueWeaponStat() = default;

void tValueWeaponStat::mSet(tWeaponStat record)
{
    SetAndNotify(record);
}
