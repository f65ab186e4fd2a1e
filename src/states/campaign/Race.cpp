/*
 * Runs a race picker that keeps a number counted from 1, while the player object takes an index
 * one lower. Enter binds commands and values, shows the scene and puts the number at 1; Update
 * turns queued events into a new number or a change of screen; Exit releases the bindings, stores
 * the choice and applies that race's font and cursor. SetRaceNumber is the single place that
 * changes the number, so the bound value and the scene's portrait and logo stay in step.
 */
#include "states/campaign/Race.h"

#include "app/GameStateMgr.h"
#include "states/FrontEndServices.h"
#include "states/ScreenControls.h"
#include "states/ScreenUI.h"
#include "states/campaign/CampaignJoinServices.h"
#include "states/campaign/RaceTables.h"

namespace tState_Namespace_Race {

namespace {

using tRaceScreen = tState_Race;

const tCommandEntry kRaceCommands[] = {
    {tRaceScreen::kScrollRight, "RaceScrollRight"},
    {tRaceScreen::kScrollLeft, "RaceScrollLeft"},
    {tRaceScreen::kExitGame, "ExitGame"},
    {tRaceScreen::kContinue, "Continue"},
    {tRaceScreen::kGoBack, "GoBack"},
    {tRaceScreen::kConfirmQuit, "ConfirmQuit"},
    {tRaceScreen::kCancelQuit, "CancelQuit"},
};

constexpr const char* kRaceVersionValue = "VersionString";
constexpr const char* kPortraitValue = "RacePortrait";
constexpr const char* kLogoValue = "RaceLogo";

// Defined after kRaceCommands, so the table is initialised before the constructor receives it.
tState_Race gRace;

}  // namespace

tState_Race::tState_Race() : tFrontEndScreen(kRaceCommands, kScene) {}

tState_Race& tState_Race::Instance()
{
    return gRace;
}

const char* tState_Race::GetName() const
{
    return kScene;
}

void tState_Race::FilterKeyDown(tGameEvent& event)
{
    mEscapeAsksToExit(event);
}

void tState_Race::SetRaceNumber(int32_t number)
{
    fRaceNumber.Set(number);
    // The scene's radio groups show a choice only when told it.
    ScreenUI().mSetTemplateControlValue(kScene, kPortraitValue, number);
    ScreenUI().mSetTemplateControlValue(kScene, kLogoValue, number);
}

bool tState_Race::Enter()
{
    fConfirmingExit = false;
    mBindCommands();
    ScreenControls().mBindValue(&fVersion, kRaceVersionValue);
    ScreenControls().mBindValue(&fRaceNumber, kPortraitValue);
    ScreenControls().mBindValue(&fRaceNumber, kLogoValue);
    nCampaignScreens::tCampaignJoinServices& services = nCampaignScreens::CampaignJoinServices();
    services.mSeedLocalRandom(services.mPauseSeconds());
    services.mSelectCursor("arrow");
    ScreenUI().mShowSceneAt(kScene, false, nullptr, kSceneWidth, kSceneHeight);
    fVersion.Set(tString(FrontEndGame().mGetVersionString().c_str()));
    // This changes the display but not the player's race: index 0 reaches the player in Exit even
    // when no arrow was pressed.
    SetRaceNumber(1);
    return true;
}

void tState_Race::Update()
{
    tGameEvent event;
    while (NextEvent(event)) {
        // The quit confirmation sees each event first, and what it handles never reaches the
        // switch.
        if (mHandleConfirmation(event, kConfirmQuit, kCancelQuit))
            continue;
        switch (event.fType) {
        case kScrollRight:
        case kScrollLeft: {
            // The number wraps at both ends: left from 1 gives 0, which becomes
            // kPlayableRaceCount, and right from kPlayableRaceCount gives 1.
            int32_t number = fRaceNumber.Get() + (event.fType == kScrollRight ? 1 : -1);
            if (number > kPlayableRaceCount)
                number = 1;
            if (number < 1)
                number = kPlayableRaceCount;
            SetRaceNumber(number);
            FrontEndPlayer().mSetRace(number - 1);
            break;
        }
        case kExitGame:
        case kCmdExitGame:
            mShowExitConfirmation();
            break;
        case kContinue:
            PushIfCurrent("SingleCampaignSelector");
            return;
        case kGoBack:
            ReturnToPreviousScreen();
            return;
        default:
            break;
        }
    }
}

bool tState_Race::Exit()
{
    mReleaseCommands();
    for (const char* name : {kRaceVersionValue, kPortraitValue, kLogoValue})
        ScreenControls().mUnbindValue(name);
    // A number of 0 would store index -1, so it is skipped. The race is stored before the look is
    // selected, because the look is taken from the player's race.
    if (fRaceNumber.Get() != 0)
        FrontEndPlayer().mSetRace(fRaceNumber.Get() - 1);
    nCampaignScreens::SelectRaceLook(FrontEndPlayer().mGetRace());
    ScreenUI().mUnloadScene(kScene);
    return true;
}

}  // namespace tState_Namespace_Race
