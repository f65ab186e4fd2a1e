// The panel manager's frame: the lost link of a campaign that is not online, the queued events and dialogs, the line
// buffers and the panels' poll.
#include "MetaClient/ClientUI.h"
#include "MetaClient/MetaClientChat/ClientChatData.h"
#include "MetaClient/MetaClientPanel.h"
#include "MetaClient/PanelMgr.h"
#include "MetaClient/PanelMgrServices.h"
#include "app/GameStateMgr.h"
#include "ui/MessageBoxes.h"
#include "ui/MessagePool.h"

namespace {

using nMetaClient::ClientUI;
using nMetaClient::PanelMgrServices;

constexpr const char* kUpdateExitScene = "Exit_Meta";
constexpr const char* kUpdateErrorScene = "General_Error";
constexpr const char* kUpdateErrorText = "ErrorMessage";
constexpr int32_t kMissionsTab = 1;

}  // namespace

// Runs one frame on the first case that applies: shutting down, reconnecting, a lost link, or the
// normal frame. The earlier cases return before any event reaches a panel, so their order decides
// what still works while the campaign is going away.
void tPanelMgr::Update()
{
    if (fShuttingDown) {
        // The screen is being taken down: nothing but the wait for the stack.
        IsShutdownComplete();
        return;
    }
    if (fReconnect != eReconnect::kNone) {
        UpdateReconnect();
        return;
    }
    // An online stack is rebuilt without asking the player; any other lost link falls through to
    // the error dialog and ends the campaign on its OK.
    if (fConnectionLost && IsOnlineStack()) {
        BeginReconnect();
        return;
    }
    if (fConnectionLost) {
        // The first frame only shows the dialog. Events are read from the next frame on, and the
        // flag keeps the scene from being shown again each time.
        if (!fLostDialogShown) {
            fLostDialogShown = true;
            ClientUI().mShowSceneAt(kUpdateErrorScene, false, nullptr, 640, 480);
            ClientUI().mSetText(kUpdateErrorText, kLostText);
            return;
        }
        tGameEvent event;
        // Drains the queue and drops everything but the OK, so clicks and keys from before or
        // during the dialog do nothing. Both flags are cleared before the shutdown begins.
        while (tGameStateMgr::GetNextEvent(event)) {
            if (event.fType != kErrorOk)
                continue;
            fLostDialogShown = false;
            fConnectionLost = false;
            ClientUI().mUnloadScene(kUpdateErrorScene);
            BeginShutdown();
            return;
        }
        return;
    }
    PanelMgrServices().UpdateMissionController();
    tGameEvent event;
    // False means a shutdown has begun: the frame ends at once because the panels may be gone,
    // which also skips the refresh and poll below. Events not yet read stay in the queue.
    while (tGameStateMgr::GetNextEvent(event))
        if (!HandleEvent(event))
            return;
    RefreshLineBuffers();
    // Set anew each frame, so the button follows the offers as they come and go.
    if (tMetaClientPanel* missions = GetTabPanel(kMissionsTab))
        ClientUI().mSetControlAvailable(kFrameScene, "MetaMain_Missions", !PanelMgrServices().HasNoMissions(missions));
    PollPanels();
}

// Returns false once the campaign is shutting down and true otherwise. The checks run in order of
// priority: scenes waiting for a click, then the quit confirmation, then the ordinary events.
bool tPanelMgr::HandleEvent(const tGameEvent& event)
{
    if ((event.fType == kMouse || event.fType == kKeyPress) && !fClearOnNextClick.empty()) {
        // The list is swapped out before the entries run, so an entry queued by Clear() waits for
        // the next click and cannot disturb this loop. The click itself is used up here.
        std::vector<std::unique_ptr<tClearOnNextClick>> pending;
        pending.swap(fClearOnNextClick);
        for (const std::unique_ptr<tClearOnNextClick>& entry : pending)
            entry->Clear();
        return true;
    }
    // While the confirmation is up only its two answers act; other events are swallowed, so a
    // second kLeave cannot overwrite fTabBeforeQuit.
    if (fQuitConfirmShown) {
        if (event.fType == kConfirmQuit) {
            ClientUI().mUnloadScene(kUpdateExitScene);
            BeginShutdown();
            return false;
        }
        if (event.fType == kCancelQuit) {
            fQuitConfirmShown = false;
            ClientUI().mUnloadScene(kUpdateExitScene);
            SelectTab(fTabBeforeQuit);
        }
        return true;
    }
    switch (event.fType) {
    case kNavigatorChanged:
        ApplyNavigatorSelection();
        break;
    case kListSelection:
        // The event also goes on to the panels, which may have lists of their own.
        OnSavedGameSelected(nMetaClient::ListOfSelection(event.fData, {kSavedColumn1, kSavedColumn2, kSavedColumn3}));
        DispatchEvent(event);
        break;
    case kLeave:
        PanelMgrServices().CloseGlobalMessageDialog();
        // Must be read before SelectTab() changes the current tab; cancelling returns to it.
        fTabBeforeQuit = fCurrentTab;
        SelectTab(kMedalsTab);
        ApplyNavigatorSelection();
        ClientUI().mShowSceneAt(kUpdateExitScene, false, nullptr, 640, 480);
        fQuitConfirmShown = true;
        break;
    case kSaveLoad:
        FillSaveLoad();
        break;
    case kSaveGame:
        SaveGame();
        break;
    case kLoadGame:
        LoadGame();
        // Loading can itself begin a shutdown, and the caller must then stop reading events.
        return !fShuttingDown;
    case kDeleteGame:
        DeleteGame();
        break;
    case kSideBarChanged:
        ApplySideBarSelection();
        break;
    case kErrorOk:
        // The drafted message and the global dialog share this OK event, and the flag tells them
        // apart. After a draft the missions tab opens if it has missions, otherwise tab 0.
        if (fDraftedShown) {
            fDraftedShown = false;
            ClientUI().mUnloadScene(kUpdateErrorScene);
            tMetaClientPanel* missions = GetTabPanel(kMissionsTab);
            const bool none = missions == nullptr || PanelMgrServices().HasNoMissions(missions);
            SelectTab(none ? 0 : kMissionsTab);
        } else {
            PanelMgrServices().CloseGlobalMessageDialog();
        }
        break;
    case kDrafted:
        if (fCurrentTab != kMissionsTab) {
            // The tab opens again when one is selected after the message.
            HideCurrentTab();
            // With -1 no tab panel is found, so none is polled or sent events until the OK selects
            // one.
            fCurrentTab = -1;
            HideSaveLoad();
        }
        ClientUI().mShowSceneAt(kUpdateErrorScene, false, nullptr, 640, 480);
        ClientUI().mSetText(kUpdateErrorText, kDraftedText);
        fDraftedShown = true;
        break;
    default:
        DispatchEvent(event);
        break;
    }
    return true;
}

// The open tab comes first, then the open side bar, then the fixed panels. None of them can
// consume the event; each gets it.
void tPanelMgr::DispatchEvent(const tGameEvent& event)
{
    if (tMetaClientPanel* tab = GetTabPanel(fCurrentTab))
        tab->HandleUIEvent(event);
    if (tMetaClientPanel* sideBar = GetSideBarPanel(fCurrentSideBar))
        sideBar->HandleUIEvent(event);
    for (tMetaClientPanel* panel : fFixedPanels)
        panel->HandleUIEvent(event);
}

void tPanelMgr::RefreshLineBuffers()
{
    // The chat lines queued on any thread reach the chat window on this one.
    tClientChatData& chat = tClientChatData::Instance();
    // The queue is emptied before the flags are read, so these lines are drawn in the same frame.
    // Testing and then popping relies on no other thread taking lines out.
    while (!chat.HasNoLines()) {
        const tChatLine line = chat.PopLine();
        ::AddChatLine(tString(line.fText.c_str()), line.fColor);
    }
    // Taking the flag also clears it, so several new lines in one frame cost a single redraw of
    // both chat lists.
    if (ChatPool().TakeChangedFlag()) {
        ClientUI().mRefreshChat();
        ClientUI().mRefreshChat2();
    }
    if (NewsPool().TakeChangedFlag())
        ClientUI().mRefreshNews();
}

void tPanelMgr::PollPanels()
{
    if (tMetaClientPanel* tab = GetTabPanel(fCurrentTab))
        tab->Poll();
    for (tMetaClientPanel* panel : fFixedPanels)
        panel->Poll();
    if (tMetaClientPanel* sideBar = GetSideBarPanel(fCurrentSideBar))
        sideBar->Poll();
}
