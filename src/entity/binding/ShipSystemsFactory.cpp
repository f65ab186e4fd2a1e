/*
 * Keeps one process-wide maker in a function-local static, empty at first; MakeShipSystems calls
 * it or falls back to CreateShipSystems. Scopes swap it in and must nest, as each restores what it
 * found.
 */
#include "entity/binding/ShipSystemsFactory.h"

#include "shipsys/set/ShipSystemsExt.h"

#include <utility>

namespace {

tShipSystemsMaker& CurrentMaker()
{
    static tShipSystemsMaker maker;
    return maker;
}

}  // namespace

tShipSystems* MakeShipSystems(tEntityShip& ship, int32_t kind, tShipServices& services)
{
    const tShipSystemsMaker& maker = CurrentMaker();
    return maker ? maker(ship, kind, services) : CreateShipSystems(&ship, kind, services);
}

tShipSystemsMakerScope::tShipSystemsMakerScope(tShipSystemsMaker maker)
    : fPrevious(std::exchange(CurrentMaker(), std::move(maker)))
{
}

tShipSystemsMakerScope::~tShipSystemsMakerScope()
{
    CurrentMaker() = std::move(fPrevious);
}
