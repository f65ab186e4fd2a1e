/*
 * Holds the data behind the supply dock screen: a constant table that pairs control ids with
 * control names, and the purchase costs that outlive the screen. The table is passed on as a bare
 * pointer and read up to its end pair, so that pair must stay last.
 */
#include "states/SupplyDockControls.h"

#include "states/FrontEndScreen.h"

namespace tState_Namespace_SupplyDock {

// Zero for each slot until something is written, and kept for the whole run of the program.
std::array<int32_t, kSupplyDockShipSlots> SupplyDockShipCosts{};

// Names must match the scene's spelling exactly, as in the lower-case "mines_Max". A new row needs
// kSupplyDockPairs raised as well: 46 named pairs plus the end pair make 47.
constinit const std::array<tControlTableEntry, kSupplyDockPairs> kSupplyDockControls = {{
    {kSupplyDockTotalCost, "SpacedockTotal Cost"},
    {0x11004, "RC_Ship_1"},
    {0x11005, "RC_Ship_2"},
    {0x11006, "RC_Ship_3"},
    {0x1100A, "SD_Repair_Ship_1"},
    {0x1100B, "SD_Repair_Ship_2"},
    {0x1100C, "SD_Repair_Ship_3"},
    {0x11010, "Admin_Current2"},
    {0x11011, "Admin_Max"},
    {0x11012, "Admin_Item_Cost"},
    {0x11013, "Admin_Total_Cost"},
    {0x11023, "FighterType1"},
    {0x11024, "FighterType2"},
    {0x11025, "FighterType3"},
    {0x11026, "FighterType4"},
    {0x11017, "Fighter_Current_1"},
    {0x11018, "Fighter_Current_2"},
    {0x11019, "Fighter_Current_3"},
    {0x1101A, "Fighter_Current_4"},
    {0x1101B, "Fighter_Cost_1"},
    {0x1101C, "Fighter_Cost_2"},
    {0x1101D, "Fighter_Cost_3"},
    {0x1101E, "Fighter_Cost_4"},
    {0x1101F, "Fighter_Total_1"},
    {0x11020, "Fighter_Total_2"},
    {0x11021, "Fighter_Total_3"},
    {0x11022, "Fighter_Total_4"},
    {0x11037, "Missiles_Current"},
    {0x11038, "Missiles_Max"},
    {0x11039, "Missiles_Item_Cost"},
    {0x1103A, "MissilesTotal_Cost"},
    {0x11043, "Missile_Type"},
    {0x11044, "Missile_Speed"},
    {0x11045, "Missile_Reloads"},
    {0x11046, "Marines_Current"},
    {0x11047, "Marines_Max"},
    {0x11048, "Marines_Item_Cost"},
    {0x11049, "MarinesTotal_Cost"},
    {0x1104C, "Mines_Current"},
    {0x1104D, "mines_Max"},
    {0x1104E, "Mines_Item_Cost"},
    {0x1104F, "MinesTotal_Cost"},
    {0x11052, "Parts_Current"},
    {0x11053, "Parts_Max"},
    {0x11054, "Parts_Item_Cost"},
    {0x11055, "PartsTotal_Cost"},
    {kControlTableEnd, nullptr},
}};

}  // namespace tState_Namespace_SupplyDock
