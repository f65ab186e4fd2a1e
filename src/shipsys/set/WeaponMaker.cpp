#include "shipsys/set/WeaponMaker.h"

namespace {

// Constant-initialised: a maker registered by a static object of another library finds
// it in place whatever the order of start-up.
constinit tWeaponMaker* gWeaponMaker = nullptr;

}  // namespace

tWeaponMaker* GetWeaponMaker()
{
    return gWeaponMaker;
}

tWeaponMaker* SetWeaponMaker(tWeaponMaker* maker)
{
    tWeaponMaker* previous = gWeaponMaker;
    gWeaponMaker = maker;
    return previous;
}

int32_t DroneReloadMultipleOfArc(int32_t arcCode)
{
    return arcCode == 1 ? 2 : arcCode == 2 ? 3 : 0;
}
