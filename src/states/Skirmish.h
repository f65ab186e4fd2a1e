#pragma once
// The skirmish set-up "skirmish": the player picks a mission of type 4 for his race from
// a list (which also shows the mission's map and briefing), the era, the interface type,
// his race and up to three ships, and for up to five computer sides a race, a team, a
// hull range, a fleet-point class and a fleet size (or, in the advanced scene, hand-
// picked ships); ships can be fitted in the supply dock. "StartGame" hands the line-up
// to the battle: team records per side, the mission set-up object, the ready message,
// then the mission's start in the next frame.
//
// Safe forms: team sizes stay within 0..2 and hull settings within their controls'
// range; side and slot indexes come from the command tables only; race cycles skip
// empires without an available class; a side 0 without a ship class cannot start
// ("StartGame" disabled, the briefing says why); a start whose mission plug-in, ship
// models or battle scenes do not load is refused before anything is handed over, the
// skirmish scene shown again with the line saying what is missing; the supply dock
// buttons are disabled while no "SupplyDock" state is registered, so the fleet is never
// prepared for a switch that is refused.
#include "Meta/MetaDatabase/PlayingTeamInfo.h"
#include "entity/specs/ShipEnums.h"
#include "missions/records/MissionDescription.h"
#include "states/FrontEndScreen.h"
#include "states/MapDisplay.h"
#include "states/SkirmConnector.h"
#include "ui/ShipUI.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class tEntityShip;

namespace tState_Namespace_Skirmish {

inline constexpr int32_t kComputerSides = 5;
inline constexpr int32_t kSkirmishMissionType = 4;
inline constexpr int32_t kSkirmishGameType = 1;
inline constexpr int32_t kMaxTeamSize = 2;
inline constexpr const char* kNoMissionsText = "No missions available.";
inline constexpr const char* kNoShipText = "No ship class is available to your empire.";
// The UI string keys of the lines that refuse a start: the mission's plug-in, or a ship's
// model file or a scene of the battle (its file or scene name after the text), is
// missing or damaged; or the mission set-up object did not start the mission.
inline constexpr const char* kMissionDamagedKey = "tSkirmishMissionDamaged";
inline constexpr const char* kCannotLoadKey = "tSkirmishCannotLoad";
inline constexpr const char* kNotStartedKey = "tSkirmishNotStarted";

// The command codes of the screen.
enum : uint32_t {
    kCmdStartGame = 259,
    kCmdListSelection = 0x202,
    kCmdSelectShip1 = 0x10003,
    kCmdAISelectShip1 = 0x10006,
    kCmdShip1Ready = 0x10009,
    kCmdAIShip1Ready = 0x1000C,
    kCmdTeamChoice = 0x1000F,
    kCmdSizeChoice = 0x10010,
    kCmdBPVChoice = 0x10011,
    kCmdPrevHull = 0x10018,
    kCmdNextHull = 0x10019,
    kCmdPrevHullType = 0x1001A,
    kCmdNextHullType = 0x1001B,
    kCmdDreadnought = 0x1001C,
    kCmdFrigate = 0x1001F,
    kCmdCustomize = 0x10020,
    kCmdAdvanced = 0x10021,
    kCmdCancelCustom = 0x10022,
    kCmdGameYear = 0x10023,
    kCmdSupplyDock = 0x10024,
    kCmdSupplyDockAI = 0x10025,
    kCmdStartPosition = 0x10027,
    kCmdAI1Team = 0x10028,
    kCmdCredits = 0x10032,
    kCmdOptions = 0x10033,
    kCmdVesselLibrary = 0x10034,
    kCmdFilmRoom = 0x10035,
    kCmdConfirmQuit = 0x10036,
    kCmdCancelQuit = 0x10037,
    kCmdPlayerRace = 0x10038,
    kCmdPlayer1Race = 0x10039,
    kCmdAI1MinHull = 0x10043,
    kCmdAI1MaxHull = 0x10048,
    kCmdAI1BPV = 0x10057,
    kCmdAI1TeamSize = 0x10061,
    kCmdSkirmishSkill = 0x1006B,
};

// Control ids the screen writes.
enum : int32_t {
    kBasicListBox = 0x10012,
    kAdvancedListBox = 0x10013,
    kMainListBox = 0x10014,
    kHullTypeBox = 0x10026,
    kPlayerEmpireName = 0x10038,
    kEmpireName1 = 0x10039,
    kMinHullBox1 = 0x10043,
    kMaxHullBox1 = 0x10048,
    kEraBox = 0x10023,
    kStartPositionBox = 0x10027,
    kTeamBox1 = 0x10028,
    kBPVBox1 = 0x10057,
    kTeamSizeBox1 = 0x10061,
    kSkillBox = 0x1006B,
};

extern const std::array<tCommandEntry, 72> kSkirmishCommands;
extern const tControlTableEntry kSkirmishControls[];

// The hull types of the hull-type arrows in order, and what "MPHullType" shows for each.
inline constexpr std::array<int32_t, 4> kHullTypeCycle = {kHullFF, kHullCL, kHullCA, kHullDN};
inline constexpr std::array<int32_t, 4> kHullTypeShown = {1, 2, 3, 0};

class tState_Skirmish : public tFrontEndScreen {
public:
    static constexpr const char* kScene = "skirmish";
    static constexpr const char* kCustomScene = "CustomSkmsh";
    static constexpr const char* kAdvancedScene = "CustomSkirmishADV";
    static constexpr const char* kTeamTemplate = "SkirmTeam";
    static constexpr const char* kAdvancedTeamTemplate = "SkirmishTeamADV";
    static constexpr const char* kShipScene = "VesselLibrary";
    static constexpr const char* kHullScene = "shipHull";
    static constexpr const char* kIconsScene = "systemicons";
    static constexpr const char* kMapIconsScene = "MapIcons";
    static constexpr const char* kMapArea = "cSkirmishMapArea";
    static constexpr const char* kBriefingText = "BriefingText";
    static constexpr const char* kMapAreaText = "SkirmishMapArea";
    static constexpr const char* kContactingText = "Contacting";

    tState_Skirmish();
    ~tState_Skirmish() override;
    static tState_Skirmish& Instance();

    bool Enter() override;
    void Update() override;
    bool Exit() override;
    const char* GetName() const override { return kScene; }
    void FilterKeyDown(tGameEvent& event) override;
    void DrawOverlay(tGLSurface* surface) override;
    // The hand-over to the battle.
    virtual void StartMission();
    virtual void BuildTeams();
    virtual void Launch();

    // The battle made a ship in a skirmish: the saved state of its line-up slot merged
    // into the ship (damage, stores, officers; a damage state whose first value is 0
    // gets 1). A ship of no team record or slot is left as it is.
    void ApplySavedShipState(tEntityShip& ship);

    // What tests and the hand-over read.
    tSkirmConnector* mGetLineUp() const { return fLineUp.get(); }
    const std::vector<tPlayingTeamInfo>& mGetTeams() const { return fTeams; }
    const tMapDisplay& mGetMapDisplay() const { return fMap; }
    int32_t mGetStartPhase() const { return fStartPhase; }
    int32_t mGetComputerTeam(int32_t side) const { return fComputerTeams[Index(side)]; }
    int32_t mGetTeamSize(int32_t side) const { return fTeamSizes[Index(side)]; }
    int32_t mGetMinHull(int32_t side) const { return fMinHull[Index(side)]; }
    int32_t mGetMaxHull(int32_t side) const { return fMaxHull[Index(side)]; }
    int32_t mGetPointClass(int32_t side) const { return fPointClasses[Index(side)]; }
    int32_t mGetHullTypeShown() const { return fHullType; }
    int32_t mGetClosedTeams() const { return fClosedTeams; }
    int32_t mGetTeamChoice() const { return fTeamChoice; }
    bool mIsAdvanced() const { return fAdvanced != 0; }
    const std::string& mGetShownMission() const { return fShownMission; }
    // Test support: the screen as before its first Enter (no line-up).
    void mResetForTesting();
    // Test support: the advanced flag.
    void mSetAdvancedForTesting(bool advanced) { fAdvanced = advanced ? 1 : 0; }
    void mSetComputerSettingsForTesting(int32_t side, int32_t teamSize, int32_t minHull, int32_t maxHull,
                                        int32_t pointClass);

private:
    static size_t Index(int32_t side) { return static_cast<size_t>(side < 1 ? 0 : side > 5 ? 4 : side - 1); }
    void mFirstEnter();
    void mComeBackFromDock();
    int32_t mListBox() const;
    void mFillMissionList(const std::string& shown);
    void mShowMission(const std::string& title);
    void mApplyClosedTeams(const tMissionDescription* mission);
    void mOpenCustom(bool advanced);
    void mShowComputerSides();
    void mShowComputerSide(int32_t side);
    void mShowRaces();
    void mShowShipScene(int32_t hullClass, int32_t race);
    // The browser of the ship page shown, for the hull type kept and this race.
    void mFillShipPage(int32_t race);
    int32_t mEditedRace() const;
    void mUnloadAndPush();
    void mAcceptShip();
    void mGoBack();
    void mStepHullType(bool next);
    void mNextPlayerRace();
    void mNextComputerRace(int32_t side);
    void mNextTeam(int32_t side);
    void mPrepareSupplyDock(int32_t side);
    void mSwitchToSupplyDock(int32_t side);
    void mStart();
    // The teams of fTeams handed to the mission set-up and the game set for the battle.
    void mSendTeams();
    void mFinishLaunch();
    // The line refusing the start of fTeams on the mission shown; empty when it can start.
    std::string mStartProblem();
    void mRefuseStart(const std::string& line);
    void mHandOver();
    void mUpdateStartable();
    void mDeleteComputerFleets();
    bool mHandleEvent(const tGameEvent& event);
    int32_t mYear();
    const tMissionDescription* mCurrentMission();

    int32_t fPlayerRace = 0;
    std::optional<tShipUI> fBrowser;
    int32_t fHullType = 3;
    // The hull type of each ship page on the scene stack, lowest first.
    std::vector<int32_t> fShipPageHulls;
    const char* fTemplate = kTeamTemplate;
    uint8_t fAdvanced = 0;
    std::unique_ptr<tSkirmConnector> fLineUp;
    std::vector<tPlayingTeamInfo> fTeams;
    // Per team record and ship: whether the ship carries its slot's saved state, and the
    // ships the battle has had applied.
    std::vector<std::vector<bool>> fSavedStates;
    std::set<std::pair<size_t, size_t>> fApplied;
    tMapDisplay fMap;
    int32_t fChoiceSlot = 0;
    uint8_t fPlayerShip = 0;
    uint8_t fComputerShip = 0;
    uint8_t fChanged = 0;
    bool fHaveList = false;
    int32_t fSelectedRow = -1;
    std::string fShownMission;
    std::string fSelectedMission;
    int32_t fTeamChoice = 1;
    std::array<int32_t, kComputerSides> fTeamSizes{};
    std::array<int32_t, kComputerSides> fComputerTeams{1, 2, 3, 4, 5};
    std::array<int32_t, kComputerSides> fComputerRaces{};
    std::array<int32_t, kComputerSides> fMinHull{};
    std::array<int32_t, kComputerSides> fMaxHull{};
    std::array<int32_t, kComputerSides> fPointClasses{};
    int32_t fClosedTeams = 0;
    int32_t fStartPosition = 0;
    int32_t fStartPhase = 0;
    uint8_t fBackFromDock = 0;
    int32_t fDockSide = 0;
    std::string fMapMission;
    tMissionMapDescription fMapCopy;
};

}  // namespace tState_Namespace_Skirmish
