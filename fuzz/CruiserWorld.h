#pragma once
// While it lives, every ship made gets the sample cruiser's full set, whose weapons the
// program's factory makes; system ids count from 2.
#include "ShipWorld.h"
#include "entity/binding/ShipSystemsFactory.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "weapons/FactoryWeaponMaker.h"

#include <cstdint>

namespace nFuzz {

class tCruiserSets {
public:
    tCruiserSets()
    {
        AnchorFactoryWeaponMaker();
        SetSystemIDCounter(2);
    }

private:
    tShipSystemsMakerScope fScope{
        [](tEntityShip& ship, int32_t, tShipServices& services) { return MakeCruiserSet(ship, services); }};
};

}  // namespace nFuzz
