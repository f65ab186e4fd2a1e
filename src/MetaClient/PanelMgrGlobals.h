#pragma once
// The campaign client's process-wide values: the campaign's server stack, the
// character log-on controller, the campaign start flag (leaving the campaign returns
// past the screen that opened it), the load index (a chosen saved game for the
// single-player screens, -1 none), the panel manager's running flag and the text the
// campaign selector shows when the panel manager gave a lost campaign up. Main thread.
#include <cstdint>
#include <string>

class tServerManager;
class tLogOnControllerBase;
class tVQXFileDatabaseMgr;

// The current campaign server stack (null when none); owned through this pointer.
extern tServerManager* gCampaignServerManager;
// The character log-on controller (null when none); owned through this pointer.
extern tLogOnControllerBase* gCharacterLogOnCtlr;
extern bool gCampaignStartFlag;
extern int32_t gLoadIndex;

// Set at the end of the panel manager's Enter, cleared when its shutdown begins.
bool IsPanelMgrRunning();
void SetPanelMgrRunning(bool running);
// When the panel manager runs: hands the results of the mission just played to the
// mission client controller.
void ForwardMissionResultsIfRunning();

namespace nMetaClient {

// Set by the panel manager when it returns to the campaign selector after the link to
// the campaign was lost for good; the selector takes it (leaving it empty) when entered.
void SetCampaignLostText(const std::string& text);
std::string TakeCampaignLostText();

// The campaign's file database manager the save and load dialog works on: the
// process's, unless a test gives another (null puts the process's back).
tVQXFileDatabaseMgr& CampaignDatabases();
void SetCampaignDatabases(tVQXFileDatabaseMgr* manager);

// Test support: deletes the stack and the controller and puts every value back.
void ResetClientGlobals();

}  // namespace nMetaClient
