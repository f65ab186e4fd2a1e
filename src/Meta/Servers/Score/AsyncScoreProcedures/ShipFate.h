#pragma once
// How the score server reads a ship that left a battle.
#include "Meta/MetaDatabase/Ship.h"
#include "Meta/Servers/Values/BaseTypeConverter.h"

#include <cstdint>

namespace nShipFate {

// Destroyed: the excess-damage system of its damage state has no box left.
inline bool IsDestroyed(const tShip& ship)
{
    return ship.GetDamageStateConst().fSystemBoxes[tDamageState::kExcessDamage] == 0;
}

// The map's base type of the ship's class type (0, logged, for a class that is no base).
inline uint32_t BaseType(const tShip& ship)
{
    return tBaseTypeConverter::Instance().ClassTypeToBaseType(ship.GetClassType());
}

}  // namespace nShipFate
