/*
 * Runs the scripts of the test client. An event passes from the simulator to its current script
 * and on to the first pair with an equal code, whose action may post a front-end event or call
 * SwitchTo, so a whole switch can run nested inside the handling of one event. The reference
 * counts taken along this path keep a script alive until its own calls have returned.
 */
#include "missions/TestSim.h"

#include "Vantor/UI/Stage/EvtMgr.h"
#include "app/GameStateMgr.h"

#include <chrono>

namespace nTestSim {

bool tScriptTuple::HandleEvent(const tSimEvent& event)
{
    if (!(event == fEvent))
        return false;
    fAction->Run(event);
    return true;
}

tScript::~tScript() = default;

void tScript::Add(uint32_t code, std::unique_ptr<tScriptAction> action)
{
    fTuples.push_back(std::make_unique<tScriptTuple>(tSimEvent{code}, std::move(action)));
}

bool tScript::OfferToTuples(const tSimEvent& event)
{
    // The search ends at the first pair that takes the event, so a second pair added under the
    // same code does not run.
    for (std::size_t i = 0; i < fTuples.size(); ++i)
        if (fTuples[i]->HandleEvent(event))
            return true;
    return false;
}

bool tScript::HandleEvent(const tSimEvent& event)
{
    AddRef();
    OfferToTuples(event);
    return Release();
}

void tScript::Dismantle()
{
    // The pairs move to a local first, so fTuples is already empty while their destructors release
    // other scripts.
    std::vector<std::unique_ptr<tScriptTuple>> tuples;
    tuples.swap(fTuples);
}

tSimulator::~tSimulator()
{
    // Scripts with transitions to each other hold each other's counts up; emptying the current one
    // breaks such a ring. The local reference keeps it alive through Dismantle.
    if (tRefPtr<tScript> current = fCurrent) {
        fCurrent.Reset();
        current->Dismantle();
    }
}

void tSimulator::SwitchTo(const tRefPtr<tScript>& next)
{
    // The argument may be a member of an action that the old script owns, so a copy holds the
    // target through the switch.
    const tRefPtr<tScript> keepNext = next;
    if (const tRefPtr<tScript> old = fCurrent) {
        old->HandleEvent(tSimEvent{tSimEvent::kLeave});
        old->OnLeave();
    }
    // Leave actions still see the old script as Current(); enter actions already see the new one.
    fCurrent = keepNext;
    if (keepNext) {
        keepNext->OnEnter();
        keepNext->HandleEvent(tSimEvent{tSimEvent::kEnter});
    }
}

void tSimulator::HandleEvent(const tSimEvent& event)
{
    if (const tRefPtr<tScript> current = fCurrent)
        current->HandleEvent(event);
}

int64_t tSimulator::NowSeconds() const
{
    if (fSeconds)
        return fSeconds();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void tTransitionAction::Run(const tSimEvent&)
{
    fSimulator.SwitchTo(fTarget);
}

}  // namespace nTestSim

tPostUIAction::tPostUIAction(uint32_t code) : fKind(kGameEvent)
{
    fGameEvent.fType = code;
}

void tPostUIAction::Run(const nTestSim::tSimEvent&)
{
    switch (fKind) {
    case kGameEvent:
        fPosted = tGameStateMgr::QueueEvent(fGameEvent);
        break;
    case kStageEvent:
        fPosted = GetEvtMgr().mPostEvent(fStageEvent);
        break;
    case kNone:
        fPosted = false;
        break;
    }
}
