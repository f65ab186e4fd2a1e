#include "MetaClient/PanelMgrGlobals.h"

#include "Meta/MetaDatabase/FileDB/VQXFileDatabaseMgr.h"
#include "Meta/Servers/ServerManager.h"
#include "MetaClient/PanelMgrServices.h"

#include <atomic>

tServerManager* gCampaignServerManager = nullptr;
tLogOnControllerBase* gCharacterLogOnCtlr = nullptr;
bool gCampaignStartFlag = false;
int32_t gLoadIndex = -1;

namespace {

std::atomic<bool> gRunning{false};
tVQXFileDatabaseMgr* gDatabases = nullptr;

}  // namespace

bool IsPanelMgrRunning()
{
    return gRunning.load();
}

void SetPanelMgrRunning(bool running)
{
    gRunning = running;
}

void ForwardMissionResultsIfRunning()
{
    if (IsPanelMgrRunning())
        nMetaClient::PanelMgrServices().ForwardMissionResults();
}

namespace nMetaClient {

tVQXFileDatabaseMgr& CampaignDatabases()
{
    return gDatabases != nullptr ? *gDatabases : *tVQXFileDatabaseMgr::Instance();
}

void SetCampaignDatabases(tVQXFileDatabaseMgr* manager)
{
    gDatabases = manager;
}

void ResetClientGlobals()
{
    delete gCampaignServerManager;
    gCampaignServerManager = nullptr;
    delete gCharacterLogOnCtlr;
    gCharacterLogOnCtlr = nullptr;
    gCampaignStartFlag = false;
    gLoadIndex = -1;
    gRunning = false;
    gDatabases = nullptr;
}

}  // namespace nMetaClient
