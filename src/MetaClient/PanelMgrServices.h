#pragma once
// What the panel manager and the panels use of the client parts that come later: the
// mission controller and mission panel, the global message dialog, the client chat
// data, the briefing holder and the player information panel's campaign time. The
// defaults do nothing (the chat line goes to the UI's chat buffer; no missions are
// offered; no briefing is made); the parts install their own (null puts the defaults
// back). Main thread, but GetCampaignTime, which panels may call from their procedures.
#include <cstdint>
#include <memory>
#include <string>

class tCurrentTime;
class tMetaClientPanel;

// Base of the briefing holder that the panel manager keeps.
class tBriefingHolderBase {
public:
    virtual ~tBriefingHolderBase() = default;
};

// Base of the character log-on controller (gCharacterLogOnCtlr).
class tLogOnControllerBase {
public:
    virtual ~tLogOnControllerBase() = default;
};

namespace nMetaClient {

class tPanelMgrServices {
public:
    virtual ~tPanelMgrServices() = default;

    // The mission client controller.
    virtual void UpdateMissionController() {}
    virtual void ReleaseMissionRelay() {}
    virtual void ForwardMissionResults() {}
    // Of the mission panel (tab 1).
    virtual bool HasNoMissions(tMetaClientPanel* /*missionPanel*/) { return true; }
    // The global message dialog.
    virtual void CloseGlobalMessageDialog() {}
    // The client chat data.
    virtual void AddChatLine(const std::string& text, uint32_t value);
    // The briefing holder the panel manager keeps (none by default).
    virtual std::unique_ptr<tBriefingHolderBase> MakeBriefing() { return nullptr; }
    // The player information panel's campaign time (left as it is by default).
    virtual void GetCampaignTime(tCurrentTime& /*value*/) {}
};

tPanelMgrServices& PanelMgrServices();
void SetPanelMgrServices(tPanelMgrServices* services);

}  // namespace nMetaClient
