#include "MetaClient/ProcessState.h"

#include "MetaClient/ClientUI.h"
#include "MetaClient/MainThreadQueue.h"
#include "MetaClient/OnlineApiHolder.h"
#include "MetaClient/PanelMgr.h"
#include "MetaClient/PanelMgrGlobals.h"
#include "MetaClient/PanelMgrServices.h"
#include "app/GameStateMgr.h"

namespace nMetaClient {

void ResetProcessState()
{
    tGameStateMgr::ResetForTesting();
    tPanelMgr::ResetInstance();
    ResetClientGlobals();
    SetClientUI(nullptr);
    SetPanelMgrServices(nullptr);
    ResetMainThreadQueue();
    tOnlineApiHolder::ResetInstance();
    InstallCampaignFrameHook();
}

}  // namespace nMetaClient
