/*
 * Answers for a whole ship by folding over its QRB generators. Each query first gathers the
 * generators into a packed list, then walks it in mount order to sum strengths or to pass damage
 * along. The overloads that take the set gather anew on each call.
 */
#include "weapons/QRBFields.h"

#include "shipsys/set/ShipSystems.h"
#include "weapons/QRB2.h"

#include <algorithm>
#include <tuple>

namespace nWeapons {

namespace {

// The list needs a slot for every weapon mount, because the gathering loop writes without a bounds
// check.
static_assert(tShipSystems::kLastWeaponIndex - tShipSystems::kFirstWeaponIndex + 1 ==
              static_cast<int32_t>(std::tuple_size_v<decltype(tQRBGenerators::fList)>));

// Visits in list order until the visitor answers false.
template <class tVisit>
void ForEachGenerator(const tQRBGenerators& generators, tVisit&& visit)
{
    for (int32_t i = 0; i < generators.fCount; ++i)
        if (!visit(*generators.fList[static_cast<std::size_t>(i)]))
            return;
}

}  // namespace

tQRBGenerators CollectQRBGenerators(tShipSystems& set)
{
    tQRBGenerators generators;
    // The cast gives null for an empty mount as well as for another weapon, so the list has no
    // gaps.
    for (int32_t index = tShipSystems::kFirstWeaponIndex; index <= tShipSystems::kLastWeaponIndex; ++index)
        if (auto* generator = dynamic_cast<tQRB2*>(set.GetWeapon(index)))
            generators.fList[static_cast<std::size_t>(generators.fCount++)] = generator;
    return generators;
}

// The setting can be 0 or more while the answer is false: a field still forming has a sphere but
// no active strength yet.
bool GetQRBFieldStrength(const tQRBGenerators& generators, int32_t& setting)
{
    // Summed wide: every generator's strength may be near the int maximum.
    int64_t strength = 0;
    setting = -1;
    ForEachGenerator(generators, [&](tQRB2& generator) {
        strength += generator.GetActiveFieldStrength();
        setting = std::max(setting, generator.GetActiveRadiusSetting());
        return true;
    });
    return strength > 0;
}

int32_t AbsorbIntoQRBFields(const tQRBGenerators& generators, int32_t damage, int32_t setting, int32_t* absorbed)
{
    ForEachGenerator(generators, [&](tQRB2& generator) {
        damage = generator.AbsorbDamage(damage, setting, absorbed);
        // Stops once the damage is used up, so later generators keep their points. Damage of 30
        // against two fields of 12 comes out as 6.
        return damage > 0;
    });
    return damage;
}

bool GetQRBFieldStrength(tShipSystems& set, int32_t& setting)
{
    return GetQRBFieldStrength(CollectQRBGenerators(set), setting);
}

int32_t AbsorbIntoQRBFields(tShipSystems& set, int32_t damage, int32_t setting, int32_t* absorbed)
{
    return AbsorbIntoQRBFields(CollectQRBGenerators(set), damage, setting, absorbed);
}

}  // namespace nWeapons
