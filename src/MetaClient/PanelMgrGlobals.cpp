#include "MetaClient/PanelMgrGlobals.h"

#include "Meta/Servers/ServerManager.h"
#include "MetaClient/PanelMgrServices.h"

#include <atomic>

tServerManager* gCampaignServerManager = nullptr;
tLogOnControllerBase* gCharacterLogOnCtlr = nullptr;
bool gCampaignStartFlag = false;
int32_t gLoadIndex = -1;

namespace {

std::atomic<bool> gRunning{false};

}  // namespace

bool IsPanelMgrRunning() { return gRunning.load(); }

void SetPanelMgrRunning(bool running) { gRunning = running; }

void ForwardMissionResultsIfRunning()
{
    if (IsPanelMgrRunning())
        nMetaClient::PanelMgrServices().ForwardMissionResults();
}

namespace nMetaClient {

void ResetClientGlobals()
{
    delete gCampaignServerManager;
    gCampaignServerManager = nullptr;
    delete gCharacterLogOnCtlr;
    gCharacterLogOnCtlr = nullptr;
    gCampaignStartFlag = false;
    gLoadIndex = -1;
    gRunning = false;
}

}  // namespace nMetaClient
