/*
 * Lets the player pick a tutorial from three list columns that act as one table. Enter loads the
 * missions, binds controls and texts, shows both scenes and fills the lists; Update turns queued
 * events into a selection, a game start or a switch to another state; Exit releases what Enter
 * bound. fTutorials is filled in the same pass as the rows, so one row number is valid for the
 * columns and the vector alike. A selection runs through mSelectRow, which moves all columns and
 * the logo, and then mShowDetails, which reads the row back from the name list.
 */
#include "states/TutorialSelector.h"

#include "app/GameStateMgr.h"
#include "app/PauseClock.h"
#include "lockstep/RandomSequence.h"
#include "states/ScreenControls.h"
#include "states/ScreenUI.h"
#include "ui/VQXAppConnector.h"

#include <algorithm>
#include <map>

namespace tState_Namespace_TutorialSelector {

// The position carries meaning: index n is race bit n and logo n + 1. "QEH" at index 6 is mask
// 0x40 and logo 7, so reordering the names changes both.
const std::array<std::string, 11> kRaceNames = {"Vehlani", "Draketh", "Sevrani", "Pardaxi", "Vessori", "Ruvash",
                                                "QEH",     "Tovashi", "PXR",     "QYR",     "Ostrakai"};

namespace {

const char* const kTutorialSelectorName = tState_TutorialSelector::kScene;
const char kTutorialMarker[] = "TutorialSelector";

constexpr const char* kVersionText = "VersionString";
constexpr const char* kTitleText = "TutorialDetailsTitle";
constexpr const char* kDetailsText = "TutorialDetails";
constexpr const char* kRaceLogo = "RaceLogo";
// Put in front of the text of a selected row only; with no selection the texts stay completely
// empty.
constexpr const char* kTitleFont = "~F:Sans12~";
constexpr const char* kDetailsFont = "~F:Sans10~";
// Two separate numbers: 2 selects the missions and is passed to the start call, 3 is the game type
// set before it.
constexpr int32_t kTutorialType = 2;
constexpr int32_t kTutorialGameType = 3;

enum : uint32_t {
    kGoBack = 0x10000,
    kCreate = 0x10001,
    kJoin = 0x10002,
    kCredits = 0x1000A,
    kOptions = 0x1000B,
    kVesselLibrary = 0x1000C,
    kFilmRoom = 0x1000D,
    kConfirmQuit = 0x1000E,
    kCancelQuit = 0x1000F,
    kStartTutorial = 0x10010,
};

// Binds the control names to the codes that Update switches on. "ExitGame" uses the shared exit
// code, the same one that Escape is turned into.
const tCommandEntry kTutorialCommands[] = {
    {kGoBack, "GoBack"},
    {kCreate, "Create"},
    {kJoin, "Join"},
    {kCredits, "Credits"},
    {kFilmRoom, "FilmRoom"},
    {kOptions, "Options"},
    {kVesselLibrary, "VesselLibrary"},
    {kCmdExitGame, "ExitGame"},
    {kConfirmQuit, "ConfirmQuit"},
    {kCancelQuit, "CancelQuit"},
    {kStartTutorial, "StartTutorial"},
};

// Passed without a length, so the end pair is what stops the reader.
const tControlTableEntry kTutorialScreenControls[] = {
    {0x10003, "gameListBox"},
    {0x10004, "TutorialDetails"},
    {kControlTableEnd, nullptr},
};

const tControlTableEntry kListControls[] = {
    {tState_TutorialSelector::kNameList, "TutorialListBox_Name"},
    {tState_TutorialSelector::kEmpireList, "TutorialListBox_Empire"},
    {tState_TutorialSelector::kScoreList, "TutorialListBox_Score"},
    {kControlTableEnd, nullptr},
};

// Clearing, selecting and posting loop over this array, which keeps the three columns on the same
// row.
constexpr int32_t kTutorialLists[] = {tState_TutorialSelector::kNameList, tState_TutorialSelector::kEmpireList,
                                      tState_TutorialSelector::kScoreList};

// The only instance. Its members survive from one visit to the next, so Enter has to reset what
// must start afresh.
tState_TutorialSelector gTutorialSelector;

}  // namespace

std::string EmpireOf(uint32_t raceMask)
{
    // The shift binds tighter than the &, so this tests bit number race. For 0x6, bit 0 is clear
    // and bit 1 returns "Draketh" before bit 2 is looked at; bits 11 and up are ignored.
    for (size_t race = 0; race < kRaceNames.size(); ++race)
        if ((raceMask >> race & 1u) != 0)
            return kRaceNames[race];
    return {};
}

int32_t RaceLogoOf(const std::string& empire)
{
    const auto found = std::find(kRaceNames.begin(), kRaceNames.end(), empire);
    // 0 is kept for "no logo", hence the plus 1: "Ostrakai" at index 10 gives 11.
    return found == kRaceNames.end() || empire.empty() ? 0 : static_cast<int32_t>(found - kRaceNames.begin()) + 1;
}

std::string DescriptionOf(const std::string& text)
{
    const size_t mark = text.find('<');
    // Later marks belong to the text: "a<b<c" gives "b<c". When the mark is the last character,
    // substr starts at the end of the string, which is allowed and gives an empty one.
    return mark == std::string::npos ? std::string() : text.substr(mark + 1);
}

tState_TutorialSelector::tState_TutorialSelector() : tFrontEndScreen(kTutorialCommands, kTutorialMarker)
{
    // Covers the full result range of RaceLogoOf, 0 to 11.
    fRaceLogo.mSetRange(0, static_cast<int32_t>(kRaceNames.size()));
}

tState_TutorialSelector& tState_TutorialSelector::Instance()
{
    return gTutorialSelector;
}

const char* tState_TutorialSelector::GetName() const
{
    return kTutorialSelectorName;
}

bool tState_TutorialSelector::Enter()
{
    fTimerPeriod = kTimerPeriod;
    fConfirmingExit = false;
    // Must come before mFillLists, which asks for the missions of the player's current race. The
    // race held until now is overwritten.
    FrontEndPlayer().mSetRace(0);
    FrontEndGame().mLoadMissionList();
    mBindCommands();
    ScreenUI().mBindTextToControl(kVersionText);
    ScreenUI().mBindTextToControl(kTitleText);
    ScreenUI().mBindTextToControl(kDetailsText);
    // Hands out the address of a member, which Exit takes back by name.
    ScreenControls().mBindValue(&fRaceLogo, kRaceLogo);
    // Every shared sequence is seeded again by the battle's first frame.
    gRandomSequence.mSetSeed(static_cast<uint32_t>(static_cast<int64_t>(GetRealTimer().Now())));
    fCurrentSubScene = GetName();
    ScreenUI().mShowSceneAt(kScene, true, kTutorialScreenControls, kSceneWidth, kSceneHeight);
    ScreenUI().mShowSceneAt(kListScene, true, kListControls, kSceneWidth, kSceneHeight);
    ScreenControls().mSetNamedText(kVersionText, FrontEndGame().mGetVersionString());
    fFlag = 0;
    fText.clear();
    for (int32_t list : kTutorialLists)
        ScreenControls().mPostListSelections(list);
    mFillLists();
    return true;
}

void tState_TutorialSelector::mFillLists()
{
    for (int32_t list : kTutorialLists)
        ScreenControls().mClearList(list);
    fTutorials.clear();
    // Equal sort keys keep the catalogue's first.
    std::map<int32_t, tFrontEndMission> sorted;
    for (tFrontEndMission& mission : FrontEndGame().mMissionsFor(FrontEndPlayer().mGetRace(), kTutorialType))
        sorted.emplace(mission.fSortKey, std::move(mission));
    // The map yields ascending sort keys, so keys 5, 1, 3 become rows 1, 3, 5. The mission is
    // moved into fTutorials last, because its fields are still needed for the rows.
    for (auto& [key, mission] : sorted) {
        ScreenControls().mAddListRow(kNameList, mission.fName);
        ScreenControls().mAddListRow(kEmpireList, EmpireOf(mission.fRaceMask));
        ScreenControls().mAddListRow(kScoreList, std::to_string(mission.fScore));
        fTutorials.push_back(std::move(mission));
    }
    // Without rows there is nothing to select, so only the texts are blanked.
    if (!fTutorials.empty())
        mSelectRow(0);
    else
        mShowDetails();
}

void tState_TutorialSelector::mSelectRow(int32_t row)
{
    // Comes first because mShowDetails takes its row from the name list.
    for (int32_t list : kTutorialLists)
        ScreenControls().mSelectListRow(list, row);
    // The logo is derived from the text of the empire column; an empty text gives 0.
    fRaceLogo.mSetValue(RaceLogoOf(ScreenControls().mGetListRowText(kEmpireList, row)));
    // The scene's logo radio shows a choice only when told it.
    ScreenUI().mSetTemplateControlValue(kScene, kRaceLogo, fRaceLogo.mGetValue());
    mShowDetails();
}

void tState_TutorialSelector::mShowDetails()
{
    const int32_t row = ScreenControls().mGetListSelection(kNameList);
    std::string title;
    std::string details;
    // The list answers with a row of its own, so it is checked against the vector. Outside the
    // range both texts are sent empty, which clears those of an earlier selection.
    if (row >= 0 && row < static_cast<int32_t>(fTutorials.size())) {
        title = kTitleFont + fTutorials[static_cast<size_t>(row)].fName;
        details = kDetailsFont + DescriptionOf(fTutorials[static_cast<size_t>(row)].fDescription);
    }
    ScreenControls().mSetNamedText(kTitleText, title);
    ScreenControls().mSetNamedText(kDetailsText, details);
}

void tState_TutorialSelector::mStartSelected()
{
    const int32_t row = ScreenControls().mGetListSelection(kNameList);
    // Leaves before anything is changed, so without a selection neither the game type nor the
    // player's settings are touched.
    if (row < 0 || row >= static_cast<int32_t>(fTutorials.size()))
        return;
    const std::string name = ScreenControls().mGetListRowText(kNameList, row);
    FrontEndGame().mSetGameType(kTutorialGameType);
    FrontEndPlayer().mSetApplySavedShipStates(true);
    FrontEndGame().mStartGame(name, true, kTutorialType);
}

void tState_TutorialSelector::Update()
{
    tGameEvent event;
    while (NextEvent(event)) {
        // Asked first, so that while the exit confirmation is open the other commands are
        // swallowed here and do not reach the switch.
        if (mHandleConfirmation(event, kConfirmQuit, kCancelQuit))
            continue;
        switch (event.fType) {
        case kGoBack:
            ReturnToPreviousScreen();
            return;
        case kCreate:
        case kStartTutorial:
            mStartSelected();
            break;
        case kJoin:
            // A successful push ends the loop at once, as this screen is no longer current; a
            // refused one goes on with the next event.
            if (PushIfCurrent("PanelMgr"))
                return;
            break;
        case kCredits:
            if (PushIfCurrent("Credits"))
                return;
            break;
        case kOptions:
            PushIfCurrent("HotKeys");
            break;
        case kVesselLibrary:
            PushIfCurrent("VesselLibrary");
            break;
        case kFilmRoom:
            FrontEndPlayer().mSetPlayMode(0);
            if (PushIfCurrent("FilmRoom"))
                return;
            break;
        case kCmdExitGame:
            mShowExitConfirmation();
            break;
        case kListSelectionChanged:
            // Only the row is taken from the event. Which column was clicked does not matter,
            // since all three follow.
            mSelectRow(static_cast<int32_t>(event.fData[1]));
            break;
        default:
            break;
        }
    }
}

bool tState_TutorialSelector::Exit()
{
    mReleaseCommands();
    ScreenUI().mUnbindTextFromControl(kVersionText);
    ScreenUI().mUnbindTextFromControl(kTitleText);
    ScreenUI().mUnbindTextFromControl(kDetailsText);
    // Ends the binding to the member but leaves its value as it is.
    ScreenControls().mUnbindValue(kRaceLogo);
    ScreenUI().mHideScene(kListScene);
    mUnloadScenes(kScene);
    return true;
}

void tState_TutorialSelector::FilterKeyDown(tGameEvent& event)
{
    // Rewrites the event and opens nothing itself, so Escape and the "ExitGame" button take the
    // same path through Update.
    if (event.fKey == kKeyEscape)
        event.fType = kCmdExitGame;
}

}  // namespace tState_Namespace_TutorialSelector
