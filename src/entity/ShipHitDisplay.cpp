/*
 * Takes the ship's radius once, at construction. Hits, ageing, drawing and vertex colouring change
 * nothing, and every race gets the same colour, {1, 1, 1}.
 */
#include "entity/ShipHitDisplay.h"

#include "entity/EntityShip.h"

tShipHitDisplay::tShipHitDisplay(tEntityShip& ship) : fShip(ship), fRadius(ship.GetRadius()) {}

void tShipHitDisplay::AddHitMask(uint32_t facingMask, uint16_t angle) { (void)facingMask, (void)angle; }

void tShipHitDisplay::AddHit(uint16_t angle) { (void)angle; }

void tShipHitDisplay::Age() {}

void tShipHitDisplay::Draw(tView3D* view) { (void)view; }

void tShipHitDisplay::ColourVertex(tVertex& vertex, const tVector3& direction, float intensity) const
{
    (void)vertex, (void)direction, (void)intensity;
}

tVector3 tShipHitDisplay::RaceColour(int32_t race)
{
    (void)race;
    return {1, 1, 1};
}
