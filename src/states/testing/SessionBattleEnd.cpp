// Test support: the end of the missions of the session battle program
// (src/network/session/testing/SessionBattleProgram.cpp), fought on the battle screen
// "tactical" that the mission map pushes. While the screen is current and the battle has
// not ended, each frame prints its line and sets the game clock's multiplier to
// QV_SESSION_MULTIPLIER (default 1), as the battle screen sets the clock's speed, so that
// a test sees the mission's game seconds pass in fewer frames. The mission's end event
// (518 or 519) that the screen dispatches sets a deadline of its delay in game seconds
// (the screen's own close time counts real time, which the multiplier does not speed up);
// once it passes, the end of battle (17) goes to the local player's queue, whose receipt
// queues the battle's end (0x105). From the battle's end on no line is printed and the clock
// steps on while the screen leaves the battle; the state its leave enters builds and
// shows the debriefing, printing each text control as "name: text", prints the battle's
// tally and quits. With QV_SESSION_FRAMES set, the program instead prints the tally and
// quits once that many frames have passed. Linked into the test program
// Quorvane2SessionBattle only.
#include "app/FrameCallList.h"
#include "app/GameEvent.h"
#include "app/GameState.h"
#include "app/GameStateMgr.h"
#include "battle/screen/StateTactical.h"
#include "missions/Debriefing.h"
#include "missions/MissionScriptMgr.h"
#include "missions/ProgramScripts.h"
#include "network/GameClock.h"
#include "network/NetControl.h"
#include "network/NetworkInstances.h"
#include "network/msg/NetMsgId.h"
#include "network/session/GameSession.h"
#include "network/session/SessionProgram.h"
#include "network/session/testing/SessionBattleProgram.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace nSessionBattleEnd {

namespace {

using tState_Namespace_Tactical::tState_Tactical;

class tBattleEnd final : public tFrameCall, public tState_Namespace_Tactical::tDispatchObserver {
public:
    tBattleEnd() { tFrameCallList::Instance()->Add(this); }

    void mOnFrame() override
    {
        tState_Tactical& screen = tState_Tactical::Instance();
        if (tGameStateMgr::GetCurrentState() != &screen)
            return;
        screen.SetDispatchObserver(this);
        if (fEnded) {
            nSessionBattleProgram::StepClock();
            return;
        }
        nSessionBattleProgram::PrintFrame();
        if (nSessionBattleProgram::FrameLimitReached()) {
            if (nSessionBattleProgram::PrintsReports())
                std::printf("the frame limit is reached: the battle runs on\n");
            nSessionBattleProgram::PrintTally();
            tGameStateMgr::Quit();
            return;
        }
        static const float sMultiplier =
            static_cast<float>(nSessionBattleProgram::Setting("QV_SESSION_MULTIPLIER", 1, 1, 1000));
        GameClock().SetMultiplier(sMultiplier);
        if (fDeadline >= 0.0 && GameClock().GetGameTime() >= fDeadline) {
            fDeadline = -1.0;
            tNetControl& net = NetControl();
            net.mQueueMsgToQueue(nullptr, nullptr, tNetMsgId::kEndGame, net.mLocalPlayer(), static_cast<uint32_t>(-1),
                                 0.0);
        }
    }

    void mDispatched(const tGameEvent& event, int32_t) override
    {
        if (event.fType == static_cast<uint32_t>(tMissionScriptMgr::kEndKind) ||
            event.fType == static_cast<uint32_t>(tMissionScriptMgr::kEndKindCampaign))
            fDeadline = GameClock().GetGameTime() + static_cast<double>(std::max(event.fKey, 0));
        else if (event.fType == tGameSession::kBattleEndedEvent)
            fEnded = true;
    }

private:
    double fDeadline = -1.0;
    bool fEnded = false;
};

tBattleEnd gBattleEnd;

// The debriefing's text controls print themselves.
class tPrintedControls final : public tDebriefingControls {
public:
    bool SetControlText(const std::string& name, const std::string& text) override
    {
        if (!nSessionBattleProgram::PrintsReports())
            return true;
        std::printf("%s: %s\n", name.c_str(), text.c_str());
        std::fflush(stdout);
        return true;
    }
};

// A state the battle screen's leave may enter: it shows the debriefing, then quits.
class tDebriefingState final : public tGameState {
public:
    explicit tDebriefingState(const char* name) : fName(name) {}
    const char* GetName() const override { return fName; }

    bool Enter() override
    {
        tMissionScriptMgr& scripts = ProgramScriptManager();
        tScriptDebriefingSource source(scripts, *scripts.Parts().fTexts, scripts.TeamHost().SelectedDescription(),
                                       GameClock().SecondsSinceStart());
        BuildDebriefing(source, PlayerRecord());
        tPrintedControls controls;
        ShowDebriefing(source, controls);
        nSessionBattleProgram::PrintTally();
        return true;
    }

    void Update() override { tGameStateMgr::Quit(); }

private:
    const char* fName;
};

tDebriefingState gAfterLocalGame("SelectGame");
tDebriefingState gAfterFilm("FilmRoom");
tDebriefingState gAfterSkirmish("EndSkirmish");
tDebriefingState gAfterCampaignBattle("ContinueCampaign");
tDebriefingState gAfterCampaignEnd("EndCampaign");

}  // namespace

}  // namespace nSessionBattleEnd
