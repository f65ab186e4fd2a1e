/*
 * Defines the process-wide client values and the accessors over them. The stack, the controller,
 * the start flag and the load index are plain globals that other code assigns directly, while the
 * running flag, the database override and the lost text can be reached only through the functions
 * here.
 */
#include "MetaClient/PanelMgrGlobals.h"

#include "Meta/MetaDatabase/FileDB/VQXFileDatabaseMgr.h"
#include "Meta/Servers/ServerManager.h"
#include "MetaClient/PanelMgrServices.h"

#include <atomic>
#include <string>

tServerManager* gCampaignServerManager = nullptr;
tLogOnControllerBase* gCharacterLogOnCtlr = nullptr;
bool gCampaignStartFlag = false;
int32_t gLoadIndex = -1;

namespace {

std::atomic<bool> gRunning{false};
tVQXFileDatabaseMgr* gDatabases = nullptr;
std::string gCampaignLostText;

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

void SetCampaignLostText(const std::string& text)
{
    gCampaignLostText = text;
}

std::string TakeCampaignLostText()
{
    std::string text;
    // The swap with an empty string leaves the global empty, so a second take returns "".
    text.swap(gCampaignLostText);
    return text;
}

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
    // The stack is deleted as it stands, without BeginShutdown or a wait for IsFullyDown.
    delete gCampaignServerManager;
    gCampaignServerManager = nullptr;
    delete gCharacterLogOnCtlr;
    gCharacterLogOnCtlr = nullptr;
    gCampaignStartFlag = false;
    gLoadIndex = -1;
    gRunning = false;
    gDatabases = nullptr;
    gCampaignLostText.clear();
}

}  // namespace nMetaClient
