// Test support: the game program with a probe of the battle screen, linked into the test
// copy Quorvane2BattleProbe only. Its one frame call prints a line at each change of the
// current game state ("state NAME"), once when the battle screen takes input (the battle
// runs: "battle running"), at each change of the state manager's pause depth
// ("pause N"), and, through the battle screen's dispatch observer, each event the screen
// dispatches: "cmd 0xCODE KEY X Y" (code in hex, then the event's key word and place).
//
// At its start it prints "pid N", its process id. On the battle screen's second frame
// (its first Update has run and that frame was drawn, the second Update has not run) it
// prints "stopped" and stops itself (SIGSTOP), so that a test reads the frame drawn after
// the first Update before it sends SIGCONT.
//
// With QV_PROBE_MISSION=<title> the set-up menu's "Continue" sets the catalogue's mission
// of that title up instead of the quick battle, as the session battle program does (the
// local player on team 0 with one ship, then StartLocalGame with the entry's mission
// type): the battle with the mission's computer ships.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/FrameCallList.h"
#include "app/GameEvent.h"
#include "app/GameState.h"
#include "app/GameStateMgr.h"
#include "battle/screen/StateTactical.h"
#include "network/session/testing/SessionBattleSetUp.h"
#include "platform/testing/ProcessTestSupport.h"
#include "states/FrontEndServices.h"

namespace nBattleProbe {

namespace {

using tState_Namespace_Tactical::tState_Tactical;

void PrintLine(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The set-up menu's "Continue".
constexpr uint32_t kContinue = 0x10005;
constexpr const char* kShipClass = "CA-V";

// The mission of the title set up in a local session; false, with the reason printed,
// when it cannot be.
bool StartMission(const std::string& title)
{
    if (!FrontEndSession().mStartLocalSession()) {
        PrintLine("probe: no local session");
        return false;
    }
    std::string error;
    if (!nSessionBattle::StartCatalogueMission(title, kShipClass, error)) {
        PrintLine("probe: " + error);
        return false;
    }
    return true;
}

// Takes a queued "Continue" out of the event ring (the other events stay, in order).
bool TakeContinue()
{
    std::vector<tGameEvent> events;
    bool found = false;
    for (tGameEvent event; tGameStateMgr::GetNextEvent(event);) {
        if (event.fType == kContinue && !found)
            found = true;
        else
            events.push_back(event);
    }
    for (const tGameEvent& event : events)
        tGameStateMgr::QueueEvent(event);
    return found;
}

class tBattleProbe final : public tFrameCall, public tState_Namespace_Tactical::tDispatchObserver {
public:
    tBattleProbe()
    {
        tFrameCallList::Instance()->Add(this);
        const char* mission = std::getenv("QV_PROBE_MISSION");
        fMission = mission != nullptr ? mission : "";
        PrintLine("pid " + std::to_string(nPlatform::ThisProcessId()));
    }

    void mOnFrame() override
    {
        const tGameState* current = tGameStateMgr::GetCurrentState();
        const std::string name = current != nullptr ? current->GetName() : "";
        if (name != fState) {
            fState = name;
            PrintLine("state " + name);
        }
        // The battle screen's first Update has run and its frame was drawn.
        fTacticalFrames = name == "tactical" ? fTacticalFrames + 1 : 0;
        if (fTacticalFrames == 2 && !fCoverSeen) {
            fCoverSeen = true;
            PrintLine("stopped");
            nPlatform::StopThisProcess();
        }
        if (name == "CS_setup" && !fMission.empty() && TakeContinue())
            StartMission(fMission);
        const int32_t depth = tGameStateMgr::PauseDepth();
        if (depth != fPauseDepth) {
            fPauseDepth = depth;
            PrintLine("pause " + std::to_string(depth));
        }
        tState_Tactical& screen = tState_Tactical::Instance();
        if (tGameStateMgr::GetCurrentState() != &screen)
            return;
        screen.SetDispatchObserver(this);
        const bool running = screen.IsActive() && tState_Namespace_Tactical::BattleScreenServices().mIsGameRunning();
        if (running && !fRunning)
            PrintLine("battle running");
        fRunning = running;
    }

    void mDispatched(const tGameEvent& event, int32_t) override
    {
        char line[96];
        std::snprintf(line, sizeof line, "cmd 0x%" PRIX32 " %d %d %d", event.fType, static_cast<int>(event.fKey),
                      static_cast<int>(event.fX), static_cast<int>(event.fY));
        PrintLine(line);
    }

private:
    std::string fMission;
    std::string fState;
    bool fCoverSeen = false;
    int32_t fTacticalFrames = 0;
    int32_t fPauseDepth = 0;
    bool fRunning = false;
};

tBattleProbe gBattleProbe;

}  // namespace

}  // namespace nBattleProbe
