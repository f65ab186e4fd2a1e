/*
 * Holds the out-of-line destructor that anchors the fake services' virtual table.
 */
#include "shipsys/testing/ShipSystemsTestSupport.h"

namespace nShipSysTest {

tFakeShipServices::~tFakeShipServices() = default;

}  // namespace nShipSysTest
