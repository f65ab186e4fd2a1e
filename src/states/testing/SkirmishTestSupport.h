#pragma once
// Test support of the skirmish screens: a ship table of the four empires' heavy cruisers
// (VCA, DCA, SCA, PCA), a Sevrani frigate of year 30, a Vessori heavy cruiser of another
// name (YHC) and a Ruvash frigate (no heavy cruiser), read by the process's table.
#include <string>

#include "entity/specs/ShipSpecManager.h"
#include "entity/specs/ShipTableTestSupport.h"

namespace nSkirmishTest {

inline std::string SkirmishShipTable()
{
    using nShipTableTest::Line;
    std::string table = nShipTableTest::Header({"Race", "Hull Type", "Class", "Class Type", "BPV",
                                                "Year First Available", "Turn mode", "Move Cost", "Size Class"});
    table += Line({"Vehlani", "CA", "VCA", "HEAVY_CRUISER", "140", "0", "B", "1.0", "3"});
    table += Line({"Draketh", "CA", "DCA", "HEAVY_CRUISER", "142", "0", "B", "1.0", "3"});
    table += Line({"Sevrani", "FF", "SFF", "FRIGATE", "64", "30", "A", "0.5", "4"});
    table += Line({"Sevrani", "CA", "SCA", "HEAVY_CRUISER", "144", "0", "B", "1.0", "3"});
    table += Line({"Pardaxi", "CA", "PCA", "HEAVY_CRUISER", "146", "0", "B", "1.0", "3"});
    table += Line({"Vessori", "CA", "YHC", "HEAVY_CRUISER", "130", "0", "B", "1.0", "3"});
    table += Line({"Ruvash", "FF", "RFF", "FRIGATE", "60", "0", "A", "0.5", "4"});
    return table;
}

// Reads the table into the manager; its row count.
inline int32_t LoadSkirmishShipTable(tShipSpecManager& table)
{
    table.Reset();
    table.ParseTableText(SkirmishShipTable(), "shiplist.txt", false);
    return table.GetSpecCount();
}

}  // namespace nSkirmishTest
