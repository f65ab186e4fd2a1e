#pragma once
// The campaign's main screen, the game state "PanelMgr": the frame scene "InitialMeta"
// with its navigator (Map, Missions, News, Supply, Ship Yard, Medals, Stats), its side
// bar and its four drop-down menus. It makes the client relays and panels once per
// campaign (from the registered places, nPanelMgrSlots), opens and closes them as the
// player changes tabs, passes UI events to them and polls them every frame; it carries
// the leave confirmation, the lost-connection and drafted messages and the
// single-player save and load dialog, and at the end takes the campaign client and its
// server stack down and returns to the screen that started the campaign.
//
// When the central link of an online campaign (game type 5 over a stack made from a
// server-list entry) drops, the lost-link step takes over: it shows the reconnecting
// line, takes the panels, relays and stack down (BeginShutdown, then IsFullyDown from
// Update), builds the stack again from the same entry and logs the character on again,
// a try every kReconnectIntervalMs of the heartbeat clock; a try without a link by then,
// one whose link drops, or one not answered within kReconnectLogOnMs of a step, is taken
// down and the next begins. Logged on, the
// panels are made and opened again; after kReconnectTries tries the manager returns to
// "CampaignSelector", which shows kCampaignLostText. A single-player stack is never
// taken for an online one: its lost link shows kLostText.
//
// Main thread. The only entry from another thread is the switch's lost-link callback,
// which only sets an atomic flag that the next Update reads.
#include "app/GameState.h"
#include "common/Thread/Callback.h"
#include "ui/ListData.h"
#include "ui/VQXAppConnector.h"
#include "values/StringValue.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace nSwitch {
class tDataHandler;
}
class tPlayerRelayC;
struct tServerListEntry;
class tBriefingHolderBase;
class tMetaClientPanel;
class tMetaClientMapPanel;
class tMetaClientNewsPanel;
class tPlayerInfoPanel;
class tMetaClientChatPanel;

class tPanelMgr : public tGameState {
public:
    // Command codes of the bound controls and the events the manager takes.
    enum : uint32_t {
        kNavigatorChanged = 0x10000,
        kLeave = 0x10001,
        kConfirmQuit = 0x10003,
        kCancelQuit = 0x10004,
        kSaveLoad = 0x10005,
        kSaveGame = 0x10006,
        kLoadGame = 0x10007,
        kDeleteGame = 0x10008,
        kSavedColumn1 = 0x10009,
        kSavedColumn2 = 0x1000A,
        kSavedColumn3 = 0x1000B,
        kSideBarChanged = 0x1000C,
        kSideBarList = 0x1000D,
        kMenuChosen = 0x10013,
        kMenuOpened = 0x10017,
        kErrorOk = 0x10032,
        kDrafted = 0x10035,
        kListSelection = 0x202,
        kMouse = 2,
        kKeyPress = 256,
        kEscapeKey = 259,
        kEscapeEvent = 260,
    };
    static constexpr int32_t kMenus = 4;
    static constexpr int32_t kTabs = 7;
    static constexpr int32_t kMedalsTab = 5;
    static constexpr const char* kName = "PanelMgr";
    static constexpr const char* kFrameScene = "InitialMeta";
    static constexpr const char* kNavigatorRadio = "MetaMainNavigatorRadio";
    static constexpr const char* kSideBarRadio = "MetaSideBarRadio";
    static constexpr const char* kLostText = "Your connection to the server has been lost.";
    static constexpr const char* kDraftedText = "You have been drafted into a mission...";
    static constexpr const char* kReconnectingText = "Connection to the campaign lost. Reconnecting...";
    static constexpr const char* kCampaignLostText = "The connection to the campaign was lost.";
    static constexpr const char* kSelectorName = "CampaignSelector";
    static constexpr int32_t kReconnectTries = 12;
    static constexpr uint32_t kReconnectIntervalMs = 5000;
    // How long a try whose link is up may wait for the servers' addresses, and its log-on
    // for its answer.
    static constexpr uint32_t kReconnectLogOnMs = 60000;
    static constexpr int32_t kOnlineCampaignGame = 5;

    // A deferred UI action, run at the next click or key press.
    class tClearOnNextClick {
    public:
        virtual ~tClearOnNextClick() = default;
        virtual bool Clear() = 0;
    };
    // Hides a scene; answers whether the UI found it.
    class tClearOnNextClickScene : public tClearOnNextClick {
    public:
        explicit tClearOnNextClickScene(std::string scene) : fScene(std::move(scene)) {}
        bool Clear() override;
        const std::string& GetScene() const { return fScene; }

    private:
        std::string fScene;
    };

    static tPanelMgr& Instance();
    // Test support: deletes the manager (its panels and relays first); the next
    // Instance makes a new one.
    static void ResetInstance();

    tPanelMgr();
    ~tPanelMgr() override;

    bool Enter() override;
    void Update() override;
    bool Exit() override;
    const char* GetName() const override { return kName; }
    // Escape becomes event 260 (the key code stays).
    void FilterKeyDown(tGameEvent& event) override;
    virtual void BeginShutdown();
    virtual bool IsShutdownComplete();

    // Called by the panels and the campaign states.
    bool IsActive() const { return fActive; }
    bool IsQuitConfirmationShown() const { return fQuitConfirmShown; }
    bool IsShuttingDown() const { return fShuttingDown; }
    // Whether the lost-link step runs, and its try (1 to kReconnectTries).
    bool IsReconnecting() const { return fReconnect != eReconnect::kNone; }
    int32_t GetReconnectTry() const { return fReconnectTry; }
    int32_t GetCurrentTab() const { return fCurrentTab; }
    int32_t GetCurrentSideBar() const { return fCurrentSideBar; }
    int32_t GetSelectedSave() const { return fSelectedSave; }
    void SetSelectedSave(int32_t row) { fSelectedSave = row; }
    const std::string& GetSaveName() const;
    void SetSaveName(const std::string& name);
    tMetaClientPanel* GetTabPanel(int32_t tab) const;
    // The map panel of tab 0, when that tab holds one.
    tMetaClientMapPanel* GetMapPanel() const;
    // The news panel of tab 2, when that tab holds one.
    tMetaClientNewsPanel* GetNewsPanel() const;
    tMetaClientPanel* GetSideBarPanel(int32_t index) const;
    const std::vector<tMetaClientPanel*>& GetFixedPanels() const { return fFixedPanels; }
    // The player information panel among the fixed panels, when one is made.
    tPlayerInfoPanel* GetPlayerInfoPanel() const;
    // The chat panel among the fixed panels, when one is made.
    tMetaClientChatPanel* GetChatPanel() const;
    const std::vector<nSwitch::tDataHandler*>& GetRelays() const { return fRelays; }
    // The player relay of relay place 0, when that place holds one.
    tPlayerRelayC* GetPlayerRelay() const;
    tBriefingHolderBase* GetBriefing() const { return fBriefing.get(); }
    std::array<std::vector<tString>, kMenus>& GetMenuTextLists() { return fMenuTextLists; }
    std::array<tDropListData, kMenus>& GetMenuValues() { return fMenuValues; }
    void ClearMenuTextLists();
    void SelectTab(int32_t tab);
    void SetPanelTabEnabled(tMetaClientPanel* panel, bool available);
    void PostDrafted();
    void ClearSceneOnNextClick(const std::string& scene);
    void ShowVesselLibrary(const std::string& text);
    void OpenSaveLoad() { FillSaveLoad(); }
    void AddChatLine(const std::string& text, uint32_t value);
    void ClearCurrentTab() { fCurrentTab = -1; }
    void GetSceneOrigin(int16_t& x, int16_t& y) const;
    // The client's list-control table, ended by the id 0x7FFFFFFF; built again when rows
    // were registered since (a static registration may come after the manager's own).
    // Needs no running campaign.
    const tControlTableEntry* GetControlTable() const;
    // Called by the switch when its link to the central switch closes (any thread).
    void OnConnectionLost(long);

    // Name tables.
    static std::string& GetRankName(std::string& text, int32_t rank);
    static std::string& GetClassTypeName(std::string& text, int32_t classType);
    static std::string& GetFullEmpireName(std::string& text, int32_t index);

private:
    friend class tPanelMgrTestAccess;

    enum class eReconnect : uint8_t { kNone, kStackDown, kWaiting, kConnecting, kLoggingOn };

    void AddLostCallback();
    void RemoveLostCallback();
    // Makes the relays and panels that are missing and opens them as Enter does.
    void OpenPanels();
    void ClosePanels();
    // The lost-link step (PanelMgrReconnect.cpp).
    bool IsOnlineStack() const;
    void BeginReconnect();
    void UpdateReconnect();
    void StartReconnectTry();
    void EndReconnectTry();
    void FinishReconnect();
    void GiveUpReconnect();
    void ShowReconnectLine();

    void ResetPlayerFleet();
    void BindControls();
    void UnbindControls();
    void CreateRelays();
    void CreateFixedPanels();
    void CreateTabPanels();
    void BuildControlTable() const;
    void QueueCommand(uint32_t type);
    // False when the frame ends at once.
    bool HandleEvent(const tGameEvent& event);
    void DispatchEvent(const tGameEvent& event);
    void ApplyNavigatorSelection();
    void ApplySideBarSelection();
    void HideCurrentTab();
    void HideCurrentSideBar();
    void RefreshLineBuffers();
    void PollPanels();
    void DeletePanelsAndRelays();

    // Save and load.
    void ShowSaveLoadScenes();
    void HideSaveLoad();
    void FillSaveLoad();
    void OnSavedGameSelected(int32_t column);
    void SaveGame();
    void LoadGame();
    void DeleteGame();

    std::array<std::vector<tString>, kMenus> fMenuTextLists;
    std::array<tDropListData, kMenus> fMenuValues;
    bool fActive = false;
    bool fLostDialogShown = false;
    uint32_t fLostCallbackId = 0;
    std::unique_ptr<tMemberCallback<tPanelMgr, long>> fLostCallback;
    std::atomic<bool> fConnectionLost{false};
    tValueI<tString> fSaveName;
    std::vector<int32_t> fSaveListColumns;
    int32_t fSelectedSave = -1;
    uint32_t fGameType = 0;
    std::vector<nSwitch::tDataHandler*> fRelays;
    std::vector<tMetaClientPanel*> fFixedPanels;
    std::map<int32_t, tMetaClientPanel*> fTabPanels;
    std::map<int32_t, tMetaClientPanel*> fSideBarPanels;
    int32_t fCurrentTab = -1;
    int32_t fTabBeforeQuit = -1;
    int32_t fCurrentSideBar = -1;
    bool fShuttingDown = false;
    bool fQuitConfirmShown = false;
    std::unique_ptr<tBriefingHolderBase> fBriefing;
    tValueI<tString> fChatText;
    int16_t fSceneOriginX = 0;
    int16_t fSceneOriginY = 0;
    std::vector<std::unique_ptr<tClearOnNextClick>> fClearOnNextClick;
    bool fDraftedShown = false;
    bool fSaveLoadShown = false;
    eReconnect fReconnect = eReconnect::kNone;
    int32_t fReconnectTry = 0;
    // Heartbeat times: when the next try may begin, and when the current try's step (its
    // link, its log-on) began.
    uint32_t fNextTryMs = 0;
    uint32_t fStepStartMs = 0;
    int32_t fTabBeforeLoss = -1;
    std::unique_ptr<tServerListEntry> fReconnectEntry;
    // The list-control table's names and entries, and the rows' generation they follow.
    mutable std::vector<std::string> fControlNames;
    mutable std::vector<tControlTableEntry> fControlTable;
    mutable uint64_t fControlGeneration = 0;
};
