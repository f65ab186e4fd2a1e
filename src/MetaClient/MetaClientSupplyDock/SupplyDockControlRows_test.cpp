/*
 * Checks that the dock's rows are complete, in order and present in the panel manager's table, and
 * that rows registered later show up there too. Both tests walk the manager's table up to its
 * closing entry.
 */
#include "MetaClient/MetaClientSupplyDock/SupplyDockControlRows.h"

#include "MetaClient/PanelMgr.h"

#include <gtest/gtest.h>
#include <string>

namespace nSupplyDockControlRowsTest {

size_t CountRows()
{
    size_t count = 0;
    // The table is asked for anew at each count, because registering rows can change it between
    // counts.
    for (const tControlTableEntry* entry = tPanelMgr::Instance().GetControlTable(); entry->fId != 0x7FFFFFFF; ++entry)
        ++count;
    return count;
}

TEST(SupplyDockControlRowsTest, TheClientTableHoldsTheDocksRowsWithoutACampaign)
{
    ASSERT_EQ(nSupplyDockRows::Rows().size(), nSupplyDockRows::kRowCount);
    EXPECT_EQ(nSupplyDockRows::Rows().front(), (std::pair<uint32_t, std::string>{0x11004, "RC_Ship_1"}));
    // The fighter class names follow the shuttles' total cost.
    EXPECT_EQ(nSupplyDockRows::Rows()[16], (std::pair<uint32_t, std::string>{0x11023, "FighterType1"}));
    // The last group starts at 0x11052 and has four names, so its last id is 0x11055.
    EXPECT_EQ(nSupplyDockRows::Rows().back(), (std::pair<uint32_t, std::string>{0x11055, "PartsTotal_Cost"}));
    bool found = false;
    for (const tControlTableEntry* entry = tPanelMgr::Instance().GetControlTable(); entry->fId != 0x7FFFFFFF; ++entry)
        found = found || (entry->fId == 0x1104D && std::string(entry->fName) == "mines_Max");
    EXPECT_TRUE(found);
}

TEST(SupplyDockControlRowsTest, RowsRegisteredAfterTheManagerWasMadeAreInItsNextAnswer)
{
    // Empties place 5 first, so that the count before does not depend on what was registered
    // there.
    nPanelMgrSlots::RegisterControlRows(5, {});
    const size_t before = CountRows();
    nPanelMgrSlots::RegisterControlRows(5, {{0x12000, "HelpRow"}});
    EXPECT_EQ(CountRows(), before + 1);
    // An empty list takes the row out again, which shows that registering replaces a place's rows,
    // and leaves the shared manager as it was for other tests.
    nPanelMgrSlots::RegisterControlRows(5, {});
    EXPECT_EQ(CountRows(), before);
}

}  // namespace nSupplyDockControlRowsTest
