/*
 * Reaches a set's services through a free function, returned by reference.
 */
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/ShipSystems.h"

tShipServices& OwnerServices(const tShipSystems& owner)
{
    return owner.GetServices();
}
