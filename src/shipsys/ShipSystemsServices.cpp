/*
 * Hands out the services reference that the owning set was constructed with.
 */
#include "shipsys/ShipServices.h"
#include "shipsys/ShipSystems.h"

tShipServices& OwnerServices(const tShipSystems& owner)
{
    return owner.GetServices();
}
