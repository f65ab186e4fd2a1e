#pragma once
// Test support: puts a panel into a tab of the panel manager, or a relay into its
// player relay's place, without entering it (null takes it out again, not deleted).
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
    static void SetPlayerRelay(tPanelMgr& manager, nSwitch::tDataHandler* relay)
    {
        manager.fRelays.clear();
        if (relay != nullptr)
            manager.fRelays.push_back(relay);
    }
};
