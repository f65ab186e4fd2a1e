/*
 * Shows the debriefing after a skirmish and leads on to a replay, another try at the mission or
 * the next menu. Enter binds the commands and texts, has the debriefing prepared if that has not
 * been done, and sends its texts to the scene through a small adapter. Update then acts on the
 * player's choice. fDebriefingBuilt carries over from one Enter to the next and is cleared only
 * when the player restarts the mission or moves on, so a fresh debriefing is prepared for the next
 * battle.
 */
#include "states/EndSkirmish.h"

#include "app/GameStateMgr.h"
#include "missions/Debriefing.h"
#include "states/AftermathServices.h"
#include "states/ScreenControls.h"
#include "states/ScreenUI.h"
#include "ui/VQXAppConnector.h"

#include <algorithm>
#include <string>

namespace tState_Namespace_EndSkirmish {

namespace {

const tCommandEntry kDebriefingCommands[] = {
    {tState_EndSkirmish::kNextOne, "NextOne"},       {tState_EndSkirmish::kViewReplay, "ViewReplay"},
    {tState_EndSkirmish::kPlayAgain, "PlayAgain"},   {tState_EndSkirmish::kSupplyDock, "SupplyDock"},
    {tState_EndSkirmish::kViewFMV, "ViewFMV"},       {tState_EndSkirmish::kScrollUp, "ScrollUp"},
    {tState_EndSkirmish::kScrollDown, "ScrollDown"}, {tState_EndSkirmish::kMenuDone, "MenuDone"},
};

// Controls use their command codes as ids, which lets Enter disable the replay button by
// kViewReplay.
const tControlTableEntry kDebriefingControls[] = {
    {static_cast<int32_t>(tState_EndSkirmish::kMenuDone), "cMenuDone"},
    {static_cast<int32_t>(tState_EndSkirmish::kViewReplay), "cViewReplay"},
    {static_cast<int32_t>(tState_EndSkirmish::kPlayAgain), "cPlayAgain"},
    {kControlTableEnd, nullptr},
};

const char kDebriefingMarker[] = "EndSkirmish";

// The battle's debriefing goes into the screen's bound texts; a name the screen does not
// bind is skipped.
class tBoundTexts final : public tDebriefingControls {
public:
    // Looks the name up in kTexts and passes on the table's own string. A name that is not there
    // returns false and leaves the screen unchanged.
    bool SetControlText(const std::string& name, const std::string& text) override
    {
        const auto& texts = tState_EndSkirmish::kTexts;
        const auto* found =
            std::find_if(std::begin(texts), std::end(texts), [&](const char* bound) { return name == bound; });
        if (found == std::end(texts))
            return false;
        ScreenControls().mSetNamedText(*found, text);
        return true;
    }
};

tState_EndSkirmish gEndSkirmish;

}  // namespace

tState_EndSkirmish::tState_EndSkirmish() : tFrontEndScreen(kDebriefingCommands, kDebriefingMarker) {}

tState_EndSkirmish& tState_EndSkirmish::Instance()
{
    return gEndSkirmish;
}

const char* tState_EndSkirmish::GetName() const
{
    return "EndSkirmish";
}

void tState_EndSkirmish::BindControls()
{
    mBindCommands();
    for (const char* text : kTexts)
        ScreenUI().mBindTextToControl(text);
}

// Mirrors BindControls; a text added to kTexts is covered by both.
void tState_EndSkirmish::UnbindControls()
{
    mReleaseCommands();
    for (const char* text : kTexts)
        ScreenUI().mUnbindTextFromControl(text);
}

bool tState_EndSkirmish::Enter()
{
    tFrontEndAftermath& aftermath = FrontEndAftermath();
    BindControls();
    // An Enter with the debriefing already built, as when coming back after a replay, shows it
    // again without preparing it anew.
    if (!fDebriefingBuilt)
        aftermath.mPrepareDebriefing();
    fDebriefingBuilt = true;
    fSceneName = kScene;
    ScreenUI().mShowSceneAt(fSceneName, true, kDebriefingControls, kSceneWidth, kSceneHeight);
    // The adapter lives only for this Enter, and the texts are sent after the scene is shown and
    // before the mission is ended.
    tBoundTexts texts;
    aftermath.mShowDebriefing(texts);
    aftermath.mEndMission();
    // The replay button works only when there is an automatic film to show.
    ScreenControls().mSetControlDisabled(static_cast<int32_t>(kViewReplay), !aftermath.mGetAutoFilm());
    return true;
}

void tState_EndSkirmish::Update()
{
    tFrontEndAftermath& aftermath = FrontEndAftermath();
    tGameEvent event;
    while (NextEvent(event)) {
        switch (event.fType) {
        case kViewReplay:
            // The film's path is the film folder, a slash and kAutoFilm. If playback does not
            // start, the player stays here and the loop goes on with the next event.
            if (aftermath.mStartFilmPlayback(aftermath.mFilmFolder() + "/" + kAutoFilm)) {
                PushStateByName("tactical");
                return;
            }
            break;
        case kPlayAgain:
            // Without a mission there is nothing to play again.
            if (!aftermath.mCanRestartMission())
                break;
            // Speed, fleet and mission are put back before the switch to "tactical", so that state
            // starts with everything in place.
            aftermath.mSetGameSpeedIndex(kReplaySpeedIndex);
            aftermath.mRestoreFleet();
            aftermath.mRestartMission();
            // The new battle needs its own debriefing, so the next Enter must prepare one.
            fDebriefingBuilt = false;
            tGameStateMgr::SwitchOrReturnTo(tGameStateMgr::FindStateByName("tactical"));
            return;
        // Asking to exit the game does the same here as going on: it leaves for the next menu.
        case kCmdExitGame:
        case kNextOne:
            if (mLeave())
                return;
            break;
        default:
            break;
        }
    }
}

// A tutorial goes back to its selector, any other play mode to "skirmish". The flag is cleared
// only after the switch succeeds; if it fails, the debriefing on show still counts as built and
// Update keeps running.
bool tState_EndSkirmish::mLeave()
{
    const char* next = FrontEndAftermath().mGetPlayMode() == kTutorialPlayMode ? "TutorialSelector" : "skirmish";
    if (!tGameStateMgr::SwitchOrReturnTo(tGameStateMgr::FindStateByName(next)))
        return false;
    fDebriefingBuilt = false;
    return true;
}

bool tState_EndSkirmish::Exit()
{
    UnbindControls();
    ScreenUI().mUnloadScene(kScene);
    // The fleet is saved on every way out of the screen, including one into a replay.
    FrontEndAftermath().mSaveFleet();
    return true;
}

}  // namespace tState_Namespace_EndSkirmish
