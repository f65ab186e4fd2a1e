/*
 * Builds the fixed table that pairs the supply dock's control ids with control names and hands it
 * to the panel manager. Build makes the rows, Rows keeps the one copy, and a static initializer
 * registers that copy before the panel is ever opened.
 */
#include "MetaClient/MetaClientSupplyDock/SupplyDockControlRows.h"

#include <string>

namespace nSupplyDockRows {

namespace {

// Adds count rows from first, each name the base with 1, 2, ... after it.
void AddNumbered(nPanelMgrSlots::tControlRows& rows, uint32_t first, const char* base, int count)
{
    // The id counts from first and the name from 1: with 0x11004 and "RC_Ship_", i = 2 gives
    // 0x11006 and "RC_Ship_3".
    for (int i = 0; i < count; ++i)
        rows.emplace_back(first + static_cast<uint32_t>(i), base + std::to_string(i + 1));
}

// Gives consecutive ids in the order of the names, so moving a name in the list changes its id.
void AddNamed(nPanelMgrSlots::tControlRows& rows, uint32_t first, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        rows.emplace_back(first++, name);
}

nPanelMgrSlots::tControlRows Build()
{
    nPanelMgrSlots::tControlRows rows;
    // The calls must add up to kRowCount: 12 ship rows, 4 for shuttles, 16 for fighters, 7 for
    // missiles and 4 each for marines, mines and parts make 51.
    AddNumbered(rows, 0x11004, "RC_Ship_", 3);
    AddNumbered(rows, 0x11007, "SD_ShipNameText_Ship_", 3);
    AddNumbered(rows, 0x1100A, "SD_Repair_Ship_", 3);
    AddNumbered(rows, 0x1100D, "SD_TradeIn_Ship_", 3);
    AddNamed(rows, 0x11010, {"Admin_Current2", "Admin_Max", "Admin_Item_Cost", "Admin_Total_Cost"});
    AddNumbered(rows, 0x11023, "FighterType", 4);
    AddNumbered(rows, 0x11017, "Fighter_Current_", 4);
    AddNumbered(rows, 0x1101B, "Fighter_Cost_", 4);
    AddNumbered(rows, 0x1101F, "Fighter_Total_", 4);
    AddNamed(rows, 0x11037, {"Missiles_Current", "Missiles_Max", "Missiles_Item_Cost", "MissilesTotal_Cost"});
    AddNamed(rows, 0x11043, {"Missile_Type", "Missile_Speed", "Missile_Reloads"});
    AddNamed(rows, 0x11046, {"Marines_Current", "Marines_Max", "Marines_Item_Cost", "MarinesTotal_Cost"});
    AddNamed(rows, 0x1104C, {"Mines_Current", "mines_Max", "Mines_Item_Cost", "MinesTotal_Cost"});
    AddNamed(rows, 0x11052, {"Parts_Current", "Parts_Max", "Parts_Item_Cost", "PartsTotal_Cost"});
    return rows;
}

const bool kRegistered = [] {
    nPanelMgrSlots::RegisterControlRows(kControlRowsOrder, Rows());
    return true;
}();

}  // namespace

// Built at the first call, so the initializer above finds the rows ready whatever the order of
// static initialization.
const nPanelMgrSlots::tControlRows& Rows()
{
    static const nPanelMgrSlots::tControlRows rows = Build();
    return rows;
}

}  // namespace nSupplyDockRows
