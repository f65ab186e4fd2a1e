#include "weapons/QRBFields.h"

#include <algorithm>

#include "shipsys/ShipSystems.h"
#include "weapons/QRB2.h"

namespace nWeapons {

namespace {

template <class tVisit>
void ForEachGenerator(tShipSystems& set, tVisit&& visit)
{
    for (int32_t index = tShipSystems::kFirstWeaponIndex; index <= tShipSystems::kLastWeaponIndex; ++index)
        if (auto* generator = dynamic_cast<tQRB2*>(set.GetWeapon(index)))
            if (!visit(*generator))
                return;
}

}  // namespace

bool GetQRBFieldStrength(tShipSystems& set, int32_t& setting)
{
    int32_t strength = 0;
    setting = -1;
    ForEachGenerator(set, [&](tQRB2& generator) {
        strength += generator.GetActiveFieldStrength();
        setting = std::max(setting, generator.GetActiveRadiusSetting());
        return true;
    });
    return strength > 0;
}

int32_t AbsorbIntoQRBFields(tShipSystems& set, int32_t damage, int32_t setting, int32_t* absorbed)
{
    ForEachGenerator(set, [&](tQRB2& generator) {
        damage = generator.AbsorbDamage(damage, setting, absorbed);
        return damage > 0;
    });
    return damage;
}

}  // namespace nWeapons
