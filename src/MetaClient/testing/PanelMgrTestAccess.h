#pragma once
// Test support: puts a panel into a tab of the panel manager without entering it (null
// takes the tab's panel out again, not deleted).
#include "MetaClient/PanelMgr.h"

class tPanelMgrTestAccess {
public:
    static void SetTabPanel(tPanelMgr& manager, int32_t tab, tMetaClientPanel* panel)
    {
        if (panel != nullptr)
            manager.fTabPanels[tab] = panel;
        else
            manager.fTabPanels.erase(tab);
    }
};
