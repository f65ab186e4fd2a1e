/*
 * Drives the test client's scripts one event code at a time and checks the script that is then
 * current, the actions recorded and the game events queued. The fixture builds a simulator from an
 * INI text and a command line, and gives it actions that record instead of acting. The game event
 * queue and the environment belong to the process, so the fixture cleans them around each test.
 * Clock-dependent tests set their own clock and move it by hand.
 */
#include "Vantor/UI/Stage/EvtMgr.h"
#include "app/GameStateMgr.h"
#include "app/INIMgr.h"
#include "common/TokenizedStrings/CommandLineArgs.h"
#include "lockstep/RandomSequence.h"
#include "missions/TestScripts.h"
#include "platform/testing/FolderTestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using nTestSim::tScript;
using nTestSim::tSimEvent;

// The codes of the game events queued since the last call.
std::vector<uint32_t> PostedCodes()
{
    // Reading empties the queue, so a call serves both to check the events and to discard those of
    // an earlier step.
    std::vector<uint32_t> codes;
    tGameEvent event;
    while (tGameStateMgr::GetNextEvent(event))
        codes.push_back(event.fType);
    return codes;
}

// Recording actions that also note what the log-on action was made with.
class tNotingActions : public tRecordingTestSimActions {
public:
    std::unique_ptr<nTestSim::tScriptAction> LogOn(const std::string& account, const std::string& password) override
    {
        // The base class records only the action's name, as the "LogOn" entry below shows, so the
        // arguments are kept here.
        fAccount = account;
        fPassword = password;
        return tRecordingTestSimActions::LogOn(account, password);
    }
    std::string fAccount, fPassword;
};

class TestSimTest : public ::testing::Test {
protected:
    TestSimTest()
    {
        // Events left over from an earlier test would otherwise show up in this test's first
        // comparison.
        PostedCodes();
        ResetRandomSequences();
    }
    ~TestSimTest() override
    {
        PostedCodes();
        // A password set by one test would otherwise reach the log-on of the next one in the same
        // process.
        unsetenv(tVQXSimulator::kPasswordVariable);
    }

    std::unique_ptr<tVQXSimulator> Simulator(const char* ini, const std::string& commandLine)
    {
        // The file has to exist before mOpen reads it, and both settings and arguments must be
        // filled before the constructor, which already picks the starting script.
        fFolder.Write("VQX.INI", ini);
        EXPECT_TRUE(fSettings.mOpen((fFolder / "VQX.INI").c_str()));
        fArgs.Split(commandLine);
        return std::make_unique<tVQXSimulator>(fSettings, fArgs, fActions);
    }

    nPlatform::tTestFolder fFolder;
    tINIMgr fSettings;
    tCommandLineArgs fArgs;
    tNotingActions fActions;
};

TEST_F(TestSimTest, WithoutMetaSimThereIsNoScript)
{
    // The command line has all six tokens, so only the MetaSim value can account for the missing
    // script.
    EXPECT_EQ(Simulator("[Debug]\r\nMetaSim=0\r\n", "a b c d 1 2")->Current(), nullptr);
}

TEST_F(TestSimTest, MetaSimLogsOnFromTheCommandLineWithThePasswordFromTheEnvironment)
{
    setenv(tVQXSimulator::kPasswordVariable, "secret", 1);
    // The tokens are account, password, server, character and the two bounds of the play time.
    // Token 1 differs from the environment's value, so the test can tell which one was used.
    const auto simulator = Simulator("[Debug]\r\nMetaSim=1\r\n", "acct typed-password server hero 30 30");
    ASSERT_NE(dynamic_cast<tLogOnScript*>(simulator->Current()), nullptr);
    EXPECT_EQ(fActions.fAccount, "acct");
    EXPECT_EQ(fActions.fPassword, "secret");
    // Code 8 is left out. The queue and the record are separate lists, so the checks below fix the
    // order within each but not between them.
    for (uint32_t code : {2u, 3u, 4u, 5u, 6u, 7u, 9u})
        simulator->HandleEvent(tSimEvent{code});
    EXPECT_EQ(PostedCodes(), (std::vector<uint32_t>{261, 65540, 65546}));
    EXPECT_EQ(fActions.Record(), (std::vector<std::string>{"LogOn", "Server server", "Character hero"}));
    // Code 10 takes the log-on script to the play script.
    simulator->HandleEvent(tSimEvent{10});
    const auto* play = dynamic_cast<tPlayGameScript*>(simulator->Current());
    ASSERT_NE(play, nullptr);
    // Equal bounds of 30 and 30 leave a single possible play time.
    EXPECT_EQ(play->PlayTime(), 30);
}

TEST_F(TestSimTest, TokensThatAreNoNumbersGiveZero)
{
    const auto simulator = Simulator("[Debug]\r\nMetaSim=2\r\n", "acct pw server hero x5 7y");
    // Code 10 leads on to the play script even though none of the codes 2 to 9 came before it.
    simulator->HandleEvent(tSimEvent{10});
    const auto* play = dynamic_cast<tPlayGameScript*>(simulator->Current());
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->PlayTime(), 0);
    EXPECT_EQ(fActions.fPassword, "");  // no variable: no password, never token 1
}

// A script that notes what it is told.
class tProbeScript : public tScript {
public:
    tProbeScript(nTestSim::tSimulator& simulator, std::vector<std::string>& log, std::string name)
        : tScript(simulator),
          fLog(log),
          fName(std::move(name))
    {
    }
    void OnEnter() override { fLog.push_back(fName + " enter"); }
    void OnLeave() override { fLog.push_back(fName + " leave"); }
    bool HandleEvent(const tSimEvent& event) override
    {
        // The note is written before the base class runs the action, so an event stands in the log
        // ahead of everything its action causes.
        fLog.push_back(fName + " event " + std::to_string(event.fCode));
        return tScript::HandleEvent(event);
    }

private:
    std::vector<std::string>& fLog;
    std::string fName;
};

TEST_F(TestSimTest, ATransitionLeavesTheOldScriptAndEntersTheNew)
{
    // Locals go in reverse order: the log is declared first because the scripts keep a reference
    // to it, and the simulator stands before the scripts that refer to it.
    std::vector<std::string> log;
    nTestSim::tSimulator simulator;
    tRefPtr<tScript> first(new tProbeScript(simulator, log, "a"));
    tRefPtr<tScript> second(new tProbeScript(simulator, log, "b"));
    first->Add(5, std::make_unique<nTestSim::tTransitionAction>(simulator, second));
    simulator.SwitchTo(first);
    simulator.HandleEvent(tSimEvent{5});
    EXPECT_EQ(simulator.Current(), second.Get());
    // The switch runs inside the handling of event 5, so the leave and enter entries follow "a
    // event 5" and come in the order that SwitchTo makes its calls.
    EXPECT_EQ(log, (std::vector<std::string>{"a enter", "a event 0", "a event 5", "a event 1", "a leave", "b enter",
                                             "b event 0"}));
    // The handling of an event gives its extra reference back.
    EXPECT_EQ(first->GetCount(), 1);
    // The three holders are the local pointer, the target of the first script's transition and the
    // simulator's current script.
    EXPECT_EQ(second->GetCount(), 3);
    // No pair has code 9. The answer is still about references, and it is false because the three
    // holders remain.
    EXPECT_FALSE(second->HandleEvent(tSimEvent{9}));
}

TEST_F(TestSimTest, PlayExitsFromTheSixthTickOnceItsTimeHasPassed)
{
    const auto simulator = Simulator("[Debug]\r\n", "");
    int64_t now = 100;
    simulator->SetClock([&now] { return now; });
    // With both bounds at 10 the play time is exactly 10 seconds, counted from a clock that stands
    // at 100.
    simulator->SwitchTo(tRefPtr<tScript>(new tPlayGameScript(*simulator, 10, 10)));
    // 11 seconds have now passed, more than the play time, yet the first five ticks must not end
    // the script.
    now = 111;
    for (int32_t tick = 1; tick <= 5; ++tick) {
        simulator->HandleEvent(tSimEvent{11});
        EXPECT_NE(dynamic_cast<tPlayGameScript*>(simulator->Current()), nullptr) << tick;
    }
    // Events queued up to the fifth tick are dropped, so the next comparison covers the sixth tick
    // alone.
    PostedCodes();
    simulator->HandleEvent(tSimEvent{11});
    EXPECT_NE(dynamic_cast<tExitScript*>(simulator->Current()), nullptr);
    EXPECT_EQ(PostedCodes(), (std::vector<uint32_t>{65537}));
    // These codes go to the exit script, which is now current.
    for (uint32_t code : {12u, 7u, 8u})
        simulator->HandleEvent(tSimEvent{code});
    EXPECT_EQ(PostedCodes(), (std::vector<uint32_t>{65539, 258, 65548}));
}

TEST_F(TestSimTest, PlayMovesWhenRequestedAndTakesTheSimulatorBack)
{
    const auto simulator = Simulator("[Debug]\r\n", "");
    int64_t now = 100;
    simulator->SetClock([&now] { return now; });
    // This reference keeps the play script alive while a move script is current, so the raw
    // pointer below stays valid.
    tRefPtr<tScript> play(new tPlayGameScript(*simulator, 50, 60));
    const auto* playScript = static_cast<tPlayGameScript*>(play.Get());
    // The lower bound is included and the upper one is not: 50 to 59 are possible.
    EXPECT_GE(playScript->PlayTime(), 50);
    EXPECT_LT(playScript->PlayTime(), 60);
    simulator->SwitchTo(play);
    simulator->HandleEvent(tSimEvent{11});
    EXPECT_EQ(simulator->Current(), play.Get());  // play was not requested
    // Code 14 makes the request, and the tick after it acts on it.
    simulator->HandleEvent(tSimEvent{14});
    simulator->HandleEvent(tSimEvent{11});
    const auto* move = dynamic_cast<tMoveScript*>(simulator->Current());
    ASSERT_NE(move, nullptr);
    // The direction is drawn at random from 0 to 5, so the expected record is built from the value
    // that was drawn.
    EXPECT_GE(move->Direction(), 0);
    EXPECT_LT(move->Direction(), 6);
    EXPECT_EQ(fActions.Record(),
              (std::vector<std::string>{"Navigator 1", "Move " + std::to_string(move->Direction())}));
    // Code 15 ends the move and brings back the same play script object, not a new one.
    simulator->HandleEvent(tSimEvent{15});
    EXPECT_EQ(simulator->Current(), play.Get());
    ASSERT_EQ(playScript->SubScript(), nullptr);
    // The request stands: the next tick moves again.
    simulator->HandleEvent(tSimEvent{11});
    EXPECT_NE(dynamic_cast<tMoveScript*>(simulator->Current()), nullptr);
}

TEST_F(TestSimTest, TheMissionScriptTakesAMissionAndHandsOn)
{
    const auto simulator = Simulator("[Debug]\r\n", "");
    // The local reference keeps the exit script alive for the pointer comparison at the end.
    tRefPtr<tScript> next(new tExitScript(*simulator));
    simulator->SwitchTo(tRefPtr<tScript>(new tMissionScript(*simulator, next)));
    simulator->HandleEvent(tSimEvent{18});
    EXPECT_EQ(fActions.Record(), (std::vector<std::string>{"Navigator 2", "Mission 0"}));
    // The queue was not drained after the mission script was entered, so this also shows that
    // entering it posts nothing.
    EXPECT_EQ(PostedCodes(), (std::vector<uint32_t>{65586}));
    simulator->HandleEvent(tSimEvent{17});
    EXPECT_EQ(simulator->Current(), next.Get());
}

TEST_F(TestSimTest, AStageEventOnAFullRingIsRefused)
{
    tEvtMgr& events = GetEvtMgr();
    // The event manager is shared, so its ring is reset here and again once it has been filled.
    events.mReset();
    tUIEvent stage;
    stage.mSetType(9);
    tPostUIAction post(stage);
    EXPECT_EQ(post.Kind(), tPostUIAction::kStageEvent);
    for (int32_t i = 0; i < tEvtMgr::kMaxQueued; ++i) {
        post.Run(tSimEvent{0});
        EXPECT_TRUE(post.Posted()) << i;
    }
    // One event more than the ring takes: the flag must turn from true to false, and the count
    // below must not grow.
    post.Run(tSimEvent{0});
    EXPECT_FALSE(post.Posted());
    EXPECT_EQ(events.mGetCount(), tEvtMgr::kMaxQueued);
    events.mReset();
    tPostUIAction none;
    none.Run(tSimEvent{0});
    EXPECT_FALSE(none.Posted());
    // Only the first word is set from the code; the key keeps the event's default of -1.
    EXPECT_EQ(tPostUIAction(7u).GameEvent().fType, 7u);
    EXPECT_EQ(tPostUIAction(7u).GameEvent().fKey, -1);
}

}  // namespace
