/*
 * Keeps the registered sub-states in a singly linked list threaded through the objects themselves,
 * and lets a manager pick its current one from that list by name. Construction pushes a sub-state
 * at the head and destruction unlinks it, so a lookup meets the newest first. A guarded request
 * asks the current and the next sub-state before it changes anything; a forced one asks neither.
 */
#include "battle/screen/TacticalSubStates.h"

#include "platform/TextCase.h"

namespace tState_Namespace_Tactical {
namespace {

tSState* gRegistryHead = nullptr;

}  // namespace

// The registry link is written by the derived class, the only one that walks the list.
tTacticalSubState::tTacticalSubState()
{
    fNextRegistered = gRegistryHead;
    gRegistryHead = this;
}

tTacticalSubState::~tTacticalSubState()
{
    // link holds the address of the pointer that leads to the object, so unlinking the head and
    // unlinking one further down are the same write.
    for (tSState** link = &gRegistryHead; *link != nullptr;) {
        if (*link == this) {
            *link = fNextRegistered;
            return;
        }
        link = &static_cast<tTacticalSubState*>(*link)->fNextRegistered;
    }
}

tSState* tTacticalSubState::RegistryHead()
{
    return gRegistryHead;
}

namespace {
// The high-energy-turn sub-state first, so that "Standard" heads the registry.
tHETTacticalSubState gHETSubState;
tStandardTacticalSubState gStandardSubState;
}  // namespace

tStandardTacticalSubState& tStandardTacticalSubState::Instance()
{
    return gStandardSubState;
}

tHETTacticalSubState& tHETTacticalSubState::Instance()
{
    return gHETSubState;
}

bool tSSMan::RequestSubState(const char* name)
{
    if (tSState* current = GetCurrent(); current != nullptr && !current->CanLeave())
        return false;
    tSState* next = FindSubState(name);
    if (next == nullptr || !next->CanEnter())
        return false;
    SetCurrent(next);
    return true;
}

tSState* tTacticalSubStateMan::FindSubState(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (tSState* state = tTacticalSubState::RegistryHead(); state != nullptr; state = state->mNextRegistered())
        if (nPlatform::EqualNoCase(state->GetName(), name))
            return state;
    return nullptr;
}

void tTacticalSubStateMan::ForceSubState(const char* name)
{
    fCurrent = FindSubState(name);
}

}  // namespace tState_Namespace_Tactical
