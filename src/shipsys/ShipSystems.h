#pragma once
// The system set of a ship: what the ship, the panels, the AI and the scripts ask of
// its systems. One set per ship, with the services it answers the world's questions by.
//
// Only the services accessor so far; the set's operations join it.
#include "shipsys/ShipServices.h"

class tShipSystems {
public:
    explicit tShipSystems(tShipServices& services) : fServices(&services) {}
    virtual ~tShipSystems() = default;

    tShipSystems(const tShipSystems&) = delete;
    tShipSystems& operator=(const tShipSystems&) = delete;

    tShipServices& GetServices() const { return *fServices; }

private:
    tShipServices* fServices;
};
