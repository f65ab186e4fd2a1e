/*
 * Builds the scripts that play the test client by themselves. Each constructor registers numbered
 * actions, and transition actions pass the simulator on: log-on leads to play, and play starts a
 * move script that leads back to it, or the exit script. The campaign steps come from the
 * simulator's action factory, which here only writes lines to a record.
 */
#include "missions/TestScripts.h"

#include "app/INIMgr.h"
#include "common/TokenizedStrings/CommandLineArgs.h"
#include "lockstep/RandomSequence.h"

#include <charconv>
#include <cstdlib>

using nTestSim::tScript;
using nTestSim::tSimEvent;

namespace {

// The line is fixed when the action is made but written only when it runs. The record is shared,
// so an action stays valid even if the factory goes first.
class tRecordingAction : public nTestSim::tScriptAction {
public:
    tRecordingAction(std::shared_ptr<std::vector<std::string>> record, std::string line)
        : fRecord(std::move(record)),
          fLine(std::move(line))
    {
    }
    void Run(const tSimEvent&) override { fRecord->push_back(fLine); }

private:
    std::shared_ptr<std::vector<std::string>> fRecord;
    std::string fLine;
};

std::unique_ptr<nTestSim::tScriptAction> Post(uint32_t code)
{
    return std::make_unique<tPostUIAction>(code);
}

// The whole token must be a decimal number that fits: "90" gives 90 and "-5" gives -5, while
// "12x", "+5", an empty token and an overflowing one give 0.
int32_t NumberOf(const std::string& token)
{
    int32_t value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    return error == std::errc() && end == token.data() + token.size() ? value : 0;
}

}  // namespace

std::unique_ptr<nTestSim::tScriptAction> tRecordingTestSimActions::Recording(std::string line)
{
    return std::make_unique<tRecordingAction>(fRecord, std::move(line));
}

// Both arguments are left unnamed and unused, so neither account nor password can get into the
// record.
std::unique_ptr<nTestSim::tScriptAction> tRecordingTestSimActions::LogOn(const std::string&, const std::string&)
{
    return Recording("LogOn");
}

std::unique_ptr<nTestSim::tScriptAction> tRecordingTestSimActions::SelectServer(const std::string& server)
{
    return Recording("Server " + server);
}

std::unique_ptr<nTestSim::tScriptAction> tRecordingTestSimActions::NewCharacter(const std::string& name)
{
    return Recording("Character " + name);
}

std::unique_ptr<nTestSim::tScriptAction> tRecordingTestSimActions::Move(int32_t direction)
{
    return Recording("Move " + std::to_string(direction));
}

std::unique_ptr<nTestSim::tScriptAction> tRecordingTestSimActions::Mission(int32_t choice)
{
    return Recording("Mission " + std::to_string(choice));
}

// Writes at once, not through an action, so the line appears when a script is built, ahead of that
// script's own steps.
void tRecordingTestSimActions::SelectNavigatorButton(int32_t button)
{
    fRecord->push_back("Navigator " + std::to_string(button));
}

// The log-on script asks this object for its actions while the constructor still runs, which works
// because fActions is set before the body.
tVQXSimulator::tVQXSimulator(tINIMgr& settings, const tCommandLineArgs& args, tTestSimActions& actions)
    : fActions(actions)
{
    if (settings.mGetInt("Debug", "MetaSim", 0) == 0)
        return;
    // An unset variable gives null, from which no std::string may be made, so an empty string
    // replaces it.
    const char* password = std::getenv(kPasswordVariable);
    SwitchTo(tRefPtr<tScript>(new tLogOnScript(*this, args.Get(0), password != nullptr ? password : "", args.Get(2),
                                               args.Get(3), NumberOf(args.Get(4)), NumberOf(args.Get(5)))));
}

tVQXSimulator& tVQXSimulator::Instance()
{
    // Made before the simulator, which keeps a reference to it, and so destroyed after it.
    static tRecordingTestSimActions sActions;
    static tVQXSimulator sSimulator(*GetINIMgr(), *tCommandLineArgs::Instance(), sActions);
    return sSimulator;
}

// The play script is built here already, so its play time is drawn now, but its clock starts only
// when it is entered.
tLogOnScript::tLogOnScript(tVQXSimulator& simulator, const std::string& account, const std::string& password,
                           const std::string& server, const std::string& character, int32_t minimum, int32_t maximum)
    : tScript(simulator)
{
    Add(2, Post(261));
    Add(3, Post(65540));
    Add(4, Post(65546));
    Add(6, simulator.Actions().LogOn(account, password));
    Add(7, simulator.Actions().SelectServer(server));
    Add(9, simulator.Actions().NewCharacter(character));
    Add(10, std::make_unique<nTestSim::tTransitionAction>(
                simulator, tRefPtr<tScript>(new tPlayGameScript(simulator, minimum, maximum))));
}

// Has no transition, so nothing in it hands the simulator back.
tExitScript::tExitScript(tVQXSimulator& simulator) : tScript(simulator)
{
    Add(0, Post(65537));
    Add(12, Post(65539));
    Add(7, Post(258));
    Add(8, Post(65548));
}

tMissionScript::tMissionScript(tVQXSimulator& simulator, tRefPtr<tScript> next) : tScript(simulator)
{
    simulator.Actions().SelectNavigatorButton(2);
    Add(0, simulator.Actions().Mission(0));
    Add(18, Post(65586));
    Add(17, std::make_unique<nTestSim::tTransitionAction>(simulator, std::move(next)));
}

tMoveScript::tMoveScript(tVQXSimulator& simulator, tRefPtr<tScript> next)
    : tScript(simulator),
      fDirection(LocalRandom().mRandomBelow(6))
{
    simulator.Actions().SelectNavigatorButton(1);
    Add(0, simulator.Actions().Move(fDirection));
    Add(15, std::make_unique<nTestSim::tTransitionAction>(simulator, std::move(next)));
}

// With 10 and 20 the play time is 10 plus 0 to 9. The comparison keeps a zero or negative range
// from the generator.
tPlayGameScript::tPlayGameScript(tVQXSimulator& simulator, int32_t minimum, int32_t maximum)
    : tScript(simulator),
      fOwner(simulator),
      fPlayTime(maximum > minimum ? minimum + LocalRandom().mRandomBelow(maximum - minimum) : minimum)
{
    Add(14, std::make_unique<nTestSim::tCallbackAction>(&fPlayRequest));
    Add(11, std::make_unique<nTestSim::tCallbackAction>(&fTick));
}

// Runs again after each move: the ticks start over, but the start time is kept, so play time
// counts across moves.
void tPlayGameScript::OnEnter()
{
    fTicks = 0;
    if (fStartTime == 0)
        fStartTime = Simulator().NowSeconds();
}

// Events this script handles itself end here. Others go to the sub-script while it is current;
// otherwise it is dropped, which lets OnTick work again.
bool tPlayGameScript::HandleEvent(const tSimEvent& event)
{
    if (tScript::HandleEvent(event))
        return true;
    if (fSubScript) {
        // A sub-script that handed the simulator back has finished.
        if (Simulator().Current() == fSubScript.Get())
            fSubScript->HandleEvent(event);
        else
            fSubScript.Reset();
    }
    return false;
}

// A move script holds a reference back to this one, so the two would keep each other alive. The
// sub-script is moved out first, so a call coming back finds none.
void tPlayGameScript::Dismantle()
{
    tScript::Dismantle();
    if (tRefPtr<tScript> sub = std::move(fSubScript))
        sub->Dismantle();
}

void tPlayGameScript::OnPlayRequest(const tSimEvent&)
{
    fPlayRequested = true;
}

void tPlayGameScript::OnTick(const tSimEvent&)
{
    if (fSubScript)
        return;
    ++fTicks;
    // Leaving is tested before moving. The comparison is strict: with a play time of 10 it takes
    // 11 whole seconds.
    if (fTicks >= kTicksBeforeExit && Simulator().NowSeconds() - fStartTime > fPlayTime)
        MakeSubScript(tRefPtr<tScript>(new tExitScript(fOwner)));
    else if (fPlayRequested)
        MakeSubScript(tRefPtr<tScript>(new tMoveScript(fOwner, tRefPtr<tScript>(this))));
}

void tPlayGameScript::MakeSubScript(tRefPtr<tScript> script)
{
    // Must come first, since the next line moves the reference away.
    Simulator().SwitchTo(script);
    fSubScript = std::move(script);
}
