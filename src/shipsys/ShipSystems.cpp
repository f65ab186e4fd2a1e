/*
 * Gives the alert, breakdown and update operations neutral bodies: the alert state reads 0.
 */
#include "shipsys/ShipSystems.h"

tShipSystems::~tShipSystems() = default;

uint8_t tShipSystems::GetAlertState()
{
    return 0;
}

void tShipSystems::ClearAlertState() {}

void tShipSystems::SetBrokenDown(bool) {}

void tShipSystems::BreakDown(int32_t) {}

void tShipSystems::UpdateManagers() {}
