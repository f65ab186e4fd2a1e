/*
 * Runs the screen where a player picks a mission, sets up his own ships and the computer sides,
 * and starts the game. Enter prepares the settings and shows the main scene; Update then takes
 * queued events and passes them to mHandleEvent, which changes the settings or moves between
 * scenes. The visible scene is fCurrentSubScene, and the scenes beneath it lie on the fSubScenes
 * stack above fBottomMarker. Ships, races and ready marks live in fLineUp, where side 0 is the
 * player. mStart checks and sends the teams and sets fStartPhase, after which Update does nothing
 * but hand over. A trip to the supply dock sets fBackFromDock, so that Exit and Enter keep the
 * screen's settings.
 */
#include "states/Skirmish.h"

#include "app/GameStateMgr.h"
#include "entity/specs/ShipEnums.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/specs/ShipSpecs.h"
#include "states/FrontEndServices.h"
#include "states/ScreenControls.h"
#include "states/ScreenUI.h"
#include "states/SkirmishServices.h"
#include "states/SupplyDockControls.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace tState_Namespace_Skirmish {

namespace {

const char kSkirmishMarker[] = "SelectGame";
constexpr const char* kBrowserTemplate = "HULL_TEMPLATE";
constexpr const char* kTeamChoiceControl = "TeamChoice";
constexpr int32_t kEraLevels = 3;
constexpr int32_t kInterfaceTypes = 3;
constexpr int32_t kHullSettings = 10;
constexpr int32_t kPointClasses = 4;
// The largest value a signed 16-bit number holds, 32767. It is set as the credit just before the
// supply dock opens.
constexpr int32_t kPlayerCredit = 0x7FFF;
// Bits of fChanged, which can both be set, giving 3. Any set bit makes mStart save the line-up and
// go on to start phase 2.
constexpr uint8_t kMissionChanged = 1;
constexpr uint8_t kShipsChanged = 2;

// The hull buttons' hull classes, from "Dreadnought" on.
constexpr int32_t kHullButtonClasses[] = {4, 3, 2, 0};

// This one object lives as long as the program, so the line-up and the computer settings outlast a
// visit. Whatever must not carry over has to be reset in Enter or Exit.
tState_Skirmish gSkirmish;

// Builds the name of a numbered control: "cAITeam", 2 and "MinHull" give "cAITeam2MinHull".
// Callers pass c_str() of the result straight into a call, where the temporary string lives until
// that call has returned.
std::string Indexed(const char* prefix, int32_t n, const char* suffix = "")
{
    return prefix + std::to_string(n) + suffix;
}

}  // namespace

tState_Skirmish::tState_Skirmish() : tFrontEndScreen(kSkirmishCommands, kSkirmishMarker) {}

tState_Skirmish::~tState_Skirmish() = default;

tState_Skirmish& tState_Skirmish::Instance()
{
    return gSkirmish;
}

// Puts the fields back to their starting values, the base class first. Dropping fLineUp matters
// most, since its absence is what makes the next Enter run mFirstEnter again.
void tState_Skirmish::mResetForTesting()
{
    tFrontEndScreen::mResetForTesting();
    fMap.Clear();
    fBrowser.reset();
    fLineUp.reset();
    fTeams.clear();
    fAdvanced = 0;
    fTemplate = kTeamTemplate;
    fHaveList = false;
    fSelectedRow = -1;
    fShownMission.clear();
    fSelectedMission.clear();
    fMapMission.clear();
    fTeamChoice = 1;
    fTeamSizes = {};
    fComputerTeams = {1, 2, 3, 4, 5};
    fComputerRaces = {};
    fMinHull = {};
    fMaxHull = {};
    fPointClasses = {};
    fClosedTeams = 0;
    fStartPosition = 0;
    fStartPhase = 0;
    fBackFromDock = 0;
    fDockSide = 0;
    fChoiceSlot = 0;
    fChanged = 0;
    fPlayerRace = 0;
    fHullType = 3;
}

// Ignores a side outside 1 to kComputerSides. The team size is clamped, but hull limits and point
// class are stored as given, so the caller has to keep them in the ranges the event handlers use.
void tState_Skirmish::mSetComputerSettingsForTesting(int32_t side, int32_t teamSize, int32_t minHull, int32_t maxHull,
                                                     int32_t pointClass)
{
    if (side < 1 || side > kComputerSides)
        return;
    fTeamSizes[Index(side)] = std::clamp(teamSize, 0, kMaxTeamSize);
    fMinHull[Index(side)] = minHull;
    fMaxHull[Index(side)] = maxHull;
    fPointClasses[Index(side)] = pointClass;
}

int32_t tState_Skirmish::mYear()
{
    return FrontEndGame().mGetCurrentYear();
}

void tState_Skirmish::mDeleteComputerFleets()
{
    SkirmishServices().mClearComputerFleets();
}

// Works in two ways. A normal visit binds commands and texts, resets the selections and shows the
// main scene; a return from the supply dock leaves through mComeBackFromDock before any of that.
bool tState_Skirmish::Enter()
{
    fConfirmingExit = false;
    fChoiceSlot = 0;
    fTemplate = kTeamTemplate;
    tSkirmishServices& services = SkirmishServices();
    services.mClearComputerFleets();
    services.mSelectUIFont(0);
    fTeams.clear();
    // Exit kept the commands and text controls bound for the dock trip, so binding them again is
    // skipped here, and the player's choices are not reset.
    if (fBackFromDock != 0) {
        mComeBackFromDock();
        return true;
    }
    fHaveList = false;
    fChanged = 0;
    fTeamChoice = 1;
    mBindCommands();
    ScreenUI().mBindTextToControl(kBriefingText);
    ScreenUI().mBindTextToControl(kMapAreaText);
    ScreenUI().mBindTextToControl(kContactingText);
    ScreenUI().mShowSceneAt(kMapIconsScene, false, nullptr, kSceneWidth, kSceneHeight);
    ScreenUI().mHideScene(kMapIconsScene);
    services.mSetEraLevel(2);
    fStartPosition = 0;
    // The player's record starts over with one heavy cruiser of his race.
    const int32_t race = FrontEndPlayer().mGetRace();
    services.mSetShipHullClass(kDefaultHull, 0);
    // The new browser is set up for the player's race and the default hull, and its current entry
    // names the ship that mResetPlayer puts into the record.
    fBrowser.reset();
    fBrowser.emplace();
    fBrowser->mSetup(race, kDefaultHull, tString(), nullptr);
    services.mResetPlayer(fBrowser->mClassName(fBrowser->mGetIndex()), kDefaultHull);
    services.mSelectRaceCursorSet(race);
    // The line-up is built on the first visit and kept afterwards, so ships chosen earlier are
    // still there when the screen is entered again.
    if (!fLineUp)
        mFirstEnter();
    // The marker goes to the bottom of the empty stack. mGoBack finds it by comparing pointers and
    // then leaves the screen, so the same fBottomMarker pointer must be pushed.
    fSubScenes.clear();
    fShipPageHulls.clear();
    mPushSubScene(fBottomMarker);
    fCurrentSubScene = GetName();
    ScreenUI().mShowSceneAt(kScene, true, kSkirmishControls, kSceneWidth, kSceneHeight);
    for (int32_t side = 1; side <= kComputerSides; ++side) {
        fTeamSizes[Index(side)] = 0;
        fComputerTeams[Index(side)] = side;
    }
    // Gives kCmdCancelCustom a line-up to return to. The copy is renewed when another mission is
    // picked and when a changed game starts.
    fLineUp->SaveCopy();
    mFillMissionList(fShownMission);
    FrontEndGame().mLoadMissionList();
    fChanged = 0;
    fStartPhase = 0;
    fPlayerShip = 0;
    fComputerShip = 0;
    ScreenUI().mSetTemplateControlValue(fTemplate, kTeamChoiceControl, 1);
    ScreenControls().mSetControlValue(kEraBox, services.mGetEraLevel());
    ScreenControls().mSetControlValue(kPlayerEmpireName, FrontEndPlayer().mGetRace());
    mUpdateStartable();
    return true;
}

// Sets the defaults that later visits keep: point class 1 and hull limits 0 to 2 for the computer
// sides, race 0 for the player. The line-up has to exist before its texts can be bound to
// controls.
void tState_Skirmish::mFirstEnter()
{
    for (int32_t side = 1; side <= kComputerSides; ++side) {
        fPointClasses[Index(side)] = 1;
        fMinHull[Index(side)] = 0;
        fMaxHull[Index(side)] = 2;
        fTeamSizes[Index(side)] = 0;
        fComputerRaces[Index(side)] = 0;
    }
    fComputerRaces[0] = 2;
    fPlayerRace = 0;
    FrontEndPlayer().mSetRace(0);
    fLineUp = std::make_unique<tSkirmConnector>();
    for (const char* name : tSkirmConnector::kPlayerTexts)
        ScreenControls().mBindValue(fLineUp->mFind(tString(name)), name);
    for (const char* name : tSkirmConnector::kComputerTexts)
        ScreenControls().mBindValue(fLineUp->mFind(tString(name)), name);
    // At least one ship is asked for, even when the player's record counts none.
    fLineUp->mBuildDefaults(ShipSpecManager(), std::max(1, SkirmishServices().mGetShipCount()), mYear());
    fLineUp->SetClassName(0, 0, DefaultClassFor(ShipSpecManager(), 0, mYear()));
    fLineUp->SetHullClass(0, 0, kDefaultHull);
    fLineUp->SetRace(0, 0, 0);
    // The first ship is ready if a default class was found for race 0 in the current year. An
    // empty name leaves it unready.
    fLineUp->SetReady(0, 0, !fLineUp->GetClassName(0, 0).empty());
    fLineUp->RefreshPlayerNames();
}

// Undoes what mPrepareSupplyDock set up and reopens the custom scene. The flag is cleared first,
// so that a later Exit or Enter is not taken for another dock trip.
void tState_Skirmish::mComeBackFromDock()
{
    tSkirmishServices& services = SkirmishServices();
    fBackFromDock = 0;
    FrontEndPlayer().mSetRace(fPlayerRace);
    for (int32_t index = 0; index < 6; ++index)
        services.mSetShipExtra(index, 0);
    while (!fSubScenes.empty()) {
        if (fSubScenes.back() != fBottomMarker)
            ScreenUI().mUnloadScene(fSubScenes.back());
        fSubScenes.pop_back();
    }
    // The stack is rebuilt as marker and main scene, whatever lay on it before. Going back from
    // the custom scene opened below therefore leads to the main scene.
    mPushSubScene(fBottomMarker);
    mPushSubScene(kScene);
    // The ship states are taken from the player's record before mRestoreFleet brings back the
    // fleet that was saved ahead of the dock.
    for (int32_t slot = 0; slot < kSlots; ++slot)
        fLineUp->SetShipState(fDockSide, slot, services.mGetShipState(slot));
    services.mRestoreFleet();
    services.mRegisterShipNames();
    mOpenCustom(fAdvanced != 0);
}

// Compares scene names by their text, and a null scene gives the main list. fCurrentSubScene must
// therefore be set before mFillMissionList runs, or the rows go to the wrong box.
int32_t tState_Skirmish::mListBox() const
{
    if (fCurrentSubScene != nullptr && std::strcmp(fCurrentSubScene, kCustomScene) == 0)
        return kBasicListBox;
    if (fCurrentSubScene != nullptr && std::strcmp(fCurrentSubScene, kAdvancedScene) == 0)
        return kAdvancedListBox;
    return kMainListBox;
}

// Lists the skirmish missions open to the player's race, sorted and without repeated names, and
// selects the one shown before or else the first. Missions B, A, B give the rows A and B; with B
// shown before, row 1 is selected.
void tState_Skirmish::mFillMissionList(const std::string& shown)
{
    const int32_t list = mListBox();
    ScreenControls().mClearList(list);
    ScreenControls().mPostListSelections(list);
    std::vector<std::string> names;
    for (const tFrontEndMission& mission :
         FrontEndGame().mMissionsFor(FrontEndPlayer().mGetRace(), kSkirmishMissionType))
        if (std::find(names.begin(), names.end(), mission.fName) == names.end())
            names.push_back(mission.fName);
    std::sort(names.begin(), names.end());
    // Rows are added in sorted order, so that an index into names also serves as the row number
    // below.
    for (const std::string& name : names)
        ScreenControls().mAddListRow(list, name);
    fHaveList = !names.empty();
    if (names.empty()) {
        fSelectedRow = -1;
        // Callers pass fShownMission itself as shown, so this clear empties the argument too. It
        // must not be read after this point.
        fShownMission.clear();
        fMap.Clear();
        mUpdateStartable();
        return;
    }
    auto found = std::find(names.begin(), names.end(), shown);
    const int32_t row = found == names.end() ? 0 : static_cast<int32_t>(found - names.begin());
    ScreenControls().mSelectListRow(list, row);
    // Kept together with fShownMission so that kCmdListSelection can tell a second pick of the
    // same row from a new choice.
    fSelectedRow = row;
    mShowMission(names[static_cast<size_t>(row)]);
}

// Gives null while no mission is shown. mShowMission and mStart both test for null before they go
// on.
const tMissionDescription* tState_Skirmish::mCurrentMission()
{
    return fShownMission.empty() ? nullptr : SkirmishServices().mFindMission(fShownMission, kSkirmishMissionType);
}

// Makes a mission the current one and redraws its map, briefing and closed teams. The title is
// stored first because mCurrentMission looks the mission up by fShownMission.
void tState_Skirmish::mShowMission(const std::string& title)
{
    fShownMission = title;
    fSelectedMission = title;
    const tMissionDescription* mission = mCurrentMission();
    // The stage gives the area where the shown scene lies in the window already.
    tRect16 area{};
    SkirmishServices().mGetObjectRect(kMapArea, area);
    fMap.Clear();
    if (mission != nullptr && !mission->fMaps.empty()) {
        // SetMap gets the address of this member copy, which outlives the call, so the map view
        // does not depend on the mission description. The view is cleared before the copy is
        // overwritten.
        fMapCopy = mission->fMaps.front();
        // The sum is made in int and narrowed after halving, so two large 16-bit edges cannot
        // overflow. Edges 100 and 301 give 200, the half being dropped.
        const tPoint16 centre{static_cast<int16_t>((area.fLeft + area.fRight) / 2),
                              static_cast<int16_t>((area.fTop + area.fBottom) / 2)};
        fMap.SetMap(&fMapCopy, area, centre);
        fMap.Show(1);
    }
    // The briefing of the player's team for his race, else the mission's description.
    std::string briefing;
    const tTeamSpec* own = mission != nullptr && mission->GetTeamCount() > 0 ? mission->GetTeam(0) : nullptr;
    const int32_t race = FrontEndPlayer().mGetRace();
    // The race indexes the briefings, so a negative race or one past the array's end is kept out
    // and falls through to the description.
    if (own != nullptr && race >= 0 && race < static_cast<int32_t>(std::size(own->fBriefings)))
        briefing = own->fBriefings[static_cast<size_t>(race)];
    // There is no break: if several entries carry this title, the last one's description is used.
    if (briefing.empty())
        for (const tFrontEndMission& entry : FrontEndGame().mMissionsFor(race, kSkirmishMissionType))
            if (entry.fName == title)
                briefing = entry.fDescription;
    ScreenControls().mSetNamedText(kBriefingText, briefing);
    mApplyClosedTeams(mission);
    // Comes after the briefing is written, because it may put the no-ship notice in the same
    // control.
    mUpdateStartable();
}

// A team slot no team of the mission takes is closed.
void tState_Skirmish::mApplyClosedTeams(const tMissionDescription* mission)
{
    // Team t owns bit 3 + t, so a mission without team 2 sets 1 << 5, which is 32. With no mission
    // the mask stays 0 and no team is closed; mNextTeam reads the same bits.
    fClosedTeams = 0;
    if (mission == nullptr)
        return;
    // Starts at 0, since a computer side can also be put in team 0.
    for (int32_t team = 0; team <= kComputerSides; ++team) {
        bool described = false;
        for (int32_t n = 0; n < mission->GetTeamCount() && !described; ++n) {
            const tTeamSpec* spec = mission->GetTeam(n);
            described = spec != nullptr && spec->fTeamWord == team;
        }
        if (!described)
            fClosedTeams |= 1 << (3 + team);
    }
}

// Must run after changes to the mission list, the race or the ships, since it decides from them
// whether the start button works.
void tState_Skirmish::mUpdateStartable()
{
    // An unready ship in slot 0 still counts as a ship, because mStart makes it ready by itself.
    // Ships are missing when slot 0 has no class and no other slot is ready either.
    const bool noShip = fLineUp && fLineUp->GetClassName(0, 0).empty() && fLineUp->CountPlayerReady() == 0;
    if (!fHaveList) {
        ScreenControls().mSetControlDisabled(kCmdCustomize, true);
        ScreenControls().mSetNamedText(kBriefingText, kNoMissionsText);
    } else if (noShip) {
        ScreenControls().mSetNamedText(kBriefingText, kNoShipText);
    }
    ScreenControls().mSetControlDisabled(kCmdStartGame, !fHaveList || noShip);
    ScreenControls().mSetControlDisabled(kCmdCustomize, false);
    // The dock buttons work if the dock's state is registered, the same test that
    // mSwitchToSupplyDock makes.
    const bool dock = tGameStateMgr::FindStateByName(tState_Namespace_SupplyDock::kSupplyDockState) != nullptr;
    ScreenControls().mSetControlDisabled(kCmdSupplyDock, !dock);
    ScreenControls().mSetControlDisabled(kCmdSupplyDockAI, !dock);
}

// Shows the basic or advanced custom scene and fills its controls from the stored settings. It
// neither unloads the old scene nor touches the stack; callers do both first.
void tState_Skirmish::mOpenCustom(bool advanced)
{
    // Ship pages lie only above a custom scene: none is left once it shows.
    fShipPageHulls.clear();
    fAdvanced = advanced ? 1 : 0;
    // Set before the mission list is filled, because mListBox chooses the list by the current
    // scene.
    fCurrentSubScene = advanced ? kAdvancedScene : kCustomScene;
    fTemplate = advanced ? kAdvancedTeamTemplate : kTeamTemplate;
    ScreenUI().mShowSceneAt(fCurrentSubScene, true, kSkirmishControls, kSceneWidth, kSceneHeight);
    mFillMissionList(fShownMission);
    ScreenUI().mSetTemplateControlValue(fTemplate, kTeamChoiceControl, fTeamChoice);
    ScreenControls().mSetControlValue(kStartPositionBox, fStartPosition);
    fLineUp->RefreshPlayerNames();
    fLineUp->RefreshComputerNames(fTeamChoice);
    ScreenControls().mSetControlValue(kSkillBox, FrontEndPlayer().mGetUIType());
    ScreenControls().mSetControlValue(kEraBox, SkirmishServices().mGetEraLevel());
    mShowRaces();
    if (!advanced)
        mShowComputerSides();
    mUpdateStartable();
}

void tState_Skirmish::mShowRaces()
{
    // Computer sides show race + 1, while the player's control further down shows the race itself.
    // Race 2 appears as 3 for a computer side and as 2 for the player.
    for (int32_t side = 1; side <= kComputerSides; ++side)
        ScreenControls().mSetControlValue(kEmpireName1 + side - 1, fLineUp->GetRace(side, 0) + 1);
    ScreenControls().mSetControlValue(kPlayerEmpireName, FrontEndPlayer().mGetRace());
}

// The control numbers of the sides follow one another, so side 3 uses kBPVBox1 + 2 and likewise
// for the other boxes.
void tState_Skirmish::mShowComputerSide(int32_t side)
{
    const size_t i = Index(side);
    const int32_t n = side - 1;
    ScreenControls().mSetControlValue(kBPVBox1 + n, fPointClasses[i]);
    ScreenControls().mSetControlValue(kMinHullBox1 + n, fMinHull[i]);
    ScreenControls().mSetControlValue(kMaxHullBox1 + n, fMaxHull[i]);
    ScreenControls().mSetControlValue(kTeamSizeBox1 + n, fTeamSizes[i]);
    ScreenControls().mSetControlValue(kTeamBox1 + n, fComputerTeams[i]);
    ScreenControls().mSetControlValue(kEmpireName1 + n, fLineUp->GetRace(side, 0) + 1);
}

void tState_Skirmish::mShowComputerSides()
{
    for (int32_t side = 1; side <= kComputerSides; ++side)
        mShowComputerSide(side);
}

// Leaves the current scene for one above it and remembers it for mGoBack. A ship page also stores
// its hull type, so this must run before fHullType changes, as it does in mShowShipScene.
void tState_Skirmish::mUnloadAndPush()
{
    if (fCurrentSubScene != nullptr)
        ScreenUI().mUnloadScene(fCurrentSubScene);
    if (fCurrentSubScene != nullptr && std::strcmp(fCurrentSubScene, kShipScene) == 0)
        fShipPageHulls.push_back(fHullType);
    mPushSubScene(fCurrentSubScene);
}

void tState_Skirmish::mShowShipScene(int32_t hullClass, int32_t race)
{
    mUnloadAndPush();
    fCurrentSubScene = kShipScene;
    ScreenUI().mShowSceneAt(kShipScene, true, kSkirmishControls, kSceneWidth, kSceneHeight);
    // A negative hull class means the slot has none yet, and the page opens on the default hull.
    fHullType = hullClass < 0 ? kDefaultHull : hullClass;
    if (!fBrowser)
        fBrowser.emplace();
    mFillShipPage(race);
}

// Needs an existing fBrowser, which both callers make sure of. A hull type outside kHullTypeCycle
// fills the browser but leaves the hull type box as it was.
void tState_Skirmish::mFillShipPage(int32_t race)
{
    fBrowser->mSetup(race, fHullType, tString(kBrowserTemplate), nullptr);
    const auto at = std::find(kHullTypeCycle.begin(), kHullTypeCycle.end(), fHullType);
    if (at != kHullTypeCycle.end())
        ScreenControls().mSetControlValue(kHullTypeBox,
                                          kHullTypeShown[static_cast<size_t>(at - kHullTypeCycle.begin())]);
}

// fChoiceSlot 0 stands for the player, other values for a computer side, whose race is read from
// its first slot. That can be kNoRace, so mGoBack raises a negative result to 0 before using it.
int32_t tState_Skirmish::mEditedRace() const
{
    return fChoiceSlot == 0 ? FrontEndPlayer().mGetRace() : fLineUp->GetRace(fChoiceSlot, 0);
}

// Puts the browser's current class into the slot being edited and returns to the custom scene.
// Elsewhere than on the ship page it does nothing.
void tState_Skirmish::mAcceptShip()
{
    if (!fBrowser || fCurrentSubScene == nullptr || std::strcmp(fCurrentSubScene, kShipScene) != 0)
        return;
    const std::string className = fBrowser->mClassName(fBrowser->mGetIndex());
    mDeleteComputerFleets();
    fTeams.clear();
    ScreenUI().mUnloadScene(fCurrentSubScene);
    FrontEndPlayer().mSetRace(fPlayerRace);
    tShipSpecs spec;
    // An empty or unknown class leaves the slot as it was, but the page is closed all the same.
    if (!className.empty() && ShipSpecManager().FindSpec(className.c_str(), spec)) {
        const int32_t side = fChoiceSlot;
        const int32_t slot = side == 0 ? fPlayerShip : fComputerShip;
        fLineUp->SetClassName(side, slot, className);
        // Hull and race come from the found class, not from what the page was opened with, so the
        // three values in the slot agree.
        fLineUp->SetHullClass(side, slot, spec.fHullType);
        fLineUp->SetRace(side, slot, spec.fRaceType);
        fLineUp->SetReady(side, slot, true);
        // The new ship starts with its class's default systems; without this the slot would keep
        // the state of the ship it replaces.
        tShipSystemMask state;
        state.CaptureClassDefaults(className.c_str(), "");
        fLineUp->SetShipState(side, slot, state);
        fChanged |= kShipsChanged;
    }
    // Back to the custom scene the ship scene was opened from.
    while (!fSubScenes.empty() && fSubScenes.back() != fBottomMarker &&
           std::strcmp(fSubScenes.back(), kCustomScene) != 0 && std::strcmp(fSubScenes.back(), kAdvancedScene) != 0)
        fSubScenes.pop_back();
    // The custom scene comes off the stack too, since mOpenCustom makes it current again. From
    // marker, main, custom, the stack shrinks to marker, main, and going back then leads to the
    // main scene.
    if (!fSubScenes.empty() && fSubScenes.back() != fBottomMarker)
        fSubScenes.pop_back();
    mOpenCustom(fAdvanced != 0);
    if (fChoiceSlot == 0)
        fLineUp->RefreshPlayerNames();
    else
        fLineUp->RefreshComputerNames(fChoiceSlot);
    // The player's race follows the ship in his first slot. A negative race there becomes 0.
    FrontEndPlayer().mSetRace(std::max(0, fLineUp->GetRace(0, 0)));
}

// Returns one scene, or leaves the screen when just the marker is left.
void tState_Skirmish::mGoBack()
{
    // The scene left is unloaded, so that nothing of it stays over the one shown again.
    if (fCurrentSubScene != nullptr && fCurrentSubScene != fBottomMarker)
        ScreenUI().mUnloadScene(fCurrentSubScene);
    if (fSubScenes.empty() || fSubScenes.back() == fBottomMarker) {
        fSubScenes.clear();
        // With the marker as current scene, Exit does not unload the scene a second time.
        fCurrentSubScene = fBottomMarker;
        mDeleteComputerFleets();
        SkirmishServices().mSelectCursorSet("Orvel");
        ReturnToPreviousScreen();
        return;
    }
    const char* previous = fSubScenes.back();
    fSubScenes.pop_back();
    // Custom scenes go through mOpenCustom, which refills their controls from the settings;
    // showing the scene alone would not.
    if (std::strcmp(previous, kCustomScene) == 0 || std::strcmp(previous, kAdvancedScene) == 0) {
        mOpenCustom(std::strcmp(previous, kAdvancedScene) == 0);
        return;
    }
    fCurrentSubScene = previous;
    ScreenUI().mShowSceneAt(previous, true, kSkirmishControls, kSceneWidth, kSceneHeight);
    // Customize cleared the map on the way out. Filling the list again shows the mission and so
    // brings its map back.
    if (std::strcmp(previous, kScene) == 0)
        mFillMissionList(fShownMission);
    // The ship page shown again fills its browser again with the hull type it showed:
    // else it comes back empty.
    if (std::strcmp(previous, kShipScene) == 0 && fBrowser) {
        // mUnloadAndPush stored one hull type for each ship page it pushed, so the last one
        // belongs to the page shown now.
        if (!fShipPageHulls.empty()) {
            fHullType = fShipPageHulls.back();
            fShipPageHulls.pop_back();
        }
        mFillShipPage(std::max(0, mEditedRace()));
    }
}

// Moves to the next or previous hull type that has a class of the edited race available this year.
// If no other type qualifies, the current one stays.
void tState_Skirmish::mStepHullType(bool next)
{
    const int32_t race = mEditedRace();
    auto at = std::find(kHullTypeCycle.begin(), kHullTypeCycle.end(), fHullType);
    int32_t position = at == kHullTypeCycle.end() ? 0 : static_cast<int32_t>(at - kHullTypeCycle.begin());
    const int32_t count = static_cast<int32_t>(kHullTypeCycle.size());
    for (int32_t step = 0; step < count; ++step) {
        // Adding count - 1 steps back without going negative: with 4 types, position 0 becomes (0
        // + 3) % 4, which is 3. After count steps the search is back where it began.
        position = (position + (next ? 1 : count - 1)) % count;
        const int32_t hull = kHullTypeCycle[static_cast<size_t>(position)];
        bool available = false;
        for (int32_t n = 0; n < ShipSpecManager().GetSpecCount() && !available; ++n) {
            const tShipSpecs* spec = ShipSpecManager().GetSpecByIndex(n);
            available = spec != nullptr && spec->fRaceType == race && spec->fHullType == hull &&
                        spec->fFirstYearAvailable <= mYear();
        }
        if (available) {
            fHullType = hull;
            break;
        }
    }
    if (fBrowser)
        fBrowser->mSetup(race, fHullType, tString(kBrowserTemplate), nullptr);
    at = std::find(kHullTypeCycle.begin(), kHullTypeCycle.end(), fHullType);
    if (at != kHullTypeCycle.end())
        ScreenControls().mSetControlValue(kHullTypeBox,
                                          kHullTypeShown[static_cast<size_t>(at - kHullTypeCycle.begin())]);
}

// Takes the next race with a class available this year, wrapping after the last. If none has one,
// the search ends on the race it began with.
void tState_Skirmish::mNextPlayerRace()
{
    int32_t race = FrontEndPlayer().mGetRace();
    for (int32_t step = 0; step < kRaces; ++step) {
        race = (race + 1) % kRaces;
        if (HasAvailableClass(ShipSpecManager(), race, mYear()))
            break;
    }
    FrontEndPlayer().mSetRace(race);
    // Kept equal to the player's race, because accepting a ship, customizing and returning from
    // the dock set the race from this field.
    fPlayerRace = race;
    fLineUp->SetSideRace(ShipSpecManager(), 0, race, mYear());
    fLineUp->RefreshPlayerNames();
    // Missions are listed by race, so the list is rebuilt; the shown mission stays selected if the
    // new race has it too.
    mFillMissionList(fShownMission);
    mShowRaces();
    SkirmishServices().mSelectRaceCursorSet(race);
    mUpdateStartable();
}

void tState_Skirmish::mNextComputerRace(int32_t side)
{
    // The race control shows race + 1; 0 is "not in use".
    int32_t shown = fLineUp->GetRace(side, 0) + 1;
    // Tries kRaces + 1 values, the races and "not in use". The latter always ends the search, so a
    // side can be switched off even when no race has ships.
    for (int32_t step = 0; step <= kRaces; ++step) {
        shown = (shown + 1) % (kRaces + 1);
        if (shown == 0 || HasAvailableClass(ShipSpecManager(), shown - 1, mYear()))
            break;
    }
    if (shown == 0) {
        // Every slot loses its ship and its race. A later click on a ship of this side is then
        // ignored, since no race is set.
        for (int32_t slot = 0; slot < kSlots; ++slot) {
            fLineUp->ClearSlot(side, slot);
            fLineUp->SetRace(side, slot, kNoRace);
        }
    } else {
        fLineUp->SetSideRace(ShipSpecManager(), side, shown - 1, mYear());
    }
    // Stores the shown number, race + 1, and not the race.
    fComputerRaces[Index(side)] = shown;
    mShowComputerSide(side);
    if (side == fTeamChoice)
        fLineUp->RefreshComputerNames(side);
}

// Steps through teams 0 to kComputerSides and skips the closed ones: from team 1, with bit 5 set
// for team 2, the side goes to team 3. If all are closed, the last step returns to the team it
// had.
void tState_Skirmish::mNextTeam(int32_t side)
{
    int32_t team = fComputerTeams[Index(side)];
    for (int32_t step = 0; step <= kComputerSides; ++step) {
        team = team >= kComputerSides ? 0 : team + 1;
        if ((fClosedTeams & (1 << (3 + team))) == 0)
            break;
    }
    fComputerTeams[Index(side)] = team;
    fLineUp->SetTeam(side, team);
    mShowComputerSide(side);
    fLineUp->RefreshComputerNames(side);
}

// Lends the player's record to one side, so that the dock works on that side's ships and race.
// mComeBackFromDock reverses this, or mSwitchToSupplyDock when the switch is refused.
void tState_Skirmish::mPrepareSupplyDock(int32_t side)
{
    tSkirmishServices& services = SkirmishServices();
    for (int32_t index = 0; index < 6; ++index)
        services.mSetShipExtra(index, 0);
    // Must come before the ships are overwritten below, since mRestoreFleet depends on it.
    services.mSaveFleet();
    FrontEndPlayer().mSetRace(std::max(0, fLineUp->GetRace(side, 0)));
    int32_t index = 0;
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        const std::string name = fLineUp->GetClassName(side, slot);
        if (name.empty())
            continue;
        services.mSetShip(index, name, fLineUp->GetHullClass(side, slot));
        const tShipSystemMask state = fLineUp->GetShipState(side, slot);
        if (state.IsValid())
            services.mSetShipState(index, state);
        ++index;
    }
    fDockSide = side;
}

void tState_Skirmish::mSwitchToSupplyDock(int32_t side)
{
    // Never prepare the fleet for a switch that would be refused.
    if (tGameStateMgr::FindStateByName(tState_Namespace_SupplyDock::kSupplyDockState) == nullptr)
        return;
    // Taken before mPrepareSupplyDock changes the race to that of the docked side, so that the
    // player's own can be set again.
    fPlayerRace = FrontEndPlayer().mGetRace();
    mPrepareSupplyDock(side);
    SkirmishServices().mSetCredit(kPlayerCredit);
    // Set before the push, so that Exit already finds it and keeps the bindings. A refused push
    // clears it and puts race and fleet back.
    fBackFromDock = 1;
    if (!PushIfCurrent(tState_Namespace_SupplyDock::kSupplyDockState)) {
        fBackFromDock = 0;
        FrontEndPlayer().mSetRace(fPlayerRace);
        SkirmishServices().mRestoreFleet();
    }
}

// Checks the choices, builds the teams and launches. A missing mission or ship ends it silently,
// while a problem in the built teams is reported through mRefuseStart.
void tState_Skirmish::mStart()
{
    if (fShownMission.empty() || mCurrentMission() == nullptr || !fLineUp)
        return;
    if (fLineUp->CountPlayerReady() == 0 && fLineUp->GetClassName(0, 0).empty())
        return;
    // With a ship in slot 0 but none marked ready, slot 0 is made ready for this start. It has to
    // happen before BuildTeams, and it is undone if the start is refused.
    const bool noneReady = fLineUp->CountPlayerReady() == 0;
    if (noneReady)
        fLineUp->SetReady(0, 0, true);
    BuildTeams();
    if (const std::string problem = mStartProblem(); !problem.empty()) {
        if (noneReady)
            fLineUp->SetReady(0, 0, false);
        mRefuseStart(problem);
        return;
    }
    if (noneReady)
        fChanged |= kShipsChanged;
    tSkirmishServices& services = SkirmishServices();
    services.mSuspendScripts();
    // Goes from the last slot down, so that removing a ship cannot shift the number of a slot
    // still to be visited.
    for (int32_t slot = kSlots - 1; slot >= 0; --slot)
        if (!fLineUp->IsReady(0, slot))
            services.mRemoveShip(slot);
    services.mRegisterShipNames();
    services.mSaveFleet();
    // From here on Update calls mHandOver and takes no more events.
    fStartPhase = 1;
    mSendTeams();
    mFinishLaunch();
    // A changed mission or line-up is saved as the new copy and moves the start to phase 2;
    // otherwise it stays in phase 1.
    if (fChanged != 0) {
        fLineUp->SaveCopy();
        fStartPhase = 2;
    }
}

// While the exit question is open, events go to the confirmation and not to the screen's own
// commands. Either answer also clears the computer fleets.
void tState_Skirmish::Update()
{
    if (fStartPhase != 0) {
        mHandOver();
        return;
    }
    tGameEvent event;
    while (NextEvent(event)) {
        if (fConfirmingExit) {
            if (event.fType == kCmdConfirmQuit || event.fType == kCmdCancelQuit)
                mDeleteComputerFleets();
            mHandleConfirmation(event, kCmdConfirmQuit, kCmdCancelQuit);
            continue;
        }
        if (!mHandleEvent(event))
            return;
    }
}

// False when the screen is left and the loop must stop.
bool tState_Skirmish::mHandleEvent(const tGameEvent& event)
{
    const uint32_t code = event.fType;
    // The commands of the ship slots are numbered in a row, so the difference from the first gives
    // the slot: kCmdSelectShip1 + 2 means slot 2. The other command ranges below work the same
    // way.
    if (code >= kCmdSelectShip1 && code < kCmdSelectShip1 + kSlots) {
        ScreenUI().mHideScene(kIconsScene);
        ScreenUI().mShowSceneAt(kIconsScene, true, nullptr, kSceneWidth, kSceneHeight);
        ScreenUI().mHideScene(kIconsScene);
        fChoiceSlot = 0;
        fPlayerShip = static_cast<uint8_t>(code - kCmdSelectShip1);
        const int32_t hull = fLineUp->GetHullClass(0, fPlayerShip);
        mShowShipScene(hull < 0 ? kDefaultHull : hull, FrontEndPlayer().mGetRace());
        return true;
    }
    if (code >= kCmdAISelectShip1 && code < kCmdAISelectShip1 + kSlots) {
        fComputerShip = static_cast<uint8_t>(code - kCmdAISelectShip1);
        const int32_t choice = ScreenUI().mGetTemplateControlValue(fTemplate, kTeamChoiceControl);
        // A control value that names no computer side falls back to side 1.
        fChoiceSlot = choice >= 1 && choice <= kComputerSides ? choice : 1;
        const int32_t race = fLineUp->GetRace(fChoiceSlot, 0);
        if (race >= 0) {
            const int32_t hull = fLineUp->GetHullClass(fChoiceSlot, fComputerShip);
            mShowShipScene(hull < 0 ? kDefaultHull : hull, race);
        }
        return true;
    }
    if (code >= kCmdShip1Ready && code < kCmdShip1Ready + kSlots) {
        const int32_t slot = static_cast<int32_t>(code - kCmdShip1Ready);
        fLineUp->SetReady(
            0, slot,
            ScreenUI().mGetTemplateControlValue(fCurrentSubScene, Indexed("cShip", slot + 1, "Ready").c_str()) > 0);
        fChanged |= kShipsChanged;
        return true;
    }
    if (code >= kCmdAIShip1Ready && code < kCmdAIShip1Ready + kSlots) {
        const int32_t slot = static_cast<int32_t>(code - kCmdAIShip1Ready);
        const bool ready =
            ScreenUI().mGetTemplateControlValue(fCurrentSubScene, Indexed("cAIShip", slot + 1, "Ready").c_str()) > 0;
        // Clearing the mark of a computer ship empties its slot, whereas a player's ship keeps its
        // class. A slot without a class cannot be made ready.
        if (ready)
            fLineUp->SetReady(fTeamChoice, slot, !fLineUp->GetClassName(fTeamChoice, slot).empty());
        else
            fLineUp->ClearSlot(fTeamChoice, slot);
        fLineUp->RefreshComputerNames(fTeamChoice);
        return true;
    }
    if (code >= kCmdDreadnought && code <= kCmdFrigate) {
        const int32_t race = fChoiceSlot == 0 ? FrontEndPlayer().mGetRace() : fLineUp->GetRace(fChoiceSlot, 0);
        // The offset indexes the table unchecked, so the commands from kCmdDreadnought to
        // kCmdFrigate must match it in number and order. Offset 1 gives hull class 3.
        mShowShipScene(kHullButtonClasses[code - kCmdDreadnought], std::max(0, race));
        return true;
    }
    if (code >= kCmdAI1Team && code < kCmdAI1Team + kComputerSides) {
        mNextTeam(static_cast<int32_t>(code - kCmdAI1Team) + 1);
        return true;
    }
    if (code >= kCmdPlayer1Race && code < kCmdPlayer1Race + kComputerSides) {
        mNextComputerRace(static_cast<int32_t>(code - kCmdPlayer1Race) + 1);
        return true;
    }
    if (code >= kCmdAI1MinHull && code < kCmdAI1MinHull + kComputerSides) {
        const int32_t side = static_cast<int32_t>(code - kCmdAI1MinHull) + 1;
        const size_t i = Index(side);
        const int32_t value =
            ScreenUI().mGetTemplateControlValue(fCurrentSubScene, Indexed("cAITeam", side, "MinHull").c_str());
        fMinHull[i] = std::clamp(value, 0, kHullSettings - 1);
        // Keeps the minimum at or below the maximum by moving the other limit: with a maximum of
        // 4, a new minimum of 6 raises the maximum to 6.
        if (fMinHull[i] > fMaxHull[i])
            fMaxHull[i] = fMinHull[i];
        mShowComputerSide(side);
        return true;
    }
    if (code >= kCmdAI1MaxHull && code < kCmdAI1MaxHull + kComputerSides) {
        const int32_t side = static_cast<int32_t>(code - kCmdAI1MaxHull) + 1;
        const size_t i = Index(side);
        const int32_t value =
            ScreenUI().mGetTemplateControlValue(fCurrentSubScene, Indexed("cAITeam", side, "MaxHull").c_str());
        fMaxHull[i] = std::clamp(value, 0, kHullSettings - 1);
        // The same rule from the other end: with a minimum of 5, a new maximum of 3 lowers the
        // minimum to 3.
        if (fMaxHull[i] < fMinHull[i])
            fMinHull[i] = fMaxHull[i];
        mShowComputerSide(side);
        return true;
    }
    if (code >= kCmdAI1BPV && code < kCmdAI1BPV + kComputerSides) {
        const int32_t side = static_cast<int32_t>(code - kCmdAI1BPV) + 1;
        const int32_t value =
            ScreenUI().mGetTemplateControlValue(fCurrentSubScene, Indexed("cAITeam", side, "BPV").c_str());
        fPointClasses[Index(side)] = std::clamp(value, 0, kPointClasses - 1);
        return true;
    }
    if (code >= kCmdAI1TeamSize && code < kCmdAI1TeamSize + kComputerSides) {
        const int32_t side = static_cast<int32_t>(code - kCmdAI1TeamSize) + 1;
        const int32_t value =
            ScreenUI().mGetTemplateControlValue(fCurrentSubScene, Indexed("cAITeamSize", side).c_str());
        fTeamSizes[Index(side)] = std::clamp(value, 0, kMaxTeamSize);
        return true;
    }
    switch (code) {
    case kCmdListSelection: {
        const int32_t row = ScreenControls().mGetListSelection(mListBox());
        if (row < 0)
            break;
        const std::string title = ScreenControls().mGetListRowText(mListBox(), row);
        // Picking the shown mission again starts it. The start is queued, so it arrives as an
        // ordinary command in Update.
        if (row == fSelectedRow && title == fShownMission) {
            tGameEvent start;
            start.fType = kCmdStartGame;
            tGameStateMgr::QueueEvent(start);
            break;
        }
        // Another mission may close other teams, so each side goes back to the team of its own
        // number and to size 0. The line-up is then saved, so that cancelling returns to this
        // state.
        for (int32_t side = 1; side <= kComputerSides; ++side) {
            fTeamSizes[Index(side)] = 0;
            fComputerTeams[Index(side)] = side;
            fLineUp->SetTeam(side, side);
        }
        fLineUp->SaveCopy();
        fSelectedRow = row;
        fChanged |= kMissionChanged;
        mShowMission(title);
        break;
    }
    case kCmdExitGame:
        mShowExitConfirmation();
        break;
    case kCmdStartGame:
        mStart();
        // A successful start has set the phase, and false then stops Update from taking further
        // events.
        return fStartPhase == 0;
    case kCmdBack:
        mGoBack();
        // Going back may have left the screen, in which case the event loop must not go on.
        return tGameStateMgr::GetCurrentState() == this;
    case kCmdSkip:
        mAcceptShip();
        break;
    case kCmdTeamChoice: {
        const int32_t choice = ScreenUI().mGetTemplateControlValue(fTemplate, kTeamChoiceControl);
        if (choice >= 1 && choice <= kComputerSides) {
            fTeamChoice = choice;
            mShowComputerSide(choice);
            fLineUp->RefreshComputerNames(choice);
        }
        break;
    }
    case kCmdPrevHull:
    case kCmdNextHull:
        if (fBrowser && fBrowser->mGetCount() > 0) {
            // Skips classes not yet available this year. The count limits the search, so it ends
            // even when no class qualifies.
            for (int32_t n = 0; n < fBrowser->mGetCount(); ++n) {
                if (code == kCmdPrevHull)
                    fBrowser->mPrevious();
                else
                    fBrowser->mNext();
                tShipSpecs spec;
                const std::string name = fBrowser->mClassName(fBrowser->mGetIndex());
                if (ShipSpecManager().FindSpec(name.c_str(), spec) && spec.fFirstYearAvailable <= mYear())
                    break;
            }
        }
        break;
    case kCmdPrevHullType:
    case kCmdNextHullType:
        mStepHullType(code == kCmdNextHullType);
        break;
    case kCmdCustomize:
        // kCmdCancelCustom restores this fleet, so it is saved before the custom scene can change
        // it.
        SkirmishServices().mSaveFleet();
        fMap.Clear();
        mUnloadAndPush();
        FrontEndPlayer().mSetRace(fPlayerRace);
        mOpenCustom(fAdvanced != 0);
        break;
    case kCmdAdvanced:
        SkirmishServices().mSaveFleet();
        mUnloadAndPush();
        mOpenCustom(true);
        break;
    case kCmdCancelCustom:
        SkirmishServices().mRestoreFleet();
        fChanged |= kShipsChanged;
        // Restored before mGoBack, so that a custom scene shown again is filled from the old
        // line-up.
        fLineUp->RestoreCopy();
        mGoBack();
        return tGameStateMgr::GetCurrentState() == this;
    case kCmdGameYear: {
        // Counts 0, 1, 2 and back to 0. Enter sets level 2, so the first press gives 0.
        const int32_t level = (SkirmishServices().mGetEraLevel() + 1) % kEraLevels;
        SkirmishServices().mSetEraLevel(level);
        ScreenControls().mSetControlValue(kEraBox, level);
        break;
    }
    case kCmdSupplyDock:
        mSwitchToSupplyDock(0);
        return tGameStateMgr::GetCurrentState() == this;
    case kCmdSupplyDockAI:
        mSwitchToSupplyDock(std::clamp(fTeamChoice, 1, kComputerSides));
        return tGameStateMgr::GetCurrentState() == this;
    case kCmdStartPosition:
        fStartPosition = fStartPosition == 0 ? 1 : 0;
        ScreenControls().mSetControlValue(kStartPositionBox, fStartPosition);
        break;
    case kCmdCredits:
        PushIfCurrent("Credits");
        return false;
    case kCmdOptions:
        PushIfCurrent("HotKeys");
        break;
    case kCmdVesselLibrary:
        PushIfCurrent("VesselLibrary");
        break;
    case kCmdFilmRoom:
        FrontEndPlayer().mSetPlayMode(0);
        PushIfCurrent("FilmRoom");
        return false;
    case kCmdPlayerRace:
        mNextPlayerRace();
        break;
    case kCmdSkirmishSkill: {
        const int32_t type = (FrontEndPlayer().mGetUIType() + 1) % kInterfaceTypes;
        FrontEndPlayer().mSetUIType(type);
        ScreenControls().mSetControlValue(kSkillBox, type);
        break;
    }
    default:
        break;
    }
    return true;
}

// For a dock trip just the visible scene is unloaded; bindings, line-up and stack stay for
// mComeBackFromDock. Any other exit releases the commands, texts, map, scenes and browser.
bool tState_Skirmish::Exit()
{
    if (fBackFromDock != 0) {
        if (fCurrentSubScene != nullptr)
            ScreenUI().mUnloadScene(fCurrentSubScene);
        return true;
    }
    // The next visit then opens the basic custom scene first.
    fAdvanced = 0;
    mReleaseCommands();
    ScreenUI().mUnbindTextFromControl(kBriefingText);
    ScreenUI().mUnbindTextFromControl(kMapAreaText);
    ScreenUI().mUnbindTextFromControl(kContactingText);
    fMap.Clear();
    ScreenUI().mHideScene(kMapIconsScene);
    if (fCurrentSubScene != nullptr && fCurrentSubScene != fBottomMarker)
        ScreenUI().mUnloadScene(fCurrentSubScene);
    ScreenUI().mHideScene(kIconsScene);
    while (!fSubScenes.empty()) {
        if (fSubScenes.back() != fBottomMarker)
            ScreenUI().mUnloadScene(fSubScenes.back());
        fSubScenes.pop_back();
    }
    fCurrentSubScene = nullptr;
    if (fBrowser)
        fBrowser->mHideScenes();
    fBrowser.reset();
    return true;
}

// Turns Enter into a start and Escape into a cancel or a step back by rewriting the event's type;
// other keys pass unchanged. Escape drops the changes in the basic custom scene, while in the
// advanced one it steps back and keeps them.
void tState_Skirmish::FilterKeyDown(tGameEvent& event)
{
    if (event.fKey == kKeyEnter)
        event.fType = kCmdStartGame;
    else if (event.fKey == kKeyEscape)
        event.fType = fCurrentSubScene != nullptr && std::strcmp(fCurrentSubScene, kCustomScene) == 0 ? kCmdCancelCustom
                                                                                                      : kCmdBack;
}

// The map view advances when the overlay is drawn; the surface passed in is not used.
void tState_Skirmish::DrawOverlay(tGLSurface*)
{
    fMap.Tick();
}

}  // namespace tState_Namespace_Skirmish
