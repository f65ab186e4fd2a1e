/*
 * Handles the dialogs of joining an online campaign: a progress scene with an optional countdown,
 * an error scene and the cancel button, plus the two steps that shut the network stack down.
 * Showing progress records the start time and length, and repeated calls of the countdown update
 * refresh the text and hide the scene when time runs out. Nothing here blocks; the caller polls
 * the countdown, the cancel button and the end of the shutdown.
 */
#include "states/campaign/JoinDialogs.h"

#include "app/GameStateMgr.h"
#include "states/FrontEndScreen.h"
#include "states/FrontEndServices.h"
#include "states/ScreenControls.h"
#include "states/ScreenUI.h"
#include "states/campaign/CampaignJoinServices.h"
#include "states/campaign/RemoteText.h"

#include <algorithm>
#include <cmath>

namespace nCampaignScreens {

namespace {

const tControlTableEntry kProgressControls[] = {
    {tJoinDialogs::kAcceptButton, "AcceptYesNo"},
    {tJoinDialogs::kCancelButton, "ExitYesNo"},
    {kControlTableEnd, nullptr},
};

}  // namespace

void tJoinDialogs::mAddStatus(const std::string& line)
{
    fStatusLog += "\n" + line;
}

// A length of 0 means no countdown. The accept button is disabled in either case, and the cancel
// button follows the flag.
void tJoinDialogs::mShowProgress(const std::string& text, double length, bool cancelAllowed)
{
    fStatusText = text;
    fCountdownStart = CampaignJoinServices().mWallSeconds();
    fCountdownLength = length;
    fCountdownShown = 0;
    ScreenUI().mHideScene(kProgressScene);
    ScreenUI().mShowSceneAt(kProgressScene, false, kProgressControls, kSceneWidth, kSceneHeight);
    ScreenControls().mSetControlDisabled(kAcceptButton, true);
    ScreenControls().mSetControlDisabled(kCancelButton, !cancelAllowed);
    mUpdateCountdown();
}

// Gives the seconds left. Both a dialog without a countdown and one that has just run out give 0,
// but only the second is hidden.
double tJoinDialogs::mUpdateCountdown()
{
    if (fCountdownLength == 0.0) {
        ScreenControls().mSetNamedText(kProgressText, fStatusText);
        return 0.0;
    }
    const double elapsed = CampaignJoinServices().mWallSeconds() - fCountdownStart;
    const double remaining = std::max(0.0, fCountdownLength - elapsed);
    if (remaining <= 0.0) {
        mHideProgress();
        return 0.0;
    }
    const auto whole = static_cast<int32_t>(remaining);
    // The text is rebuilt only when the whole second changes. With a length of 90 and 24.5 s gone,
    // 65.5 is cut to 65 and shown as "1:05".
    if (whole != fCountdownShown) {
        fCountdownShown = whole;
        const int32_t seconds = whole % 60;
        // The campaign's name comes from the remote side, so it is cleaned and cut to length
        // before display.
        ScreenControls().mSetNamedText(kProgressText,
                                       CleanRemoteText(CampaignJoinServices().mStackCampaignName(), kRemoteNameLength) +
                                           "\n\n" + std::to_string(whole / 60) + ":" + (seconds < 10 ? "0" : "") +
                                           std::to_string(seconds) + "\n" + fStatusText);
    }
    return remaining;
}

void tJoinDialogs::mHideProgress()
{
    ScreenUI().mHideScene(kProgressScene);
}

void tJoinDialogs::mShowError(const std::string& text, const std::string& scene)
{
    fErrorShown = true;
    // With no scene named, the general error scene shows the text. A named scene brings its own
    // wording and the text is ignored. Either name is kept for mHideError.
    if (scene.empty()) {
        ScreenUI().mShowSceneAt(kErrorScene, false, nullptr, kSceneWidth, kSceneHeight);
        ScreenControls().mSetNamedText(kErrorText, text);
        fErrorScene = kErrorScene;
    } else {
        ScreenUI().mShowSceneAt(scene.c_str(), false, nullptr, kSceneWidth, kSceneHeight);
        fErrorScene = scene;
    }
}

void tJoinDialogs::mHideError()
{
    fErrorShown = false;
    if (!fErrorScene.empty())
        ScreenUI().mUnloadScene(fErrorScene.c_str());
}

// The first two codes use the general scene with a text; the others open a scene of their own. A
// bad name falls back to "Unknown_Failure" unless the caller knows that case.
void tJoinDialogs::mShowFailure(int32_t code, bool knowsBadName)
{
    switch (code) {
    case tCampaignJoinServices::kBadPassword:
        mShowError("The password you supplied is incorrect.", "");
        break;
    case tCampaignJoinServices::kServerFull:
        mShowError("This server is currently full. Please try again later.", "");
        break;
    case tCampaignJoinServices::kNoCharacter:
        mShowError("", "Log_on_name_not_found");
        break;
    case tCampaignJoinServices::kAlreadyLoggedOn:
        mShowError("", "Already_Logged_on");
        break;
    case tCampaignJoinServices::kBadName:
        mShowError("", knowsBadName ? "Character_name_invalid" : "Unknown_Failure");
        break;
    default:
        mShowError("", "Unknown_Failure");
        break;
    }
}

// Takes events off the queue until the cancel command and discards the others, so the caller must
// have handled its own events first. Events behind the cancel stay queued.
bool tJoinDialogs::mTakeCancel(uint32_t cancelCode)
{
    tGameEvent event;
    while (tGameStateMgr::GetNextEvent(event)) {
        if (event.fType != cancelCode)
            continue;
        mHideProgress();
        CampaignJoinServices().mDeleteLogOnController();
        return true;
    }
    return false;
}

// The security relay goes before the shutdown begins. True means that a stack existed and
// FinishStackShutdown has to be polled; the game type is reset in both cases.
bool BeginStackShutdown()
{
    tCampaignJoinServices& services = CampaignJoinServices();
    const bool stack = services.mHasStack();
    if (stack) {
        services.mDeleteSecurityRelay();
        services.mBeginStackShutdown();
    }
    FrontEndGame().mSetGameType(0);
    return stack;
}

bool FinishStackShutdown()
{
    tCampaignJoinServices& services = CampaignJoinServices();
    // The stack may be deleted only once it reports that it is down, so the caller asks again
    // until this gives true.
    if (!services.mIsStackDown())
        return false;
    services.mDeleteStack();
    return true;
}

}  // namespace nCampaignScreens
