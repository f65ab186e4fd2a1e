#pragma once
// The campaign client's process-wide values: the campaign's server stack, the
// character log-on controller, the campaign start flag (leaving the campaign returns
// past the screen that opened it), the load index (a chosen saved game for the
// single-player screens, -1 none) and the panel manager's running flag. Main thread.
#include <cstdint>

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

// The campaign's file database manager the save and load dialog works on: the
// process's, unless a test gives another (null puts the process's back).
tVQXFileDatabaseMgr& CampaignDatabases();
void SetCampaignDatabases(tVQXFileDatabaseMgr* manager);

// Test support: deletes the stack and the controller and puts every value back.
void ResetClientGlobals();

}  // namespace nMetaClient
