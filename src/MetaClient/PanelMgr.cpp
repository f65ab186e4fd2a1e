/*
 * Runs the campaign's main screen as a game state, from entry through tab and side bar changes to
 * exit and shutdown. Enter binds the controls, shows the frame scene, makes missing relays and
 * panels from the registered makers and opens the selected ones. A selection lives in a radio
 * control whose value is the panel's index plus one; the Apply methods read it back, close the old
 * panel and open the new one. An ordinary Exit closes the panels but keeps them for the next
 * Enter, while BeginShutdown deletes them and starts the server stack down. IsShutdownComplete
 * must then be polled until it answers true.
 */
#include "MetaClient/PanelMgr.h"

#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/Servers/NotifierAgent.h"
#include "Meta/Servers/ServerListEntry.h"
#include "Meta/Servers/ServerManager.h"
#include "MetaClient/ClientUI.h"
#include "MetaClient/MetaClientPanel.h"
#include "MetaClient/PanelMgrGlobals.h"
#include "MetaClient/PanelMgrServices.h"
#include "MetaClient/PanelMgrSlots.h"
#include "app/GameStateMgr.h"
#include "common/Thread/ThreadPool.h"
#include "missions/GameInfo.h"
#include "network/NetControl.h"
#include "network/NetworkInstances.h"
#include "network/VQXPlayer.h"
#include "switch/Switch.h"
#include "switch/SwitchAccess.h"
#include "ui/MessagePool.h"

#include <utility>

namespace {

using nMetaClient::ClientUI;

// Ties a UI control's name to the event code it raises.
struct tCommandBinding {
    uint32_t fCode;
    const char* fControl;
};

// Bound in this order at Enter.
constexpr tCommandBinding kPanelMgrCommands[] = {
    {0x1000F, "One1"},
    {0x10010, "Two2"},
    {0x10011, "Three3"},
    {0x10001, "LeaveMeta"},
    {0x10000, "MetaMainNavigator"},
    {0x1000C, "MetaSideBar"},
    {0x1002A, "Forfeit0"},
    {0x1002B, "Forfeit1"},
    {0x1002C, "Forfeit2"},
    {0x1002D, "Forfeit3"},
    {0x1002E, "Forfeit4"},
    {0x1002F, "Forfeit5"},
    {0x10030, "Forfeit6"},
    {0x1001C, "Play0"},
    {0x1001D, "Play1"},
    {0x1001E, "Play2"},
    {0x1001F, "Play3"},
    {0x10020, "Play4"},
    {0x10021, "Play5"},
    {0x10022, "Play6"},
    {0x11800, "mapup"},
    {0x11801, "mapdown"},
    {0x11802, "mapright"},
    {0x11803, "mapleft"},
    {0x11804, "mapin"},
    {0x11805, "mapout"},
    {0x11806, "mapcenter"},
    {0x10032, "ErrorOk"},
    {0x10C01, "MaxChat"},
    {0x10C02, "MinChat"},
};
// Change this number together with the table; it catches a row dropped or added by accident.
static_assert(std::size(kPanelMgrCommands) == 30);

// Bound through the state's own bindings at Enter.
constexpr tCommandBinding kDialogCommands[] = {
    {0x10003, "ConfirmQuit"}, {0x10004, "CancelQuit"}, {0x10005, "SaveLoad"},
    {0x10006, "SaveGame"},    {0x10007, "LoadGame"},   {0x10008, "DeleteGame"},
};

// Indexed by menu number, like fMenuTextLists and fMenuValues.
constexpr const char* kMenuLists[tPanelMgr::kMenus] = {"MetaDropListZero", "MetaDropListOne", "MetaDropListTwo",
                                                       "MetaDropListThree"};
// Indexed by tab number, so the order must match the tab keys the panels register under: entry 5
// is kMedalsTab.
constexpr const char* kNavigatorButtons[tPanelMgr::kTabs] = {"MetaMain_Map",    "MetaMain_Missions", "MetaMain_News",
                                                             "MetaMain_Supply", "MetaMain_ShipYard", "MetaMain_Medals",
                                                             "MetaMain_Stats"};
constexpr const char* kExitScene = "Exit_Meta";
constexpr const char* kErrorScene = "General_Error";
constexpr const char* kBannerScene = "SinglePlayerBannerBar";
constexpr const char* kErrorText = "ErrorMessage";
constexpr const char* kSaveNameEdit = "NewSavedGameName";
constexpr const char* kChatEdit = "MetaChatText";
constexpr int32_t kDialogWidth = 640;
constexpr int32_t kDialogHeight = 480;

std::unique_ptr<tPanelMgr>& Holder()
{
    // The state manager's data is made before the holder, so that it outlives the
    // manager, whose destructor leaves the state list, at exit.
    static std::unique_ptr<tPanelMgr> holder = [] {
        tGameStateMgr::IsShuttingDown();
        return std::unique_ptr<tPanelMgr>();
    }();
    return holder;
}

// Listed among the game states from the program's start.
const bool kListed = [] {
    tPanelMgr::Instance();
    return true;
}();

// Null when the installed object is not a tSwitch, so callers test the result before using it.
nSwitch::tSwitch* ExistingSwitch()
{
    return dynamic_cast<nSwitch::tSwitch*>(nSwitch::tSwitchAccess::Installed());
}

// A switch object goes through the switch's deletion: at once when idle, else by the
// job of its last packet.
void DeleteHandler(nSwitch::tDataHandler* handler)
{
    // Whichever way the deletion goes, the caller must drop its pointer: the object may already be
    // gone on return.
    if (handler != nullptr && handler->RequestDelete(nullptr))
        delete handler;
}

}  // namespace

bool tPanelMgr::tClearOnNextClickScene::Clear()
{
    return ClientUI().mHideScene(fScene.c_str());
}

// Makes the manager on the first call, and again on the first call after ResetInstance.
tPanelMgr& tPanelMgr::Instance()
{
    if (!Holder())
        Holder() = std::make_unique<tPanelMgr>();
    return *Holder();
}

void tPanelMgr::ResetInstance()
{
    Holder().reset();
}

tPanelMgr::tPanelMgr() : fBriefing(nMetaClient::PanelMgrServices().MakeBriefing())
{
    BuildControlTable();
}

// The callback goes first because it points at this object: a link lost after the destructor would
// otherwise call into freed memory.
tPanelMgr::~tPanelMgr()
{
    RemoveLostCallback();
    DeletePanelsAndRelays();
}

// The callback object doubles as the mark that this was done, so a second Enter without a shutdown
// between keeps the first registration.
void tPanelMgr::AddLostCallback()
{
    if (fLostCallback)
        return;
    // Cleared before registering, so that a loss reported right after the registration is not
    // wiped out.
    fConnectionLost = false;
    fLostCallback = std::make_unique<tMemberCallback<tPanelMgr, long>>(this, &tPanelMgr::OnConnectionLost);
    if (nSwitch::tSwitch* current = ExistingSwitch())
        fLostCallbackId = current->AddCentralLostCallback(fLostCallback.get());
}

// Takes the callback off the switch before freeing it, since the switch was given its raw pointer.
// Does nothing when none was added, so the shutdown and the destructor may both call it.
void tPanelMgr::RemoveLostCallback()
{
    if (!fLostCallback)
        return;
    if (nSwitch::tSwitch* current = ExistingSwitch())
        current->RemoveCentralLostCallback(fLostCallbackId);
    fLostCallback.reset();
}

// The pointer holds until a later call finds that the registered rows have changed and rebuilds
// the table.
const tControlTableEntry* tPanelMgr::GetControlTable() const
{
    if (fControlGeneration != nPanelMgrSlots::ControlRowsGeneration())
        BuildControlTable();
    return fControlTable.data();
}

// Lays out the manager's own four rows first, then the panels' rows, then the end mark. It is
// const because the getter refreshes the table on demand; the members it writes are mutable.
void tPanelMgr::BuildControlTable() const
{
    fControlGeneration = nPanelMgrSlots::ControlRowsGeneration();
    nPanelMgrSlots::tControlRows rows = {{kSideBarList, "MetaSideBarList"},
                                         {kSavedColumn1, "SavedListcol1"},
                                         {kSavedColumn2, "SavedListcol2"},
                                         {kSavedColumn3, "SavedListcol3"}};
    for (const auto& [order, panelRows] : nPanelMgrSlots::Slots().fControlRows)
        rows.insert(rows.end(), panelRows.begin(), panelRows.end());
    fControlNames.clear();
    fControlNames.reserve(rows.size());
    fControlTable.clear();
    for (const auto& [id, name] : rows)
        fControlNames.push_back(name);
    // A second loop, because the entries point into the strings of fControlNames. Taking c_str()
    // while that vector could still grow would leave pointers into moved strings.
    for (std::size_t i = 0; i < rows.size(); ++i)
        fControlTable.push_back(tControlTableEntry{static_cast<int32_t>(rows[i].first), fControlNames[i].c_str()});
    // The end mark has a null name as well as the highest id, so a walk can stop on either.
    fControlTable.push_back(tControlTableEntry{0x7FFFFFFF, nullptr});
}

bool tPanelMgr::Enter()
{
    // The panels' rows are registered by static objects of their own, some after the
    // manager was made: read them now when they changed. A table unchanged since is kept,
    // so that what holds its entries (a dock line's items) keeps valid pointers.
    GetControlTable();
    // Set before the panels open, since SetPanelTabEnabled and SelectTab do nothing while the
    // manager is inactive.
    fActive = true;
    AddLostCallback();
    // Read before OpenPanels, which uses it to decide whether the online-only side bar panels are
    // made.
    fGameType = static_cast<uint32_t>(GameInfo().GetGameType());
    NetControl().mCloseSession();
    ResetPlayerFleet();
    fShuttingDown = false;
    fQuitConfirmShown = false;
    ClearMenuTextLists();

    ClientUI().mBindText(kErrorText);
    for (const tCommandBinding& binding : kDialogCommands)
        ClientUI().mBindCommand(static_cast<int32_t>(binding.fCode), binding.fControl);
    ClientUI().mBindValue(&fSaveName, kSaveNameEdit);
    // Shows the frame scene, so it comes before OpenPanels, which sets that scene's radio and
    // buttons.
    BindControls();
    OpenPanels();

    int32_t race = 0;
    nDatabase::tID character;
    {
        // Race and id are copied out inside this block, so the character's lock is released before
        // the UI calls. Without a character, race stays 0 and the id keeps its default.
        tLockedPtrGuard<tClientCharacter> locked = ProgramPlayer().GetLockedCharacter();
        if (locked.Get() != nullptr) {
            race = locked->GetRace();
            character = locked->GetID();
        }
    }
    ClientUI().mFixValueButton(kFrameScene, "cRaceIcons", race + 1);
    ClientUI().mSetTemplateControlValue(kFrameScene, "cRaceIcons", 4);

    // Forgets the side bar panel of an earlier visit; otherwise ApplySideBarSelection would take
    // the same index as already open and return without opening it.
    fCurrentSideBar = -1;
    ClientUI().mSetTemplateControlValue(kFrameScene, kSideBarRadio, 1);
    // Game type 4 gets the banner and starts on side bar panel 1 (radio value 2); other types
    // start on panel 0 (radio value 1).
    if (fGameType == 4) {
        ClientUI().mShowSceneOverlay(kBannerScene, nullptr, tMetaClientPanel::kSceneWidth,
                                     tMetaClientPanel::kSceneHeight);
        ClientUI().mSetTemplateControlValue(kFrameScene, kSideBarRadio, 2);
    }
    ApplySideBarSelection();
    ClientUI().mSetControlAvailable(kSideBarRadio, "MetaSideBar_PlayerList", fGameType == 5);

    if (ExistingSwitch() != nullptr) {
        tNotifierAgent agent;
        agent.NotifyCharacterEvent13(character);
    }
    return true;
}

// Each group is made only when its list is empty, so coming back to the screen reuses the panels,
// while after DeletePanelsAndRelays they are made anew.
void tPanelMgr::OpenPanels()
{
    if (fRelays.empty())
        CreateRelays();
    if (fFixedPanels.empty())
        CreateFixedPanels();
    if (fTabPanels.empty())
        CreateTabPanels();
    SetPanelMgrRunning(true);
    // Runs before the tab is restored: if the remembered tab's panel is now disabled,
    // SetPanelTabEnabled switches to tab 0, provided it has a panel, and that becomes the tab to
    // restore.
    for (const auto& [tab, panel] : fTabPanels)
        SetPanelTabEnabled(panel, panel->IsEnabled());

    if (fCurrentTab == -1)
        fCurrentTab = 0;
    // With fCurrentTab left as it was, ApplyNavigatorSelection would see no change and open
    // nothing. For a remembered tab 3, the radio is set to 4, read back as 3, compared with -1,
    // and panel 3 opens.
    const int32_t restore = fCurrentTab;
    fCurrentTab = -1;
    ClientUI().mSetTemplateControlValue(kFrameScene, kNavigatorRadio, restore + 1);
    ApplyNavigatorSelection();

    for (tMetaClientPanel* panel : fFixedPanels)
        panel->Open();
}

// Leaves fCurrentTab as it is, so the next OpenPanels returns to the same tab.
void tPanelMgr::ClosePanels()
{
    HideCurrentTab();
    HideCurrentSideBar();
    HideSaveLoad();
    for (tMetaClientPanel* panel : fFixedPanels)
        panel->Close();
}

void tPanelMgr::ResetPlayerFleet()
{
    tVQXPlayer& player = ProgramPlayer();
    player.ReserveCallNames();
    // Removes from the highest index down, so no removal shifts a ship still to be removed: three
    // ships go as 2, 1, 0.
    for (uint32_t n = player.GetNumOfShips(); n > 0; --n)
        player.RemoveShip(n - 1);
    GameInfo().ClearRecords();
}

void tPanelMgr::BindControls()
{
    for (int32_t n = 0; n < kMenus; ++n) {
        tDropListData& menu = fMenuValues[static_cast<std::size_t>(n)];
        menu.SetEntries(&fMenuTextLists[static_cast<std::size_t>(n)]);
        // Each menu has its own pair of codes: menu 2 raises 0x10015 when chosen and 0x10019 when
        // opened. Four menus fill the range below kMenuOpened exactly; a fifth one's chosen code
        // would be 0x10017, the opened code of menu 0.
        menu.SetCommands(static_cast<int32_t>(kMenuChosen) + n, static_cast<int32_t>(kMenuOpened) + n);
        menu.SetSelected(0);
        ClientUI().mBindValue(&menu, kMenuLists[n]);
    }
    ClientUI().mBindValue(&fChatText, kChatEdit);
    for (const tCommandBinding& binding : kPanelMgrCommands)
        ClientUI().mBindCommand(static_cast<int32_t>(binding.fCode), binding.fControl);
    ClientUI().mShowSceneAt(kFrameScene, true, GetControlTable(), tMetaClientPanel::kSceneWidth,
                            tMetaClientPanel::kSceneHeight);
    // Read once the scene is shown; GetSceneOrigin hands out this stored copy.
    ClientUI().mSceneOrigin(kFrameScene, fSceneOriginX, fSceneOriginY);
}

// Undoes the bindings of BindControls and also the error text, dialog command and save name
// bindings that Enter makes itself.
void tPanelMgr::UnbindControls()
{
    ClientUI().mUnbindText(kErrorText);
    for (const tCommandBinding& binding : kDialogCommands)
        ClientUI().mUnbindCommand(binding.fControl);
    ClientUI().mUnbindValue(kSaveNameEdit);
    ClientUI().mUnbindValue("MetaCommandDropListOne");
    ClientUI().mUnbindValue(kChatEdit);
    for (const char* list : kMenuLists)
        ClientUI().mUnbindValue(list);
    for (const tCommandBinding& binding : kPanelMgrCommands)
        ClientUI().mUnbindCommand(binding.fControl);
}

// A place without a maker, or whose maker returns null, adds nothing, so the list holds no null
// entries.
void tPanelMgr::CreateRelays()
{
    for (const auto& [order, maker] : nPanelMgrSlots::Slots().fRelays)
        if (maker)
            if (nSwitch::tDataHandler* relay = maker())
                fRelays.push_back(relay);
}

// Makes the side bar panels too, though OpenPanels calls it on the fixed list alone being empty.
void tPanelMgr::CreateFixedPanels()
{
    const nPanelMgrSlots::tSlots& slots = nPanelMgrSlots::Slots();
    for (const auto& [order, maker] : slots.fFixedPanels)
        if (maker)
            if (tMetaClientPanel* panel = maker())
                fFixedPanels.push_back(panel);
    for (const auto& [index, slot] : slots.fSideBarPanels) {
        // An index that already has a panel is skipped, since overwriting its pointer would lose a
        // panel this manager must delete.
        if (!slot.fMaker || (slot.fOnlineOnly && fGameType != 5) || fSideBarPanels.count(index))
            continue;
        if (tMetaClientPanel* panel = slot.fMaker())
            fSideBarPanels[index] = panel;
    }
}

void tPanelMgr::CreateTabPanels()
{
    for (const auto& [tab, maker] : nPanelMgrSlots::Slots().fTabPanels)
        if (maker)
            if (tMetaClientPanel* panel = maker())
                fTabPanels[tab] = panel;
}

bool tPanelMgr::Exit()
{
    // Cleared first, so that a tab change asked for while the panels close is ignored.
    fActive = false;
    ClosePanels();
    // The program is closing (its window, say) with the campaign on screen: the panels
    // and relays leave the switch now, while it is there, not at the program's exit.
    if (tGameStateMgr::IsShuttingDown())
        DeletePanelsAndRelays();
    if (fGameType == 4)
        ClientUI().mHideScene(kBannerScene);
    UnbindControls();
    ClientUI().mUnloadScene(kFrameScene);
    ClientUI().mDropStageObjects();
    return true;
}

void tPanelMgr::FilterKeyDown(tGameEvent& event)
{
    if (event.fType == kKeyPress && event.fKey == static_cast<int32_t>(kEscapeKey))
        event.fType = kEscapeEvent;
}

void tPanelMgr::OnConnectionLost(long)
{
    fConnectionLost = true;
}

void tPanelMgr::ClearMenuTextLists()
{
    for (std::vector<tString>& list : fMenuTextLists)
        list.clear();
}

// The event carries nothing but its type and is handled when the queue is read, not during this
// call.
void tPanelMgr::QueueCommand(uint32_t type)
{
    tGameEvent event;
    event.fType = type;
    tGameStateMgr::QueueEvent(event);
}

// Sets the radio and queues the code a click on the navigator raises, so the panel opens when that
// event is handled. Ignored while the screen is inactive.
void tPanelMgr::SelectTab(int32_t tab)
{
    if (!fActive)
        return;
    ClientUI().mSetTemplateControlValue(kFrameScene, kNavigatorRadio, tab + 1);
    QueueCommand(kNavigatorChanged);
}

// Looks the tab up by its panel; a panel that holds no tab changes nothing.
void tPanelMgr::SetPanelTabEnabled(tMetaClientPanel* panel, bool available)
{
    if (!fActive)
        return;
    for (const auto& [tab, owned] : fTabPanels) {
        if (owned != panel)
            continue;
        // A panel may be registered under a tab beyond the seven buttons; the check keeps the
        // index inside kNavigatorButtons.
        if (tab >= 0 && tab < kTabs)
            ClientUI().mSetControlAvailable(kFrameScene, kNavigatorButtons[tab], available);
        // The open tab has just become unavailable: go to tab 0 (radio value 1) at once rather
        // than through the event queue.
        if (!available && tab == fCurrentTab) {
            ClientUI().mSetTemplateControlValue(kFrameScene, kNavigatorRadio, 1);
            ApplyNavigatorSelection();
        }
        return;
    }
}

void tPanelMgr::PostDrafted()
{
    QueueCommand(kDrafted);
}

void tPanelMgr::ClearSceneOnNextClick(const std::string& scene)
{
    fClearOnNextClick.push_back(std::make_unique<tClearOnNextClickScene>(scene));
}

// The text is handed over even when another state is current; the push is made only while this
// manager is the current one.
void tPanelMgr::ShowVesselLibrary(const std::string& text)
{
    tGameStateMgr::SetCurrentStateName(text);
    if (tGameStateMgr::GetCurrentState() == this)
        PushIfCurrent("VesselLibrary");
}

void tPanelMgr::AddChatLine(const std::string& text, uint32_t value)
{
    nMetaClient::PanelMgrServices().AddChatLine(text, value);
}

void tPanelMgr::GetSceneOrigin(int16_t& x, int16_t& y) const
{
    x = fSceneOriginX;
    y = fSceneOriginY;
}

// The reference is to a buffer kept per thread, which the next call on that thread overwrites;
// copy the text to keep it. A null text reads as empty.
const std::string& tPanelMgr::GetSaveName() const
{
    thread_local std::string text;
    const char* chars = fSaveName.mGetText().mGetChars();
    text = chars != nullptr ? chars : "";
    return text;
}

void tPanelMgr::SetSaveName(const std::string& name)
{
    fSaveName.Set(tString(name.c_str()));
}

// Null for a tab without a panel, and so for -1, which lets HideCurrentTab run when nothing is
// open.
tMetaClientPanel* tPanelMgr::GetTabPanel(int32_t tab) const
{
    const auto found = fTabPanels.find(tab);
    return found != fTabPanels.end() ? found->second : nullptr;
}

tMetaClientPanel* tPanelMgr::GetSideBarPanel(int32_t index) const
{
    const auto found = fSideBarPanels.find(index);
    return found != fSideBarPanels.end() ? found->second : nullptr;
}

void tPanelMgr::ApplyNavigatorSelection()
{
    const int32_t tab = ClientUI().mGetTemplateControlValue(kFrameScene, kNavigatorRadio) - 1;
    tMetaClientPanel* panel = GetTabPanel(tab);
    // A tab without a panel leaves the open one in place.
    if (panel == nullptr)
        return;
    // Comes before the test for the same tab, so that choosing the tab already shown still closes
    // the save and load dialog.
    HideSaveLoad();
    if (tab == fCurrentTab)
        return;
    // Must run before fCurrentTab changes, as it finds the panel to close through it.
    HideCurrentTab();
    fCurrentTab = tab;
    panel->Open();
}

void tPanelMgr::ApplySideBarSelection()
{
    const int32_t index = ClientUI().mGetTemplateControlValue(kFrameScene, kSideBarRadio) - 1;
    tMetaClientPanel* panel = GetSideBarPanel(index);
    if (panel == nullptr || index == fCurrentSideBar)
        return;
    HideCurrentSideBar();
    fCurrentSideBar = index;
    panel->Open();
}

void tPanelMgr::HideCurrentTab()
{
    if (tMetaClientPanel* panel = GetTabPanel(fCurrentTab))
        panel->Close();
}

void tPanelMgr::HideCurrentSideBar()
{
    if (tMetaClientPanel* panel = GetSideBarPanel(fCurrentSideBar))
        panel->Close();
}

// Takes the campaign down from the user's side inward: panels and relays first, the server stack
// last. The stack is only told to begin here; IsShutdownComplete finishes the work.
void tPanelMgr::BeginShutdown()
{
    fShuttingDown = true;
    fQuitConfirmShown = false;
    SetPanelMgrRunning(false);
    // Queued jobs are run while the panels and relays still exist.
    tThreadPool::Instance()->RunQueued(true);
    // Removed before the stack starts down, so that its own closing link is not taken for a lost
    // connection.
    RemoveLostCallback();
    delete gCharacterLogOnCtlr;
    gCharacterLogOnCtlr = nullptr;
    DeletePanelsAndRelays();
    nMetaClient::PanelMgrServices().ReleaseMissionRelay();
    if (gCampaignServerManager != nullptr)
        gCampaignServerManager->BeginShutdown();
}

// Each container is swapped into a local before its handlers are deleted, so code reached from a
// deletion that asks the manager for a panel gets null, not a dangling pointer. A repeated call
// finds empty containers and deletes nothing.
void tPanelMgr::DeletePanelsAndRelays()
{
    std::map<int32_t, tMetaClientPanel*> tabs;
    tabs.swap(fTabPanels);
    for (auto& [tab, panel] : tabs)
        DeleteHandler(panel);
    std::vector<tMetaClientPanel*> fixed;
    fixed.swap(fFixedPanels);
    for (tMetaClientPanel* panel : fixed)
        DeleteHandler(panel);
    std::map<int32_t, tMetaClientPanel*> sideBar;
    sideBar.swap(fSideBarPanels);
    for (auto& [index, panel] : sideBar)
        DeleteHandler(panel);
    // Relays go after the panels.
    std::vector<nSwitch::tDataHandler*> relays;
    relays.swap(fRelays);
    for (nSwitch::tDataHandler* relay : relays)
        DeleteHandler(relay);
    // No panel is left to be open.
    fCurrentTab = -1;
    fCurrentSideBar = -1;
}

// Answers false and changes nothing while the server stack is still going down; without a stack it
// completes on the first call. The call that answers true also pops the state, so it must not be
// repeated for the same shutdown.
bool tPanelMgr::IsShutdownComplete()
{
    if (gCampaignServerManager != nullptr && !gCampaignServerManager->IsFullyDown())
        return false;
    GameInfo().SetGameType(0);
    delete gCampaignServerManager;
    gCampaignServerManager = nullptr;
    fShuttingDown = false;
    // With the start flag set, one more state is popped, so two leave the stack instead of one.
    if (gCampaignStartFlag)
        tGameStateMgr::PopState();
    tGameStateMgr::PopState();
    // The next campaign then starts on tab 0, which OpenPanels puts in place of -1.
    fCurrentTab = -1;
    return true;
}
