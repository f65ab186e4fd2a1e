#pragma once
// Test support of the ship filter lists: a ship table with three classes of race 1 and
// hull type 2 ("Talon", "Fang", "Claw" in table order) between rows of other races and
// hulls.
#include "entity/specs/ShipTableTestSupport.h"

#include <string>

namespace nShipFilterTest {

inline std::string FilterShipTable()
{
    using nShipTableTest::Line;
    std::string table = nShipTableTest::Header({"Race", "Hull Type", "Class", "Class Type", "BPV"});
    table += Line({"Draketh", "CL", "Talon", "LIGHT_CRUISER", "90"});
    table += Line({"Vehlani", "CL", "Other", "LIGHT_CRUISER", "90"});
    table += Line({"Draketh", "CA", "Wrong Hull", "HEAVY_CRUISER", "90"});
    table += Line({"Draketh", "CL", "Fang", "LIGHT_CRUISER", "90"});
    table += Line({"Draketh", "CL", "Claw", "LIGHT_CRUISER", "90"});
    return table;
}

}  // namespace nShipFilterTest
