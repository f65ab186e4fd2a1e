/*
 * Drives the process-wide game-state manager through its static operations and checks its answers,
 * its event ring, its stack and its traces. Recording states append lines such as "menu exit" to a
 * test's fLog, so one comparison of the log pins both the order and the number of the calls.
 * Recording glues and a captured trace do the same for keys, characters and refusals. States are
 * locals that can be found by name as soon as they are constructed, so a test's constructors
 * decide which states the manager knows. Parameterised suites run the same check over the ways to
 * switch, the ways to close and the key codes.
 */
#include "app/GameStateMgr.h"

#include "Vantor/Base/FileInterface/FileInterfaceTestSupport.h"
#include "app/FrameCallList.h"
#include "app/ShellTrace.h"
#include "app/testing/ShellTestSupport.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace nGameStateMgrTest {

namespace {

using nShellTest::tRecordingState;

class GameStateMgrTest : public nShellTest::ShellTest {
protected:
    // Shared by the states of one test through a pointer; being a fixture member, it outlives the
    // states, which are locals of the test body.
    std::vector<std::string> fLog;
};

// Makes an event that can be told apart by its type alone: Command(5) has type kFirstCommand + 5.
tGameEvent Command(uint32_t code)
{
    tGameEvent event;
    event.fType = tGameEvent::kFirstCommand + code;
    return event;
}

// Codes 0 to 30 fill the ring and 31 is refused; taking code 0 makes room for 32 but not for 33.
TEST_F(GameStateMgrTest, TheRingHoldsThirtyOneEventsAndOneTakenMakesRoom)
{
    for (uint32_t i = 0; i < 31; ++i)
        ASSERT_TRUE(tGameStateMgr::QueueEvent(Command(i))) << i;
    EXPECT_FALSE(tGameStateMgr::QueueEvent(Command(31)));
    tGameEvent event;
    ASSERT_TRUE(tGameStateMgr::GetNextEvent(event));
    EXPECT_EQ(event.fType, tGameEvent::kFirstCommand);
    EXPECT_TRUE(tGameStateMgr::QueueEvent(Command(32)));
    EXPECT_FALSE(tGameStateMgr::QueueEvent(Command(33)));
    // Oldest first, across the wrap.
    for (uint32_t i = 1; i < 31; ++i) {
        ASSERT_TRUE(tGameStateMgr::GetNextEvent(event));
        // The refused event was dropped and overwrote nothing: the drain gives 1 to 30 and then
        // 32, without 31.
        EXPECT_EQ(event.fType, tGameEvent::kFirstCommand + i);
    }
    ASSERT_TRUE(tGameStateMgr::GetNextEvent(event));
    EXPECT_EQ(event.fType, tGameEvent::kFirstCommand + 32);
    EXPECT_FALSE(tGameStateMgr::GetNextEvent(event));
    // On an empty ring the event's type is set to 0 as well, so a caller that reuses one event
    // does not see the last type again.
    EXPECT_EQ(event.fType, 0u);
}

// The ring is emptied whether or not the switch succeeds, so input meant for the old screen does
// not reach the new one; after a refused exit the old state simply stays current with nothing
// queued.
TEST_F(GameStateMgrTest, ASwitchEmptiesTheRingAlsoWhenTheOldStateRefusesToExit)
{
    tRecordingState first("first", &fLog), second("second", &fLog);
    ASSERT_TRUE(tGameStateMgr::SwitchState(&first));
    tGameStateMgr::QueueEvent(Command(1));
    first.fExitAnswer = false;
    EXPECT_FALSE(tGameStateMgr::SwitchState(&second));
    EXPECT_EQ(tGameStateMgr::QueuedEventCount(), 0);
    EXPECT_EQ(tGameStateMgr::GetCurrentState(), &first);
    first.fExitAnswer = true;
    tGameStateMgr::QueueEvent(Command(2));
    EXPECT_TRUE(tGameStateMgr::SwitchState(&second));
    EXPECT_EQ(tGameStateMgr::QueuedEventCount(), 0);
    EXPECT_EQ(tGameStateMgr::GetCurrentState(), &second);
}

// Start builds the file search paths: the file system parts run.
class GameStateMgrStartTest : public nFileInterfaceTest::FileTest {
protected:
    // The file fixture is set up first and torn down last, so both shell resets run while it is in
    // place.
    void SetUp() override
    {
        FileTest::SetUp();
        nShellTest::ResetShell();
    }
    void TearDown() override
    {
        nShellTest::ResetShell();
        FileTest::TearDown();
    }
    std::vector<std::string> fLog;
};

// Start pushes onto a manager with no current state, and that "none" is stacked as a null entry:
// the depth is 1 though there is nothing to return to. A pop then finds null as its target, fails
// and leaves both the entry and the current state alone.
TEST_F(GameStateMgrStartTest, AfterStartTheStackHoldsOneNullEntryAndPoppingItFails)
{
    tRecordingState startup("startup", &fLog);
    ASSERT_TRUE(tGameStateMgr::Start(nullptr, nullptr));
    EXPECT_EQ(tGameStateMgr::GetCurrentState(), &startup);
    ASSERT_EQ(tGameStateMgr::GetStackDepth(), 1u);
    EXPECT_EQ(tGameStateMgr::GetStackedState(), nullptr);
    // The name of a null entry is a null pointer, not an empty string, so it must be checked
    // before it is used as text.
    EXPECT_EQ(tGameStateMgr::GetStackedStateName(), nullptr);
    EXPECT_FALSE(tGameStateMgr::PopState());
    EXPECT_EQ(tGameStateMgr::GetStackDepth(), 1u);
    EXPECT_EQ(tGameStateMgr::GetCurrentState(), &startup);
    // The glue's start built the search paths; its release ends their session.
    EXPECT_FALSE(GetFileSearchPaths().empty());
    EXPECT_NE(tFile::mGetSession(), nullptr);
    tGameStateMgr::Shutdown();
    EXPECT_EQ(tGameStateMgr::GetCurrentState(), nullptr);
    EXPECT_EQ(tFile::mGetSession(), nullptr);
}

// The framework's glue in the slot is the only start of the search paths: the manager
// builds none itself, so the program builds them once.
TEST_F(GameStateMgrStartTest, TheGlueInTheSlotIsTheOneThatBuildsTheSearchPaths)
{
    struct tGlue : tUiGlueHook {
        int fStarts = 0;
        // The comma expression counts the call and then answers true just for mode 1.
        bool mStart(nPlatform::tWindow*, int32_t mode) override { return ++fStarts, mode == 1; }
        void mRelease() override {}
    } glue;
    SetHook<tUiGlueHook>(&glue);
    tRecordingState startup("startup", &fLog);
    ASSERT_TRUE(tGameStateMgr::Start(nullptr, nullptr));
    EXPECT_EQ(glue.fStarts, 1);
    EXPECT_EQ(tFile::mGetSession(), nullptr);
    EXPECT_TRUE(GetFileSearchPaths().empty());
    tGameStateMgr::Shutdown();
}

// A program that names another first state starts there, though a "startup" is linked.
TEST_F(GameStateMgrStartTest, ANamedFirstStateIsPushedInsteadOfStartup)
{
    tRecordingState startup("startup", &fLog), own("ProgramStart", &fLog);
    tGameStateMgr::SetFirstStateName("ProgramStart");
    // The result is kept rather than asserted here: a failed ASSERT returns from the test at once,
    // and the name, which is process-wide, would stay changed for later tests.
    const bool started = tGameStateMgr::Start(nullptr, nullptr);
    tGameStateMgr::SetFirstStateName("startup");
    ASSERT_TRUE(started);
    EXPECT_EQ(tGameStateMgr::GetCurrentState(), &own);
    tGameStateMgr::Shutdown();
}

// Entering the menu by SwitchState adds no stack entry, so the depth goes from 0 to 1 with the
// push and back to 0 with the pop. A pop of an empty stack answers false.
TEST_F(GameStateMgrTest, PushAndPopReturnToTheStateBefore)
{
    tRecordingState menu("menu", &fLog), setup("setup", &fLog);
    ASSERT_TRUE(tGameStateMgr::SwitchState(&menu));
    ASSERT_TRUE(tGameStateMgr::PushState(&setup));
    EXPECT_STREQ(tGameStateMgr::GetStackedStateName(), "menu");
    ASSERT_TRUE(tGameStateMgr::PopState());
    EXPECT_EQ(tGameStateMgr::GetCurrentState(), &menu);
    EXPECT_EQ(tGameStateMgr::GetStackDepth(), 0u);
    EXPECT_FALSE(tGameStateMgr::PopState());
}

// After the push the stack is [menu]. Battle is not on top, so it is a plain switch and the stack
// stays [menu]; the menu is on top, so it is popped and the stack is empty. Without the pop the
// menu would be current and stacked at once.
TEST_F(GameStateMgrTest, SwitchingToTheStackedStatePopsItAndAnyOtherKeepsTheStack)
{
    tRecordingState menu("menu", &fLog), setup("setup", &fLog), battle("battle", &fLog);
    ASSERT_TRUE(tGameStateMgr::SwitchState(&menu));
    ASSERT_TRUE(tGameStateMgr::PushState(&setup));
    ASSERT_TRUE(tGameStateMgr::SwitchOrReturnTo(&battle));
    EXPECT_EQ(tGameStateMgr::GetCurrentState(), &battle);
    EXPECT_EQ(tGameStateMgr::GetStackDepth(), 1u);
    ASSERT_TRUE(tGameStateMgr::SwitchOrReturnTo(&menu));
    EXPECT_EQ(tGameStateMgr::GetCurrentState(), &menu);
    EXPECT_EQ(tGameStateMgr::GetStackDepth(), 0u) << "the menu is not stacked twice";
    EXPECT_FALSE(tGameStateMgr::SwitchOrReturnTo(nullptr));
}

// The traces of the manager, read by the refusal tests.
std::string gTrace;

// Appends, because one operation can trace twice; the texts bring their own line ends.
void CaptureTrace(std::string_view text)
{
    gTrace += text;
}

// A switch whose target refuses to enter, made by each of the three switching operations.
struct tRefusalCase {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* fName;
    // A plain function pointer: the manager's static operations fit it directly, and so does a
    // lambda without captures.
    bool (*fSwitch)(tGameState* target);
};

// Collects the manager's traces in gTrace while a test runs. The TEST_F tests on this fixture run
// once and have no parameter, so they must not call GetParam.
class RefusedEnterTest : public GameStateMgrTest, public testing::WithParamInterface<tRefusalCase> {
protected:
    void SetUp() override
    {
        GameStateMgrTest::SetUp();
        // gTrace is a global and keeps its text between tests, so it is emptied before the sink is
        // set.
        gTrace.clear();
        nShell::SetTraceSinks(CaptureTrace, nullptr);
    }
    void TearDown() override
    {
        nShell::SetTraceSinks(nullptr, nullptr);
        GameStateMgrTest::TearDown();
    }
};

// All three operations aim at "screen", which is also the top of the stack so that the pop has the
// same target. Done, a push would add an entry and a pop would remove one; refused, each must
// leave the depth at 2 with "screen" still on top.
TEST_P(RefusedEnterTest, TheStateLeftIsEnteredAgainAndTheRefusalIsTraced)
{
    tRecordingState menu("menu", &fLog), screen("screen", &fLog), below("below", &fLog);
    menu.fSwitchValue = 7;
    screen.fSwitchValue = 9;
    // The stack holds "screen" over "below", for the pop.
    ASSERT_TRUE(tGameStateMgr::SwitchState(&below));
    // The switch to "below" stacked nothing, so these two pushes give [below, screen] with "menu"
    // current.
    ASSERT_TRUE(tGameStateMgr::PushState(&screen));
    ASSERT_TRUE(tGameStateMgr::PushState(&menu));
    fLog.clear();
    tGameStateMgr::QueueEvent(Command(1));

    screen.fEnterAnswer = false;
    EXPECT_FALSE(GetParam().fSwitch(&screen));
    // The old state is exited before the target is asked to enter, which is why a refusal has to
    // enter the old one a second time.
    EXPECT_EQ(fLog, (std::vector<std::string>{"menu exit", "screen enter", "menu enter"}));
    EXPECT_EQ(tGameStateMgr::GetCurrentState(), &menu);
    // The switch value belongs to the state that ended up current: 7 from "menu" after the
    // refusal, 9 from "screen" once it has entered.
    EXPECT_EQ(tGameStateMgr::GetSwitchValue(), 7u);
    EXPECT_EQ(tGameStateMgr::GetStackDepth(), 2u);
    EXPECT_EQ(tGameStateMgr::GetStackedState(), &screen);
    EXPECT_EQ(tGameStateMgr::QueuedEventCount(), 0);
    EXPECT_EQ(gTrace, "Game state \"screen\" refused to enter; \"menu\" is entered again\n");

    // The state entered again runs and switches as before.
    tGameStateMgr::UpdateCurrentState();
    EXPECT_EQ(fLog.back(), "menu update");
    screen.fEnterAnswer = true;
    // The depth is not compared here, since it now differs by case: 2 after the switch, 3 after
    // the push, 1 after the pop.
    EXPECT_TRUE(GetParam().fSwitch(&screen));
    EXPECT_EQ(tGameStateMgr::GetCurrentState(), &screen);
    EXPECT_EQ(tGameStateMgr::GetSwitchValue(), 9u);
}

// The pop takes no target, so its lambda ignores the argument.
INSTANTIATE_TEST_SUITE_P(Switches, RefusedEnterTest,
                         testing::Values(tRefusalCase{"Switch", tGameStateMgr::SwitchState},
                                         tRefusalCase{"Push", tGameStateMgr::PushState},
                                         tRefusalCase{"Pop", [](tGameState*) { return tGameStateMgr::PopState(); }}),
                         [](const testing::TestParamInfo<tRefusalCase>& info) {
                             return std::string(info.param.fName);
                         });

// "first" enters once, is exited for the push, and then refuses to come back after "second" has
// refused. Nobody is current then, and the push is not recorded, so callers of GetCurrentState
// must be ready for null even after a failed push.
TEST_F(RefusedEnterTest, WhenTheStateLeftRefusesToEnterAgainNoStateIsCurrent)
{
    tRecordingState first("first", &fLog), second("second", &fLog);
    ASSERT_TRUE(tGameStateMgr::SwitchState(&first));
    first.fEnterAnswer = false;
    second.fEnterAnswer = false;
    EXPECT_FALSE(tGameStateMgr::PushState(&second));
    EXPECT_EQ(tGameStateMgr::GetCurrentState(), nullptr);
    EXPECT_EQ(tGameStateMgr::GetStackDepth(), 0u);
    EXPECT_EQ(fLog, (std::vector<std::string>{"first enter", "first exit", "second enter", "first enter"}));
    EXPECT_EQ(gTrace, "Game state \"second\" refused to enter; \"first\" is entered again\n"
                      "Game state \"first\" refused to enter again; no state is current\n");
}

// With nothing to go back to, the trace ends after "refused to enter". The null entry that a
// successful first push would stack is not added either, so the depth stays 0.
TEST_F(RefusedEnterTest, WithNoStateCurrentARefusedEnterLeavesNoneAndIsTraced)
{
    tRecordingState startup("startup", &fLog);
    startup.fEnterAnswer = false;
    EXPECT_FALSE(tGameStateMgr::PushState(&startup));
    EXPECT_EQ(tGameStateMgr::GetCurrentState(), nullptr);
    EXPECT_EQ(tGameStateMgr::GetStackDepth(), 0u);
    EXPECT_EQ(gTrace, "Game state \"startup\" refused to enter\n");
}

// An unknown name is refused before the current state is touched: the empty log shows that "menu"
// was neither exited nor entered again.
TEST_F(RefusedEnterTest, APushOfAStateTheProgramDoesNotHaveIsRefusedAndTraced)
{
    tRecordingState menu("menu", &fLog);
    ASSERT_TRUE(tGameStateMgr::SwitchState(&menu));
    fLog.clear();
    EXPECT_FALSE(tGameStateMgr::PushStateByName("multiplayer"));
    EXPECT_EQ(tGameStateMgr::GetCurrentState(), &menu);
    EXPECT_TRUE(fLog.empty());
    EXPECT_EQ(gTrace, "No game state \"multiplayer\" to switch to\n");
}

TEST_F(GameStateMgrTest, StatesAreFoundByNameWithoutRegardToCaseAndByTheirIds)
{
    tRecordingState startup("startup", &fLog), other("SelectGame", &fLog);
    EXPECT_EQ(tGameStateMgr::FindStateByName("STARTUP"), &startup);
    EXPECT_EQ(tGameStateMgr::FindStateByName("selectgame"), &other);
    EXPECT_EQ(tGameStateMgr::FindStateByName("missing"), nullptr);
    // Ids are handed out in order of construction, so swapping the two declarations above would
    // break this check.
    EXPECT_EQ(other.GetId(), startup.GetId() + 1);
    EXPECT_EQ(tGameStateMgr::FindStateById(other.GetId()), &other);
}

// The first resume must not take the depth below 0, or the next pause would only bring it back to
// 0 and not pause. After that the depth goes 1, 2, 1, 0, and the clock stays paused for as long as
// it is above 0.
TEST_F(GameStateMgrTest, TwoPausesAndOneResumeStayPausedAndAResumeAtDepthZeroChangesNothing)
{
    tGameStateMgr::SetPaused(false);
    EXPECT_EQ(tGameStateMgr::PauseDepth(), 0);
    EXPECT_FALSE(GetRealTimer().IsPaused());
    tGameStateMgr::SetPaused(true);
    tGameStateMgr::SetPaused(true);
    tGameStateMgr::SetPaused(false);
    EXPECT_TRUE(tGameStateMgr::IsPaused());
    EXPECT_TRUE(GetRealTimer().IsPaused());
    tGameStateMgr::SetPaused(false);
    EXPECT_FALSE(tGameStateMgr::IsPaused());
    EXPECT_FALSE(GetRealTimer().IsPaused());
}

// The exception ends the update but does not leave UpdateCurrentState. By the time that returns
// the state has been exited, as the last log line shows, and later events are refused.
TEST_F(GameStateMgrTest, AQuitFromAStatesUpdateIsAbsorbedAndTheManagerIsShuttingDown)
{
    tRecordingState state("battle", &fLog);
    ASSERT_TRUE(tGameStateMgr::SwitchState(&state));
    state.fQuitInUpdate = true;
    EXPECT_NO_THROW(tGameStateMgr::UpdateCurrentState());
    EXPECT_TRUE(tGameStateMgr::IsShuttingDown());
    EXPECT_EQ(tGameStateMgr::GetCurrentState(), nullptr);
    EXPECT_FALSE(tGameStateMgr::QueueEvent(Command(1)));
    EXPECT_EQ(fLog, (std::vector<std::string>{"battle enter", "battle update", "battle exit"}));
}

// Closing the program leaves the states below the current one too, top down: one of
// them may hold what must go while the program's parts are still there.
TEST_F(GameStateMgrTest, ShutdownLeavesTheCurrentStateAndThenEachStackedOneFromTheTop)
{
    tRecordingState one("one", &fLog), two("two", &fLog), three("three", &fLog);
    // This first push stacks a null entry, so the stack ends as [null, one, two] with "three"
    // current; the walk down has to pass over the null.
    ASSERT_TRUE(tGameStateMgr::PushState(&one));
    ASSERT_TRUE(tGameStateMgr::PushState(&two));
    ASSERT_TRUE(tGameStateMgr::PushState(&three));
    fLog.clear();
    tGameStateMgr::Shutdown();
    EXPECT_EQ(fLog, (std::vector<std::string>{"three exit", "two exit", "one exit"}));
}

// A state both current and stacked, or one whose Exit answers false, is still left once.
TEST_F(GameStateMgrTest, AStateCurrentAndStackedIsLeftOnceAndARefusedExitDoesNotStopTheRest)
{
    tRecordingState one("one", &fLog), two("two", &fLog);
    ASSERT_TRUE(tGameStateMgr::PushState(&one));
    ASSERT_TRUE(tGameStateMgr::PushState(&two));
    // Leaves "one" current and also on the stack, [null, one]; the last push stacks it a second
    // time, [null, one, one]. Three places in all, yet a single "one exit" is expected.
    ASSERT_TRUE(tGameStateMgr::SwitchState(&one));
    // Set only now, because the switch above needed "two" to agree to exit.
    two.fExitAnswer = false;
    ASSERT_TRUE(tGameStateMgr::PushState(&two));
    fLog.clear();
    tGameStateMgr::Shutdown();
    EXPECT_EQ(fLog, (std::vector<std::string>{"two exit", "one exit"}));
}

// A state that, leaving, switches, pushes, pops or quits.
class tActingState : public tRecordingState {
public:
    enum class eAct { kSwitch, kPush, kPop, kQuit };
    tActingState(const char* name, std::vector<std::string>* log, eAct act, tGameState* other)
        : tRecordingState(name, log),
          fAct(act),
          fOther(other)
    {
    }
    bool Exit() override
    {
        // The exit is logged before the act, so the log has the line even when the act is a Quit
        // that throws out of this method.
        const bool done = tRecordingState::Exit();
        if (!fArmed)
            return done;
        switch (fAct) {
        case eAct::kSwitch:
            tGameStateMgr::SwitchState(fOther);
            break;
        case eAct::kPush:
            tGameStateMgr::PushState(fOther);
            break;
        case eAct::kPop:
            tGameStateMgr::PopState();
            break;
        case eAct::kQuit:
            // Quit does not return, so this case needs no break and the return below is not
            // reached from it.
            tGameStateMgr::Quit();
        }
        return done;
    }

    // Off while the stack is built, because a push exits the state it covers and the act would
    // then run too early.
    bool fArmed = false;

private:
    eAct fAct;
    // The target of a switch or push; a pop or quit does not use it.
    tGameState* fOther;
};

struct tLeaveCase {
    const char* fName;
    tActingState::eAct fAct;
    // True when the program closes by Quit, which throws to its caller, false when it closes by
    // Shutdown, which returns.
    bool fByQuit;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's bytes, so it has to stay in the namespace of the type.
void PrintTo(const tLeaveCase& c, std::ostream* out)
{
    *out << c.fName;
}

class LeaveAllTest : public GameStateMgrTest, public testing::WithParamInterface<tLeaveCase> {};

// Every state is left once, in order, and no state is entered: the program is closing.
TEST_P(LeaveAllTest, AnExitThatSwitchesPushesPopsOrQuitsLeavesTheOthersInOrderOnce)
{
    tRecordingState one("one", &fLog), two("two", &fLog), other("other", &fLog);
    // "middle" aims at a state that is not on the stack, "top" at one that still waits there. Were
    // the acts carried out, "other enter" would show up in the log, or "one" would be handled out
    // of its turn.
    tActingState middle("middle", &fLog, GetParam().fAct, &other);
    tActingState top("top", &fLog, GetParam().fAct, &one);
    // Gives the stack [null, one, middle, two] with "top" current. The list's type is spelled out
    // because the pointers are of two different classes.
    for (tGameState* state : std::initializer_list<tGameState*>{&one, &middle, &two, &top})
        ASSERT_TRUE(tGameStateMgr::PushState(state));
    middle.fArmed = top.fArmed = true;
    fLog.clear();
    if (GetParam().fByQuit) {
        // No state update is running to absorb the exception here, so it arrives at the test; the
        // Quits made from an Exit do not, or the remaining exits would be missing.
        EXPECT_THROW(tGameStateMgr::Quit(), tGameStateMgr_QuitException);
    } else {
        EXPECT_NO_THROW(tGameStateMgr::Shutdown());
    }
    EXPECT_EQ(fLog, (std::vector<std::string>{"top exit", "two exit", "middle exit", "one exit"}));
    EXPECT_TRUE(tGameStateMgr::IsShuttingDown());
}

const tLeaveCase kLeaveCases[] = {
    {"SwitchOnShutdown", tActingState::eAct::kSwitch, false}, {"PushOnShutdown", tActingState::eAct::kPush, false},
    {"PopOnShutdown", tActingState::eAct::kPop, false},       {"QuitOnShutdown", tActingState::eAct::kQuit, false},
    {"SwitchOnQuit", tActingState::eAct::kSwitch, true},      {"QuitOnQuit", tActingState::eAct::kQuit, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, LeaveAllTest, testing::ValuesIn(kLeaveCases),
                         [](const testing::TestParamInfo<tLeaveCase>& info) { return std::string(info.param.fName); });

struct tKeyCase {
    const char* fName;
    int32_t fFramework;
    int32_t fGame;
    // Whether the UI glue is given the key as well.
    bool fGlue;
};

void PrintTo(const tKeyCase& c, std::ostream* out)
{
    *out << c.fName;
}

class KeyMapTest : public testing::TestWithParam<tKeyCase> {};

TEST_P(KeyMapTest, FrameworkKeysAreRenumberedAndSomeGoToTheGlue)
{
    EXPECT_EQ(tGameStateMgr::GameKeyOf(GetParam().fFramework), GetParam().fGame);
    EXPECT_EQ(tGameStateMgr::IsGlueKey(GetParam().fFramework), GetParam().fGlue);
}

// Five control keys take the codes 256 to 260, and the framework's 256 to 299 move up by 5 to make
// room: 256 becomes 261, 277 becomes 282, 299 becomes 304. Without the shift, PageUp would share
// 256 with Backspace. Letters and digits keep their codes. The pair 277 and 278 marks the end of
// the glue's range.
const tKeyCase kKeyCases[] = {
    {"Backspace", 8, 256, false}, {"Tab", 9, 257, false},       {"Enter", 13, 258, false},
    {"Escape", 27, 259, false},   {"Space", 32, 260, false},    {"PageUp", 256, 261, true},
    {"First257", 257, 262, true}, {"F12", 277, 282, true},      {"Shift278", 278, 283, false},
    {"Last299", 299, 304, false}, {"LetterA", 'A', 'A', false}, {"Digit", '5', '5', false},
};

INSTANTIATE_TEST_SUITE_P(Cases, KeyMapTest, testing::ValuesIn(kKeyCases),
                         [](const testing::TestParamInfo<tKeyCase>& info) { return std::string(info.param.fName); });

// Key events of the ring with the glue's record of what it was given.
class tRecordingGlue : public tUiGlueHook {
public:
    void mKey(int32_t code) override { fKeys.push_back(code); }
    void mChar(int32_t code) override { fChars.push_back(code); }
    std::vector<int32_t> fKeys;
    std::vector<int32_t> fChars;
};

TEST_F(GameStateMgrTest, KeyEventsCarryTheGameCodeAndTheGlueGetsItsKeysUnchanged)
{
    tRecordingGlue glue;
    SetHook<tUiGlueHook>(&glue);
    // The letter is cast so that the whole list has one element type, which the loop needs to
    // deduce it.
    for (int32_t key : {13, 256, 266, 280, int32_t{'A'}})
        tGameStateMgr::PostKeyEvent(key);
    std::vector<int32_t> codes;
    tGameEvent event;
    while (tGameStateMgr::GetNextEvent(event)) {
        EXPECT_EQ(event.fType, tGameEvent::kKeyDown);
        // Just the two lowest bits may be set; their values are left open.
        EXPECT_EQ(event.fModifiers & ~3u, 0u);
        codes.push_back(event.fKey);
    }
    EXPECT_EQ(codes, (std::vector<int32_t>{258, 261, 271, 285, 'A'}));
    // The glue gets the framework's code, 256 and not the renumbered 261. Keys 13, 280 and 'A' go
    // to the ring alone.
    EXPECT_EQ(glue.fKeys, (std::vector<int32_t>{256, 266}));
}

// Codes and types are numbered differently: code 7 makes no event, while type 7 comes from code 9.
// A code of type 0, such as 4, 7 or 10, must not be queued, since 0 is also the type an empty ring
// hands back.
TEST_F(GameStateMgrTest, MouseCodesFourAndSevenMakeNoEventAndNineMakesTypeSeven)
{
    const std::pair<int32_t, uint32_t> cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 0}, {5, 4},
                                                  {6, 5}, {7, 0}, {8, 6}, {9, 7}, {10, 0}};
    for (const auto& [button, type] : cases)
        EXPECT_EQ(tGameStateMgr::MouseEventType(button), type) << button;
    tGameStateMgr::PostMouseEvent(10, 20, 0, 4);
    tGameStateMgr::PostMouseEvent(10, 20, 0, 7);
    EXPECT_EQ(tGameStateMgr::QueuedEventCount(), 0);
    tGameStateMgr::PostMouseEvent(10, 20, 0, 9);
    tGameEvent event;
    ASSERT_TRUE(tGameStateMgr::GetNextEvent(event));
    EXPECT_EQ(event.fType, 7u);
    EXPECT_EQ(event.fX, 10);
    EXPECT_EQ(event.fY, 20);
}

// The glue is given both characters, whatever the state answers; the state's answer decides only
// about the ring. The flag is read for each character, so changing it while the state is current
// takes effect at once.
TEST_F(GameStateMgrTest, ACharacterReachesTheRingOnlyWhenTheStateTakesCharacters)
{
    tRecordingGlue glue;
    SetHook<tUiGlueHook>(&glue);
    tRecordingState state("chat", &fLog);
    ASSERT_TRUE(tGameStateMgr::SwitchState(&state));
    tGameStateMgr::PostKeyUpEvent('x');
    EXPECT_EQ(tGameStateMgr::QueuedEventCount(), 0);
    state.fTakesCharacters = true;
    tGameStateMgr::PostKeyUpEvent('y');
    tGameEvent event;
    ASSERT_TRUE(tGameStateMgr::GetNextEvent(event));
    EXPECT_EQ(event.fType, tGameEvent::kCharacter);
    EXPECT_EQ(event.fKey, 'y');
    EXPECT_EQ(glue.fChars, (std::vector<int32_t>{'x', 'y'}));
}

// Counts how often the frame-call list runs it.
class tCountingCall : public tFrameCall {
public:
    void mOnFrame() override { ++fCalls; }
    int fCalls = 0;
};

TEST_F(GameStateMgrTest, TheStateUpdateRunsTheFrameCallListFirst)
{
    tRecordingState state("battle", &fLog);
    tCountingCall call;
    tFrameCallList::Instance()->Add(&call);
    tGameStateMgr::UpdateCurrentState();
    EXPECT_EQ(call.fCalls, 0);  // no current state: nothing runs
    ASSERT_TRUE(tGameStateMgr::SwitchState(&state));
    tGameStateMgr::UpdateCurrentState();
    EXPECT_EQ(call.fCalls, 1);
    // The list outlives this test and holds a pointer to a local, so the call is taken out before
    // it is destroyed.
    tFrameCallList::Instance()->Remove(&call);
}

// A request changes nothing by itself; UpdateCurrentState applies it, once. The second request
// therefore resumes, and the pause does not flip again on updates without a request.
TEST_F(GameStateMgrTest, APauseToggleRequestIsAppliedByTheNextUpdate)
{
    tRecordingState state("battle", &fLog);
    ASSERT_TRUE(tGameStateMgr::SwitchState(&state));
    tGameStateMgr::RequestPauseToggle();
    EXPECT_FALSE(tGameStateMgr::IsPaused());
    tGameStateMgr::UpdateCurrentState();
    EXPECT_TRUE(tGameStateMgr::IsPaused());
    tGameStateMgr::RequestPauseToggle();
    tGameStateMgr::UpdateCurrentState();
    EXPECT_FALSE(tGameStateMgr::IsPaused());
}

}  // namespace

}  // namespace nGameStateMgrTest
