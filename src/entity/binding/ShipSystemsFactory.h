#pragma once
// The seam through which a ship gets its system set: kind 0 a ship's full set, kind 1
// a fighter's or shuttle's reduced one. Without a maker in place CreateShipSystems
// answers; tests put their own in place for a scope.
//
// Main thread only.
#include <cstdint>
#include <functional>

class tEntityShip;
class tShipServices;
class tShipSystems;

// A new set for the ship over its services, or null.
using tShipSystemsMaker = std::function<tShipSystems*(tEntityShip& ship, int32_t kind, tShipServices& services)>;

tShipSystems* MakeShipSystems(tEntityShip& ship, int32_t kind, tShipServices& services);

// Puts maker in place until the scope ends, then the previous one again.
class tShipSystemsMakerScope {
public:
    explicit tShipSystemsMakerScope(tShipSystemsMaker maker);
    ~tShipSystemsMakerScope();
    tShipSystemsMakerScope(const tShipSystemsMakerScope&) = delete;
    tShipSystemsMakerScope& operator=(const tShipSystemsMakerScope&) = delete;

private:
    tShipSystemsMaker fPrevious;
};
