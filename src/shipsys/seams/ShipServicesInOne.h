#pragma once
// The set's services of a binding that answers every subsystem in one object (the
// battle's tShipWorldServices, the tests' tFakeShipServices): each part is the object
// itself. A binding that leaves out an operation a decision reads stays abstract.
#include "shipsys/seams/ShipServices.h"

class tShipServicesInOne : public tShipServices,
                           public tShipClocks,
                           public tShipDraws,
                           public tShipWorld,
                           public tShipTeamsThreats,
                           public tShipSession,
                           public tShipPresentation {
public:
    using tThreatPair = tShipTeamsThreats::tThreatPair;
    using tCraftOrder = tShipWorld::tCraftOrder;

protected:
    tShipServicesInOne() : tShipServices(tShipServiceParts{this, this, this, this, this, this}) {}
};
