#pragma once
// What the panel manager and the panels use of the client parts that come later: the
// mission controller and mission panel, the global message dialog, the client chat
// data, the briefing holder and the player information panel's campaign time. The
// defaults are the mission controller and the mission panel (none offered without one); the dialogs are the campaign
// screens' message dialogs (MessageDialog.h), the briefing holder tMetaClientBriefing and
// the chat line goes to the UI's chat buffer. The parts install their own (null puts the
// defaults back). Main thread, but GetCampaignTime, which panels may call from their procedures.
//
// The lost-link step of an online campaign rebuilds the stack and logs the character on
// again through them: the defaults make a tServerManager from the server-list entry
// (gCampaignServerManager) and a character log-on controller (gCharacterLogOnCtlr).
#include <cstdint>
#include <memory>
#include <string>

class tCurrentTime;
class tMetaClientPanel;
struct tServerListEntry;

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

// A message dialog shown until closed; the default one logs its texts.
class tMessageDialogHandle {
public:
    virtual ~tMessageDialogHandle() = default;
    virtual void SetText(const std::string& text);
    virtual void SetTitle(const std::string& title);
    virtual void Close();
};

class tPanelMgrServices {
public:
    virtual ~tPanelMgrServices() = default;

    // The mission client controller.
    virtual void UpdateMissionController();
    virtual void ReleaseMissionRelay();
    virtual void ForwardMissionResults();
    // Of the mission panel (tab 1).
    virtual bool HasNoMissions(tMetaClientPanel* missionPanel);
    // Whether the mission panel is in the middle of something (a move waits then).
    virtual bool IsMissionPanelBusy(tMetaClientPanel* missionPanel);
    // Whether a mission is offered in one of its slots.
    virtual bool HasMissions(tMetaClientPanel* missionPanel);
    // Answers the mission matcher with that slot (-1: none chosen).
    virtual void ChooseMission(tMetaClientPanel* missionPanel, int32_t slot, bool accept);
    // A message dialog with that text and title, shown at once (main thread).
    virtual std::unique_ptr<tMessageDialogHandle> MakeMessageDialog(const std::string& text, const std::string& title);
    // The global message on that navigator tab, noting the tab shown before when
    // remember is set (main thread); the default logs it.
    virtual void ShowGlobalMessage(const std::string& text, int32_t tab, bool remember);
    // The global message dialog.
    virtual void CloseGlobalMessageDialog();
    // Queues the line in the client chat data (any thread); the panel manager's update
    // takes it to the chat window.
    virtual void AddChatLine(const std::string& text, uint32_t value);
    // The briefing holder the panel manager keeps.
    virtual std::unique_ptr<tBriefingHolderBase> MakeBriefing();
    // The player information panel's campaign time (left as it is while no panel lives).
    virtual void GetCampaignTime(tCurrentTime& value);

    // The campaign's server stack made from the entry and started (gCampaignServerManager,
    // which is null when this is called).
    virtual void StartCampaignStack(const tServerListEntry& entry);
    // Every server's address known and the switch linked to the central switch.
    virtual bool IsCampaignStackReady();
    // A new log-on controller (gCharacterLogOnCtlr) sends the log-on of the player's
    // character.
    virtual void LogOnCharacter(const std::string& logOnName, const std::string& characterName,
                                const std::string& address);
    // The controller's log-on status (tCharacterLogOnCtlrC's numbers; 0 without one).
    virtual uint32_t CharacterLogOnStatus();
    // The player's character := the one the log-on answered with.
    virtual void TakeLoggedOnCharacter();
};

tPanelMgrServices& PanelMgrServices();
void SetPanelMgrServices(tPanelMgrServices* services);

}  // namespace nMetaClient
