/*
 * One id ties the board together: a button's control id is also the command its press sends, and
 * its offset from the first id of its group is the mission index. Enter binds commands and texts,
 * shows the scene and fills in each entry through mShowExercise. Update then turns queued commands
 * into a mission selection or a return, and Exit releases what Enter bound.
 */
#include "states/Academy.h"

#include "app/GameStateMgr.h"
#include "sound/SndMgr.h"
#include "states/FrontEndServices.h"
#include "states/ScreenControls.h"
#include "states/ScreenUI.h"
#include "ui/VQXAppConnector.h"

#include <algorithm>
#include <string>

namespace tState_Namespace_Academy {

namespace {

const char kAcademyMarker[] = "Academy";
// Kinds as mSelectMission takes them. Scores are looked up by kind minus kTutorialKind, so
// tutorials use 0 and exercises 1.
constexpr int32_t kTutorialKind = 2;
constexpr int32_t kExerciseKind = 3;

const tCommandEntry kAcademyCommands[] = {
    {kCmdBack, "GoBack"},           {0x10000, "Tutorial_1"},        {0x10001, "Tutorial_2"},
    {0x10002, "Tutorial_3"},        {0x10003, "Tutorial_4"},        {0x10004, "Tutorial_5"},
    {0x10005, "Tutorial_6"},        {0x10006, "Tech_Frigate"},      {0x10007, "Tech_Destroyer"},
    {0x10008, "Tech_LightCruiser"}, {0x10009, "Tech_HeavyCruiser"}, {0x1000A, "Tech_Battlecruiser"},
    {0x1000B, "Tech_Dreadnought"},
};

// The ids form three runs: twelve buttons, their twelve checks at kCheckOffset above them, and six
// medal controls from kFirstMedals. The arithmetic in mShowExercise depends on this order, and the
// loop in Enter stops at the closing kControlTableEnd entry.
const tControlTableEntry kAcademyControls[] = {
    {0x10000, "cTutorial_1"},
    {0x10001, "cTutorial_2"},
    {0x10002, "cTutorial_3"},
    {0x10003, "cTutorial_4"},
    {0x10004, "cTutorial_5"},
    {0x10005, "cTutorial_6"},
    {0x10006, "cTech_Frigate"},
    {0x10007, "cTech_Destroyer"},
    {0x10008, "cTech_LightCruiser"},
    {0x10009, "cTech_HeavyCruiser"},
    {0x1000A, "cTech_Battlecruiser"},
    {0x1000B, "cTech_Dreadnought"},
    {0x1000C, "cTutorial_1_Check"},
    {0x1000D, "cTutorial_2_Check"},
    {0x1000E, "cTutorial_3_Check"},
    {0x1000F, "cTutorial_4_Check"},
    {0x10010, "cTutorial_5_Check"},
    {0x10011, "cTutorial_6_Check"},
    {0x10012, "cTech_Frigate_Check"},
    {0x10013, "cTech_Destroyer_Check"},
    {0x10014, "cTech_LightCruiser_Check"},
    {0x10015, "cTech_HeavyCruiser_Check"},
    {0x10016, "cTech_Battlecruiser_Check"},
    {0x10017, "cTech_Dreadnought_Check"},
    {0x10018, "cTech_Frigate_Medals"},
    {0x10019, "cTech_Destroyer_Medals"},
    {0x1001A, "cTech_LightCruiser_Medals"},
    {0x1001B, "cTech_HeavyCruiser_Medals"},
    {0x1001C, "cTech_Battlecruiser_Medals"},
    {0x1001D, "cTech_Dreadnought_Medals"},
    {kControlTableEnd, nullptr},
};

// Indexed by exercise, so the order must follow the exercise ids from kFirstExercise.
constexpr const char* kScoreTexts[tState_Academy::kExercises] = {"FrigateScore",       "DestroyerScore",
                                                                 "LightCruiserScore",  "HeavyCruiserScore",
                                                                 "BattlecruiserScore", "DreadnoughtScore"};

// Tutorials end where exercises begin, so kFirstExercise serves as the exclusive upper bound.
bool IsTutorial(int32_t id)
{
    return id >= tState_Academy::kFirstTutorial && id < tState_Academy::kFirstExercise;
}

bool IsExercise(int32_t id)
{
    return id >= tState_Academy::kFirstExercise && id < tState_Academy::kFirstExercise + tState_Academy::kExercises;
}

tState_Academy gAcademy;

}  // namespace

tState_Academy::tState_Academy() : tFrontEndScreen(kAcademyCommands, kAcademyMarker) {}

tState_Academy& tState_Academy::Instance()
{
    return gAcademy;
}

bool tState_Academy::Enter()
{
    fConfirmingExit = false;
    mBindCommands();
    for (const char* text : kScoreTexts)
        ScreenUI().mBindTextToControl(text);
    fCurrentSubScene = GetName();
    ScreenUI().mShowSceneAt(kScene, true, kAcademyControls, kSceneWidth, kSceneHeight);
    // The table also holds check and medal controls; the filter lets through just the twelve
    // buttons.
    for (const tControlTableEntry* entry = kAcademyControls; entry->fId != kControlTableEnd; ++entry)
        if (IsTutorial(entry->fId) || IsExercise(entry->fId))
            mShowExercise(entry->fId);
    return true;
}

// For id 0x10008 the index is 2, the check is 0x10014 and the medals control is 0x1001A; a score
// of 120 then shows 5 medals and the text "99".
void tState_Academy::mShowExercise(int32_t id)
{
    const bool tutorial = IsTutorial(id);
    const int32_t kind = tutorial ? kTutorialKind : kExerciseKind;
    const int32_t index = id - (tutorial ? kFirstTutorial : kFirstExercise);
    // Selecting doubles as the test for whether the mission exists, so opening the board makes
    // twelve selections and Update has to select again for the entry chosen.
    if (!FrontEndGame().mSelectMission(kind, FrontEndPlayer().mGetRace(), index)) {
        ScreenControls().mSetControlDisabled(id, true);
        return;
    }
    // A negative score is treated as none: -4 leaves the check unset and shows "0".
    const int32_t score = std::max(0, FrontEndPlayer().mGetAcademyScore(kind - kTutorialKind, index));
    if (score != 0)
        ScreenControls().mSetControlValue(id + kCheckOffset, 1);
    if (!tutorial) {
        ScreenControls().mSetControlValue(kFirstMedals + index, std::min(score, kMaxMedals));
        ScreenControls().mSetNamedText(kScoreTexts[index], std::to_string(std::min(score, kMaxShownScore)));
    }
}

void tState_Academy::Update()
{
    tGameEvent event;
    while (NextEvent(event)) {
        const int32_t code = static_cast<int32_t>(event.fType);
        if (event.fType == kCmdBack) {
            // Returns at once, so events queued behind the Back command are not handled by this
            // screen in this call.
            ReturnToPreviousScreen();
            return;
        }
        if (!IsTutorial(code) && !IsExercise(code))
            continue;
        const bool tutorial = IsTutorial(code);
        const int32_t index = code - (tutorial ? kFirstTutorial : kFirstExercise);
        // Tutorial index 2 cues clip 103; exercises cue nothing.
        if (tutorial)
            SndMgr()->mCueA(kFirstVoiceClip + index);
        FrontEndGame().mSelectMission(tutorial ? kTutorialKind : kExerciseKind, FrontEndPlayer().mGetRace(), index);
        // If the switch is refused, the loop goes on with the remaining events and the selection
        // stands.
        if (PushIfCurrent(kMissionState))
            return;
    }
}

bool tState_Academy::Exit()
{
    mReleaseCommands();
    for (const char* text : kScoreTexts)
        ScreenUI().mUnbindTextFromControl(text);
    ScreenUI().mUnloadScene(kScene);
    return true;
}

// Rewrites the key event in place as the Back command, so Update needs no key handling; other keys
// pass unchanged.
void tState_Academy::FilterKeyDown(tGameEvent& event)
{
    if (event.fKey == kKeyEnter || event.fKey == kKeyEscape)
        event.fType = kCmdBack;
}

}  // namespace tState_Namespace_Academy
