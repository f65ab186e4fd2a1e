/*
 * Returns the client's singletons and globals to their starting state, working up from the
 * libraries beneath to the client's own objects.
 */
#include "MetaClient/ProcessState.h"

#include "Meta/Servers/ProcessState.h"
#include "MetaClient/ClientUI.h"
#include "MetaClient/MainThreadQueue.h"
#include "MetaClient/OnlineApiHolder.h"
#include "MetaClient/PanelMgr.h"
#include "MetaClient/PanelMgrGlobals.h"
#include "MetaClient/PanelMgrServices.h"
#include "app/GameStateMgr.h"
#include "entity/ProcessState.h"
#include "platform/ResetRound.h"
#include "ui/UIProcessState.h"

namespace nMetaClient {

void ResetProcessState()
{
    // On false the call ends with no client state touched by the steps below, which run only after
    // a true result.
    if (!nPlatform::ResetBelowFirst(&ResetProcessState, {&nMetaServers::ResetProcessState, &nEntity::ResetProcessState,
                                                         &nGlue::ResetProcessState}))
        return;
    tGameStateMgr::ResetForTesting();
    tPanelMgr::ResetInstance();
    ResetClientGlobals();
    // Null in this setter and the next brings back the program's own UI and services.
    SetClientUI(nullptr);
    SetPanelMgrServices(nullptr);
    ResetMainThreadQueue();
    tOnlineApiHolder::ResetInstance();
    InstallCampaignFrameHook();
}

}  // namespace nMetaClient
