/*
 * Runs the intro screen until it hands over to the next state, and starts the sound manager from
 * the settings. The filters turn key and mouse events into commands, and Update acts on those
 * commands and on a countdown driven by the real-time clock. Enter and Exit form a pair: the scene
 * shown and the text names bound by one are released by the other.
 */
#include "states/Startup.h"

#include "Vantor/UI/App/Application.h"
#include "app/GameStateMgr.h"
#include "app/INIMgr.h"
#include "app/PauseClock.h"
#include "sound/mixer/SndMgrMiles.h"
#include "states/FrontEndServices.h"
#include "states/ScreenUI.h"

namespace tState_Namespace_Startup {

namespace {

constexpr const char* kIntroScene = "Intro640";
constexpr const char* kVersionString = "VersionString";
constexpr const char* kVersionShadow = "VersionStringShadow";
constexpr double kStartupTickMicros = 1000000.0;
const char* const kNextState = "SelectGame";

// The table carries no length, so the kControlTableEnd entry must stay last. The two ids are the
// ones Enter sends the version text to.
const tControlTableEntry kControls[] = {
    {static_cast<int32_t>(tState_Startup::kVersionStringId), kVersionString},
    {static_cast<int32_t>(tState_Startup::kVersionShadowId), kVersionShadow},
    {kControlTableEnd, nullptr},
};

// Counts the screen's Updates until the sound start-up begins; never reset by a visit.
int32_t gSoundStartCounter = 0;
tSndMgr_Base* gRealManager = nullptr;

tState_Startup gStartup;

}  // namespace

tState_Startup& tState_Startup::Instance()
{
    return gStartup;
}

// Only remembers the pointer; StartSound reads it, so a replacement has to be set before the sound
// starts. The caller keeps ownership.
void tState_Startup::SetRealSoundManager(tSndMgr_Base* manager)
{
    gRealManager = manager;
}

void tState_Startup::ResetSoundStartCounter()
{
    gSoundStartCounter = 0;
}

bool tState_Startup::Enter()
{
    // Counting starts at entry, so the first tick comes a full second later, however long ago the
    // screen object was made.
    fLastTick = GetRealTimer().Now();
    // From 5, the fifth tick brings the count to 0 and moves on; from 0, the first tick already
    // does.
    fCountdown = FrontEndGame().mIsAutoRun() ? 0 : 5;
    // A missing intro scene does not stop the screen.
    ScreenUI().mShowSceneAt(kIntroScene, true, kControls, kSceneWidth, kSceneHeight);
    ScreenUI().mBindTextToControl(kVersionString);
    ScreenUI().mBindTextToControl(kVersionShadow);
    const std::string version = FrontEndGame().mGetVersionString();
    ScreenUI().mSendControlText(static_cast<int32_t>(kVersionStringId), version);
    ScreenUI().mSendControlText(static_cast<int32_t>(kVersionShadowId), version);
    return true;
}

void tState_Startup::StartSound()
{
    tINIMgr* settings = GetINIMgr();
    tSndMgr_Base* real = gRealManager ? gRealManager : &tSndMgr_Miles::Instance();
    if (settings->mGetInt("Sound", "Disable", 0) == 0)
        SetSndMgr(real);
    // Fetched after the possible switch, so the channel limit and volumes reach the manager now in
    // use. With Disable set, the one already installed gets them.
    tSndMgr_Base* manager = SndMgr();
    manager->mSetMaxChannels(settings->mGetSigned("Sound", "MaxChannels", 8));
    manager->mInit(tApplication::GetMainWindow());
    const int32_t global = settings->mGetSigned("Sound", "GlobalVolume", 100);
    const int32_t music = settings->mGetSigned("Sound", "MusicVolume", 50);
    const int32_t voice = settings->mGetSigned("Sound", "VoiceVolume", 50);
    manager->mSetGlobalVolume(global);
    manager->mSetMusicVolume(music);
    manager->mSetVoiceVolume(voice);
}

void tState_Startup::Update()
{
    if (gSoundStartCounter == 1)
        StartSound();
    else
        ++gSoundStartCounter;

    tGameEvent event;
    while (tGameStateMgr::GetNextEvent(event)) {
        if (event.fType == kCmdExitGame)
            QuitGameFromScreen();
        if (event.fType == kCmdSkip) {
            // Empties the queue so that leftover keys or clicks do not reach the next state. The
            // return then keeps the countdown below from pushing that state a second time.
            while (tGameStateMgr::GetNextEvent(event)) {}
            PushIfCurrent(kNextState);
            return;
        }
    }

    const double now = GetRealTimer().Now();
    if (now - fLastTick > kStartupTickMicros) {
        // Restarts from the present time instead of adding one second, so a frame that took 3.5
        // seconds counts as one tick, not three.
        fLastTick = now;
        if (fCountdown > 0)
            --fCountdown;
        if (fCountdown == 0)
            PushIfCurrent(kNextState);
    }
}

bool tState_Startup::Exit()
{
    // The sound manager starts even when the screen is left before its second Update;
    // not when the program is closing, whose shutdown has stopped the manager already.
    if (!tGameStateMgr::IsShuttingDown())
        StartSound();
    FrontEndGame().mLoadMissionScriptShipList();
    ScreenUI().mHideScene(kIntroScene);
    ScreenUI().mUnbindTextFromControl(kVersionString);
    ScreenUI().mUnbindTextFromControl(kVersionShadow);
    FrontEndGame().mLoadMissionList();
    return true;
}

void tState_Startup::FilterKeyDown(tGameEvent& event)
{
    // Every key event is rewritten, so no key passes through with its own type; Update's loop
    // gives the new type its effect.
    event.fType = event.fKey == kKeyEscape ? kCmdExitGame : kCmdSkip;
}

void tState_Startup::FilterMouse(tGameEvent& event)
{
    // Other event types pass unchanged, so they do not cut the intro short.
    if (event.fType == 3 || event.fType == 5 || event.fType == 7)
        event.fType = kCmdSkip;
}

}  // namespace tState_Namespace_Startup
