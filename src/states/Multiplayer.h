#pragma once
// The multiplayer lobby "multiplayer": six player slots (slot s belongs to the network
// player s + 1) with their names, types, races, teams, ready boxes, pings and fleet
// point totals; the session's settings and mission; the chat; the computer players the
// host adds and equips; the fleet of each slot and the ship choice in the lobby's own
// sub-scenes ("VesselRace", "shipHull", "VesselLibrary"); the supply dock; and the
// start of the battle. Everything a player chooses travels as the session's lobby
// messages (40, 42, 43, 45, 46, 47, 49, 51, 53).
//
// Multiplayer.cpp holds the slots, the session view, the game set-up, the timers and
// Enter/Exit/Update; MultiplayerFleets.cpp the fleets and the ship choice;
// MultiplayerCommands.cpp the commands and the session events.
//
// Values that other machines set are outside input: a race outside 0-7 counts as 0, a
// team outside 0-5 as the first open team, a ship count outside 0-6 as 0, a negative
// limit as none, and a player id outside 1-6 fills no slot. The clipboard's text is
// taken only up to 500 characters; a chat colour outside 0-5 is colour 0. The session
// password never reaches the lobby. Main thread only.
#include "entity/specs/ShipEnums.h"
#include "missions/ComputerFleet.h"
#include "network/NetControl.h"
#include "states/FrontEndScreen.h"
#include "states/MultiplayerServices.h"
#include "ui/ShipUI.h"
#include "values/StringValue.h"
#include "values/Value.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct tNetPlayerEntry;

namespace tState_Namespace_Multiplayer {

// The lobby's control map (command id, control name), ending with kControlTableEnd.
const tControlTableEntry* LobbyControlTable();

class tState_Multiplayer : public tFrontEndScreen {
public:
    static constexpr const char* kScene = "multiplayer";
    static constexpr const char* kHostScene = "HostSettings";
    static constexpr const char* kIconsScene = "systemicons";
    static constexpr const char* kRaceScene = "VesselRace";
    static constexpr const char* kHullScene = "shipHull";
    static constexpr const char* kLibraryScene = "VesselLibrary";
    static constexpr const char* kBrowserTemplate = "HULL_TEMPLATE";
    static constexpr const char* kSupplyDockState = "SupplyDock";
    static constexpr int32_t kSlots = 6;
    static constexpr int32_t kPositions = 6;
    static constexpr int32_t kBoxedPositions = 3;
    static constexpr int32_t kRaces = kPlayableRaceCount;
    static constexpr int32_t kTeams = 6;
    static constexpr int32_t kComputerNames = 5;
    static constexpr std::size_t kMaxPaste = 500;
    static constexpr int32_t kUnknownMissionFlags = 510;
    static constexpr int64_t kConfirmWait = 10000000;
    static constexpr int64_t kLeaveWait = 2000000;
    static constexpr std::array<uint16_t, 6> kChatColours{0x003E, 0x64C0, 0x1BE0, 0x4D80, 0x3472, 0x1A60};
    // Slot types as the type control shows them.
    enum : int32_t { kOpenSlot = 0, kComputerSlot = 1, kHumanSlot = 2 };

    // Commands and control ids (a control of an id posts that command).
    enum : uint32_t {
        kPaste = 0x10003,
        kCopy = 0x10004,
        kStart = 0x10005,
        kGoBack = 0x10006,
        kTakeShip = 0x10007,
        kFirstReady = 0x10008,
        kFirstTeam = 0x1000E,
        kFirstRace = 0x10014,
        kFirstType = 0x1001A,
        kSendChat = 0x10020,
        kChatMode = 0x10021,
        kChatEdit = 0x10024,
        kConfirmStart = 0x10025,
        kTextColour = 0x10026,
        kConfirmGoBack = 0x10027,
        kFirstLoadFleet = 0x10028,
        kFirstFleetReady = 0x1002B,
        kFirstFleetName = 0x1002E,
        kFirstBoot = 0x10031,
        kFirstFleetView = 0x10037,
        kFleetTitle = 0x1003D,
        kFirstBrowserRace = 0x1003E,
        kSeePrior = 0x10046,
        kSeeNext = 0x10047,
        kHullPrior = 0x10048,
        kHullNext = 0x10049,
        kDreadnought = 0x1004A,
        kHeavyCruiser = 0x1004B,
        kLightCruiser = 0x1004C,
        kFrigate = 0x1004D,
        kFirstMaxBPV = 0x1004E,
        kFirstAIMarker = 0x10054,
        kSupplyDock = 0x1005A,
        kHullTypeShown = 0x1005B,
        kFirstAIButton = 0x1005C,
        kFirstNameEdit = 0x10062,
    };

    using tShipRecord = tFleetShipRecord;
    using tFleet = std::array<tShipRecord, kPositions>;

    struct tSlot {
        int32_t fPlayerId = 0;
        int32_t fRace = 0;
        uint32_t fSpecChecksum = 0;
        uint32_t fScriptChecksum = 0;
        uint32_t fModelSizeChecksum = 0;
        int32_t fShipCount = 0;
        int32_t fFleetPoints = 0;
        tValueI<tString> fName;
        tValueI<tString> fShownPoints;
        tValueI<tString> fLimit;
        tValueI<tString> fNameEdit;
        tValueI<tString> fLimitEdit;
        tValue<long> fPing;
    };

    tState_Multiplayer();
    static tState_Multiplayer& Instance();
    // Microseconds of the real-time timer.
    static int64_t Now();
    // The digits a text starts with as a number (0 for none), at most 99999999.
    static int32_t NumberOfText(const std::string& text);

    bool Enter() override;
    void Update() override;
    bool Exit() override;
    const char* GetName() const override;
    void FilterKeyDown(tGameEvent& event) override;
    void DrawOverlay(tGLSurface* surface) override;

    // Slots, session view and game set-up.
    void ResetSlots();
    void ShowSlotRights();
    void RefreshPlayers();
    void RefreshSession();
    void CopySessionSettings();
    void BuildGameSetup();
    void HideOtherNameEdits();
    void ClearSlots();
    void RedrawMain();
    // Fleets and ship choice.
    tFleet* GetFleet(int32_t slot);
    tComputerFleet* FindComputerFleet(int32_t slot, int32_t* index = nullptr);
    int32_t CountPresentShips(int32_t slot);
    int32_t CountChosenShips(int32_t slot);
    int32_t FirstFreePosition(int32_t slot, int32_t k);
    int32_t FleetPoints(int32_t slot);
    void SendFleetInfo(int32_t slot);
    void CompactFleet(int32_t slot);
    void ShowShipRecord(const tShipRecord& record, int32_t position);
    void ShowFleet(int32_t slot);
    void StoreFleetNames();
    void UpdateSupplyDockButton();
    void CollectShipNames();
    bool IsShipAllowed(const std::string& className);
    bool IsHullAvailable(int32_t race, int32_t hullType);
    void Navigate(uint32_t command);
    bool GoBackScene();
    void ShowVesselLibrary(int32_t hullType);
    void ShowRaceScene();
    void ShowHullScene();
    void NextHullType(int32_t depth);
    void PreviousHullType(int32_t depth);
    void AssignShip(tShipRecord& record, int32_t slot, int32_t position);
    int32_t EquippedSlot() const;
    // Commands and session events.
    void StartBattle();
    void ResetPlayer();
    void SetSlotReady(int32_t slot, bool ready);
    int32_t NextFreeTeam(int32_t team) const;
    void HandleTypeButton(int32_t slot);
    void RejectPlayer(int32_t slot);
    bool HandleSessionEvents();
    void ActivateControl(int32_t id, bool shown);
    void PressControl(int32_t id, int32_t value);

    // What tests and the benchmark look at.
    const tSlot& mSlot(int32_t slot) const { return fSlots[static_cast<std::size_t>(slot)]; }
    std::string mSlotName(int32_t slot) const;
    std::string mHelpText() const;
    std::string mChatText() const;
    void mSetChatText(const std::string& text);
    std::string mText(const char* name) const;
    int32_t mLocalSlot() const { return fLocalSlot; }
    int32_t mPlayerCount() const { return fPlayerCount; }
    int32_t mBootCandidate() const { return fBootCandidate; }
    int32_t mMissionFlags() const { return fMissionFlags; }
    void mSetMissionFlags(int32_t flags) { fMissionFlags = flags; }
    int32_t mShipsPerPlayer() const { return fShipsPerPlayer; }
    int32_t mHullType() const { return fHullType; }
    int32_t mPosition() const { return fPosition; }
    int32_t mViewedFleet() const { return fViewedFleet; }
    const tFleet& mOwnFleet() const { return fOwnFleet; }
    int32_t& mExtraPoints(int32_t slot, int32_t position)
    {
        return fExtraPoints[static_cast<std::size_t>(slot)][static_cast<std::size_t>(position)];
    }
    const char* mCurrentScene() const { return fCurrentScene; }
    bool mIsHostHere() const { return fHost; }
    bool mRefreshWanted() const { return fRefresh; }
    void mSetRefresh(bool on) { fRefresh = on; }
    const tShipUI* mBrowser() const { return fBrowser ? &*fBrowser : nullptr; }
    // Test support: a first visit again.
    void mResetLobbyForTesting();

private:
    void mBindValues();
    void mUnbindValues();
    void mRegisterCommands();
    void mReleaseCommandNames();
    void mShowMainScene();
    void mShowHostScene();
    void mSetFleetTitle(bool on);
    void mRestoreMainControls();
    void mSetHelp(const std::string& text);
    void mShowUIText(const char* key, int32_t variant, const char* tag = nullptr, const std::string& value = {});
    void mClearChatList();
    void mHideHostControls();
    void mHideAIControls();
    int32_t mControlValue(int32_t id) const;
    int32_t mLimitOf(int32_t slot) const;
    int32_t mSlotType(int32_t slot) const;
    bool mIsComputerSlot(int32_t slot) const { return mSlotType(slot) == kComputerSlot; }
    void mSetSlotNotReady(int32_t slot) { SetSlotReady(slot, false); }
    void mFillPlayerSlot(const tNetPlayerEntry& entry, bool local);
    void mShowPoints(int32_t slot);
    void mRunTimers(bool& stop);
    // The leave timer started to run out the leave wait after now plus the delay.
    void mArmLeave(int64_t delay);
    // Rejected players are dropped a frame later, once their refusal has left.
    void mDropRejected();
    void mShowWelcome();
    void mSendRace(int32_t playerId, int32_t race);
    void mSendPlayerInfo(int32_t slot);
    // Stores a value this machine sent for the player in its own list at once.
    void mNoteOwnValue(int32_t playerId, const std::function<void()>& store);
    uint32_t mSpecChecksum() const;
    uint32_t mScriptChecksum() const;
    uint32_t mModelSizeChecksum() const;
    // Commands.
    bool mHandleCommand(const tGameEvent& event);
    void mStart();
    void mGoBack();
    void mLeave();
    void mReady(int32_t slot);
    void mTeam(int32_t slot);
    void mRace(int32_t slot);
    void mBoot(int32_t slot);
    void mChat();
    void mPaste();
    void mCopy();
    void mChatColour();
    void mConfirmStart();
    void mCloseAndQuit();
    void mWelcomeNewcomer(int32_t playerId);
    // Ship-choice commands.
    void mChoosePosition(int32_t k);
    void mTakeShip();
    void mPositionInUse(int32_t k);
    void mViewFleet(int32_t k);
    void mBrowse(bool next);
    void mBrowserRace(int32_t race);
    void mOpenSupplyDock();
    void mBackFromSupplyDock();
    void mStepToAllowed(bool next);
    void mLoadBrowser(int32_t race, int32_t hullType);
    void mShowSubScene(const char* scene);
    void mPushCurrentScene();
    void mRemoveComputerFleet(int32_t slot);
    void mAddComputerPlayer(int32_t slot);
    std::string mComputerName();

    std::array<tSlot, kSlots> fSlots;
    tValueI<tString> fChat;
    tValueI<tString> fHelp;
    tValueI<tString> fSessionName;
    tValueI<tString> fScenario;
    tValueI<tString> fMaxPlayersText;
    tValueI<tString> fGameSpeed;
    tValueI<tString> fSessionTime;
    tValueI<tString> fCredit;
    tValueI<tString> fCurrentPoints;
    std::array<tValueI<tString>, kPositions> fFleetTypes;
    std::array<tValueI<tString>, kPositions> fFleetNames;

    const char* fCurrentScene = kScene;
    std::vector<const char*> fSceneStack;
    bool fTeamOnly = false;
    bool fHost = false;
    bool fAutoReadyDone = false;
    tNetControl::tSessionParams fParams;
    bool fRefresh = false;
    int32_t fPlayerCount = 0;
    int32_t fLocalSlot = 0;
    int32_t fViewedFleet = 0;
    int32_t fPosition = 0;
    int32_t fBootCandidate = -1;
    int64_t fConfirmTime = 0;
    int64_t fLeaveTime = 0;
    bool fWelcome = false;
    int32_t fCachedScenario = -1;
    int32_t fLocalRace = 0;
    std::string fScriptName;
    bool fInSupplyDock = false;
    int32_t fMissionFlags = kUnknownMissionFlags;
    int32_t fShipsPerPlayer = 0;
    int32_t fMaxPlayers = 0;
    int32_t fSavedFleetView = 0;
    // "cFleetTitle": a computer player's fleet is shown; the chat colour's index.
    bool fFleetTitle = false;
    int32_t fColourIndex = 0;
    int32_t fHullType = 0;
    std::string fMissionDescription;
    tFleet fOwnFleet;
    std::array<std::array<int32_t, kPositions>, kSlots> fExtraPoints{};
    std::optional<tShipUI> fBrowser;
    // The text of each bound value's name, made once.
    std::vector<std::string> fValueNames;
    int32_t fNetTimeSetting = -1;
    std::vector<int32_t> fRejected;
    // The numbers "NumOfMaxPlayers" shows.
    int32_t fShownPlayers = -1;
    int32_t fShownMaxPlayers = -1;
};

}  // namespace tState_Namespace_Multiplayer
