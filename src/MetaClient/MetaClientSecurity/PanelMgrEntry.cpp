#include "MetaClient/MetaClientSecurity/PanelMgrEntry.h"

#include "MetaClient/PanelMgr.h"
#include "app/GameStateMgr.h"

tPanelMgrHolder& GetPanelMgrHolder()
{
    static tPanelMgrHolder holder;
    // The manager of the moment (tests make it anew).
    holder.fPanelMgr = &tPanelMgr::Instance();
    return holder;
}

bool PushPanelMgrState()
{
    return tGameStateMgr::PushStateByName("PanelMgr");
}
