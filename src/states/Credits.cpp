/*
 * Shows numbered credit pages until one cannot be shown. Update turns elapsed time into a
 * next-page event, so the timer, keys and clicks all advance through the same event loop. A failed
 * mNextPage ends the credits there, but on entry it quits the game.
 */
#include "states/Credits.h"

#include "app/GameStateMgr.h"
#include "app/PauseClock.h"
#include "states/ScreenUI.h"

namespace tState_Namespace_Credits {

namespace {

constexpr double kCreditsTickMicros = 1000000.0;

tState_Credits gCredits;

}  // namespace

tState_Credits& tState_Credits::Instance()
{
    return gCredits;
}

bool tState_Credits::mNextPage()
{
    // Each page, however it was reached, starts with a full ten seconds.
    fLastTick = GetRealTimer().Now();
    fSecondsLeft = kPageSeconds;
    if (!fPageName.empty())
        ScreenUI().mHideScene(fPageName.c_str());
    ++fPage;
    fPageName = "CREDITS" + std::to_string(fPage);
    return ScreenUI().mShowSceneAt(fPageName.c_str(), true, nullptr, kSceneWidth, kSceneHeight);
}

bool tState_Credits::Enter()
{
    fPage = 0;
    // The state object is reused, so a name left from the last visit would be hidden as if it were
    // showing.
    fPageName.clear();
    if (!mNextPage())
        QuitGameFromScreen();
    fMusic.mStart(kCreditsMusic);
    return true;
}

void tState_Credits::Update()
{
    const double now = GetRealTimer().Now();
    if (now - fLastTick > kCreditsTickMicros) {
        // Set to now rather than advanced by a second, so a long frame counts as one tick.
        fLastTick = now;
        if (fSecondsLeft > 0)
            --fSecondsLeft;
        if (fSecondsLeft == 0) {
            tGameEvent next;
            next.fType = kCmdNextPage;
            tGameStateMgr::QueueEvent(next);
        }
    }
    tGameEvent event;
    while (tGameStateMgr::GetNextEvent(event)) {
        bool leave = event.fType == kCmdLeave;
        if (event.fType == 2 || event.fType == kCmdNextPage)
            leave = !mNextPage();
        if (leave) {
            ReturnToPreviousScreen();
            // Events still queued are left unread once the screen has changed.
            return;
        }
    }
}

bool tState_Credits::Exit()
{
    if (!fPageName.empty())
        ScreenUI().mHideScene(fPageName.c_str());
    fMusic.mStart(kMenuMusic);
    return true;
}

void tState_Credits::FilterKeyDown(tGameEvent& event)
{
    if (event.fKey == kKeyEnter || event.fKey == kKeySpace)
        event.fType = kCmdNextPage;
    else if (event.fKey == kKeyEscape)
        event.fType = kCmdLeave;
}

}  // namespace tState_Namespace_Credits
