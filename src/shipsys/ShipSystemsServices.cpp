#include "platform/CrtRand.h"
#include "shipsys/ShipServices.h"
#include "shipsys/ShipSystems.h"

tShipServices& OwnerServices(const tShipSystems& owner)
{
    return owner.GetServices();
}

int32_t tShipServices::CrtRand()
{
    return nPlatform::CrtRand();
}
