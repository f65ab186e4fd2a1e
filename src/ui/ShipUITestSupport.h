/*
 * Builds the text of a small ship table in memory: one header line, then one line for each class,
 * joined into a single string that a test writes to a file and has the ship manager load. Cells
 * line up with the header by position, so a row has as many cells as the header has names, and a
 * value that is absent still stands as an empty string. The numbers exercise the panel's sums,
 * caps and halved shields.
 */
#pragma once
// Test support of the ship information panel: a ship table of two races and three
// classes.
#include "entity/specs/ShipTableTestSupport.h"

#include <string>

namespace nShipUITest {

// Two races and three classes: the Vehlani heavy cruisers "V-Kestrel" (UI name "VCA",
// cloak) and "V-Osprey" (UI name "VOS", no cloak), and the Draketh light cruiser "D-Talon"
// (no UI name).
inline std::string PanelShipTable()
{
    using nShipTableTest::Line;
    // "Num" and "Arc" occur three times, once after each heavy weapon, so their place tells which
    // mount they belong to. A column added here needs a cell at the same place in all three rows,
    // or the later cells shift.
    std::string table = nShipTableTest::Header({"Race",
                                                "Hull Type",
                                                "Class",
                                                "Class Type",
                                                "BPV",
                                                "Year First Available",
                                                "Turn mode",
                                                "Move Cost",
                                                "Total Crew",
                                                "Boarding Parties Base",
                                                "Shield 1",
                                                "Shield 2 _ 6",
                                                "Cloak",
                                                "Heavy Weapon 1",
                                                "Num",
                                                "Arc",
                                                "Heavy Weapon 2",
                                                "Num",
                                                "Arc",
                                                "Heavy Weapon 3",
                                                "Num",
                                                "Arc",
                                                "R_L_Warp",
                                                "C_Warp",
                                                "Impulse",
                                                "Apr",
                                                "Battery",
                                                "Transporters",
                                                "Tractors",
                                                "UI",
                                                "Full Name",
                                                "refits"});
    // Fus stands at two mounts, 2 and 1, which makes 3 of one weapon type. The 15 of R_L_Warp
    // counts for the left and for the right, so the warp total is 15 + 15 + 10 = 40. Turn mode G
    // becomes 7, above the 5 the turn control takes.
    table += Line({"Vehlani",
                   "CA",
                   "V-Kestrel",
                   "HEAVY_CRUISER",
                   "125",
                   "5",
                   "G",
                   "1.0",
                   "300",
                   "10",
                   "15",
                   "8",
                   "12",
                   "Fus",
                   "2",
                   "FA",
                   "Qv1",
                   "3",
                   "FA",
                   "Fus",
                   "1",
                   "RS",
                   "15",
                   "10",
                   "4",
                   "5",
                   "5",
                   "3",
                   "2",
                   "VCA",
                   "Battlecruiser (Scout)",
                   "dawn"});
    // The opposite cases: no cloak, no refit, year 0 and two mounts left empty with a count of 0.
    // Move cost 2.0 scales to 5.5, past the top move class.
    table += Line({"Vehlani", "CA",   "V-Osprey", "HEAVY_CRUISER",
                   "110",     "0",    "B",        "2.0",
                   "250",     "8",    "10",       "10",
                   "0",       "PlaR", "1",        "FA",
                   "",        "0",    "",         "",
                   "0",       "",     "10",       "5",
                   "2",       "2",    "3",        "1",
                   "0",       "VOS",  "Cruiser",  ""});
    // The one class of its race, so a heavy cruiser of this race is not found.
    table += Line({"Draketh", "CL",   "D-Talon", "LIGHT_CRUISER",
                   "90",      "1",    "A",       "0.5",
                   "200",     "6",    "8",       "8",
                   "0",       "Qlot", "2",       "FA",
                   "",        "0",    "",        "",
                   "0",       "",     "8",       "4",
                   "2",       "2",    "2",       "1",
                   "1",       "",     "Talon",   ""});
    return table;
}

}  // namespace nShipUITest
